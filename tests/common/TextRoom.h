// Whether a label, check box, combo box or status panel shows its whole text at its own font:
// the text's advance against the room the widget's style leaves for it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <string>

namespace text_room {
// The text as drawn: a single "&" marks a mnemonic and is not shown.
inline QString Shown(QString text) {
  text.replace("&&", QString(QChar(1)));
  text.remove('&');
  return text.replace(QChar(1), '&');
}

inline QString TextOf(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return Shown(label->text());
  if (const auto* box = qobject_cast<const QCheckBox*>(widget)) return Shown(box->text());
  if (const auto* box = qobject_cast<const QComboBox*>(widget)) return box->currentText();
  return QString();
}

// The width the widget gives its text.
inline int Room(const QWidget* widget) {
  if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.rect = box->rect();
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
  }
  // A combo box draws the current item's icon and 4 pixels before the text in its edit field.
  if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.iconSize = box->iconSize();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    return field.width() - (box->itemIcon(box->currentIndex()).isNull() ? 0 : box->iconSize().width() + 4);
  }
  if (const auto* label = qobject_cast<const QLabel*>(widget))
    return label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
  return widget->width();
}

inline int Advance(const QWidget* widget) { return QFontMetrics(widget->font()).horizontalAdvance(TextOf(widget)); }
}  // namespace text_room

// A gtest predicate: the widget's whole text fits in its room.
#define EXPECT_TEXT_FITS(widget)                                 \
  EXPECT_LE(text_room::Advance(widget), text_room::Room(widget)) \
      << '"' << text_room::TextOf(widget).toStdString() << "\" in " << (widget)->metaObject()->className()
