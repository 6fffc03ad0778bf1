// Every label and check box of the New/Resize dialog and the TextBrush dialog shows its whole
// text at the default font, and the drop-down lists open with the rows their layout gives.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>

#include "common/ScriptedDesktop.h"
#include "common/TextRoom.h"
#include "shell/BrushDialogWindow.h"
#include "shell/NewImageDlg.h"
#include "shell/TextBrushDialog.h"

namespace {
void ExpectEveryTextFits(const QWidget& window) {
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    if (!qobject_cast<const QLabel*>(widget) && !qobject_cast<const QCheckBox*>(widget)) continue;
    if (text_room::TextOf(widget).isEmpty()) continue;
    EXPECT_TEXT_FITS(widget);
  }
}

TEST(TextsFit, NewImageDialog) {
  TNewImageDlg dialog;
  ExpectEveryTextFits(*dialog.Form);
  // The two choices stand side by side inside the group box.
  EXPECT_LE(dialog.FitBox->x() + dialog.FitBox->width(), dialog.CenterBox->x());
  EXPECT_LE(dialog.CenterBox->x() + dialog.CenterBox->width(), dialog.GroupBox->contentsRect().right());
}

TEST(TextsFit, TextBrushDialog) {
  TScriptedDesktop desktop;
  TTextBrushDialog dialog;
  const TBrushDialogControls& c = dialog.Controls();
  dialog.Form()->show();
  QApplication::processEvents();
  for (const char* status : {"Ready", "Working...", "Error:Out of memory"}) {
    c.StatusPanel->setText(status);
    ExpectEveryTextFits(*dialog.Form());
  }
}

// The rows an open list shows: those of its pop-up's view that lie wholly inside it.
int OpenRows(QComboBox& box) {
  box.showPopup();
  QAbstractItemView* view = box.view();
  const int rows = view->viewport()->height() / view->sizeHintForRow(0);
  box.hidePopup();
  return rows;
}

TEST(DropDownLists, OpenWithTheRowsTheirLayoutGives) {
  TNewImageDlg sizes;
  sizes.Form->show();
  EXPECT_EQ(OpenRows(*sizes.SizeList), 15);
  TScriptedDesktop desktop;
  TTextBrushDialog brush;
  brush.Form()->show();
  const TBrushDialogControls& c = brush.Controls();
  const struct {
    QComboBox* box;
    int rows;
  } lists[] = {{c.SizeBox, 20}, {c.DepthBox, 10}, {c.AngleBox, 8}, {c.RotateBox, 4}};
  for (const auto& [box, rows] : lists) EXPECT_EQ(OpenRows(*box), rows) << box->toolTip().toStdString();
}
}  // namespace
