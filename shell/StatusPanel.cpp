// The status panel: grown to its text, or its text cut to the room it has.
#include "shell/StatusPanel.h"

#include <QFontMetrics>
#include <QSizePolicy>
#include <algorithm>

TStatusPanel::TStatusPanel(TFit fit, int layoutWidth, QWidget* parent)
    : QLabel(parent), fit_(fit), layoutWidth_(layoutWidth) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setMinimumWidth(layoutWidth_);
  // The eliding panel asks for no room of its own: the bar gives it the rest.
  if (fit_ == TFit::fElide) setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

void TStatusPanel::SetWholeText(const QString& text) {
  if (text == wholeText_) return;
  wholeText_ = text;
  ShowText();
}

void TStatusPanel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (fit_ == TFit::fElide) ShowText();
}

void TStatusPanel::ShowText() {
  if (fit_ == TFit::fGrow) {
    setText(wholeText_);
    setMinimumWidth(std::max(layoutWidth_, sizeHint().width()));
    return;
  }
  const int room = contentsRect().width() - 2 * margin() - std::max(indent(), 0);
  const QString shown = fontMetrics().elidedText(wholeText_, Qt::ElideRight, std::max(room, 0));
  if (text() != shown) setText(shown);
  const QString tip = shown == wholeText_ ? QString() : wholeText_;
  if (toolTip() != tip) setToolTip(tip);
}
