// The New/Resize dialog driven headless: the predefined sizes, the numbers handed back after
// Enter or Esc from either box, and the resize choices of mode 1.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "shell/NewImageDlg.h"

namespace {

// Drives the modal New/Resize dialog from inside its own event loop and checks the values it hands
// back. This struct serves both ways: Start fills it with the values to open with, and RunDialog
// copies it, lets Execute change the copy and adds whether the dialog was accepted. Each test
// supplies an action that types, clicks or presses keys while the dialog is up.
struct DialogResult {
  bool accepted = false;
  int width = 0;
  int height = 0;
  bool fit = false;
  bool center = false;
};

DialogResult Start(int width, int height, bool fit = false, bool center = false) {
  DialogResult start;
  start.width = width;
  start.height = height;
  start.fit = fit;
  start.center = center;
  return start;
}

// Runs Execute with the values given; once the dialog is up, act runs inside it (it must
// close the dialog). A dialog still open after act is cancelled so that no test can hang.
DialogResult RunDialog(TNewImageDlg& dialog, int mode, DialogResult start, const std::function<void()>& act) {
  // Execute blocks until the form closes, so the action is queued first; a zero timer fires once
  // the dialog's event loop runs. The locals captured by reference are still alive then, because
  // Execute has not returned.
  QTimer::singleShot(0, [&] {
    act();
    if (dialog.Form->isVisible()) dialog.Form->reject();
  });
  // Execute takes the two sizes and the two choices by reference and writes its answers into this
  // copy, leaving start as it was.
  DialogResult result = start;
  result.accepted = dialog.Execute(mode, result.width, result.height, result.fit, result.center);
  return result;
}

void Choose(TNewImageDlg& dialog, int index) {
  // Setting the index from code does not emit activated, which Qt keeps for choices made by the
  // user, so the signal is sent by hand. The index is set first so that a handler reading the
  // current item finds the new one.
  dialog.SizeList->setCurrentIndex(index);
  emit dialog.SizeList->activated(index);
}

TEST(NewImageDlg, OffersThePredefinedSizes) {
  TNewImageDlg dialog;
  ASSERT_EQ(dialog.SizeList->count(), 35);
  EXPECT_EQ(dialog.SizeList->currentIndex(), 0);
  EXPECT_EQ(dialog.SizeList->itemText(0), "-");
  EXPECT_EQ(dialog.SizeList->itemText(1), "== Standard Sizes ==");
  EXPECT_EQ(dialog.SizeList->itemText(17), "450x350 - Default");
  EXPECT_EQ(dialog.SizeList->itemText(22), "== Web Sizes ==");
  EXPECT_EQ(dialog.SizeList->itemText(3), "16x16 - favicon.ico (Web Icon)");
  // The same text stands at 3 and 34, so an entry must be identified by its index and not by its
  // text.
  EXPECT_EQ(dialog.SizeList->itemText(34), dialog.SizeList->itemText(3));
}

TEST(NewImageDlg, ChoosingASizeFillsTheBoxesAndHeadingsChangeNothing) {
  struct Case {
    int item;
    const char* width;
    const char* height;
  };
  // The sizes come from the chosen entry: item 17, "450x350 - Default", gives 450 and 350. Items
  // 0, 1 and 22 are the dash and the two headings, which must leave the 7 and 9 typed beforehand.
  const Case cases[] = {{17, "450", "350"}, {2, "8", "8"}, {31, "70", "70"},
                        {0, "7", "9"},      {1, "7", "9"}, {22, "7", "9"}};
  for (const Case& c : cases) {
    TNewImageDlg dialog;
    dialog.WidthEdit->setText("7");
    dialog.HeightEdit->setText("9");
    Choose(dialog, c.item);
    EXPECT_EQ(dialog.WidthEdit->text(), c.width) << c.item;
    EXPECT_EQ(dialog.HeightEdit->text(), c.height) << c.item;
  }
}

TEST(NewImageDlg, EnterInEitherBoxAcceptsTheTypedNumbersRoundedAndClamped) {
  struct Case {
    const char* typed;
    int side;
  };
  // Text that is no number, and numbers below 1, end as 1; 12.6 rounds to 13; 99999 is cut to
  // 65535.
  const Case cases[] = {{"abc", 1}, {"99999", 65535}, {"12.6", 13}, {"0", 1}, {"-5", 1}, {"", 1}, {"640", 640}};
  for (const Case& c : cases) {
    for (const bool inHeightBox : {false, true}) {
      TNewImageDlg dialog;
      const DialogResult result = RunDialog(dialog, TNewImageDlg::kModeNew, Start(10, 20), [&] {
        QLineEdit* box = inHeightBox ? dialog.HeightEdit : dialog.WidthEdit;
        box->setText(c.typed);
        QTest::keyClick(box, Qt::Key_Return);
      });
      EXPECT_TRUE(result.accepted) << c.typed;
      // The box not typed into hands back its starting value, 10 for the width or 20 for the
      // height, which differ so that mixed-up sides would show.
      EXPECT_EQ(result.width, inHeightBox ? 10 : c.side) << c.typed;
      EXPECT_EQ(result.height, inHeightBox ? c.side : 20) << c.typed;
    }
  }
}

TEST(NewImageDlg, EnterAcceptsAndEscCancelsFromEveryControl) {
  for (const bool enter : {true, false}) {
    for (int target = 0; target < 4; ++target) {
      TNewImageDlg dialog;
      // Enter on the focused Cancel button accepts as well, rather than pressing that button.
      // Resize mode is used because FitBox is hidden in the other mode.
      QWidget* const controls[] = {dialog.CancelButton, dialog.OKButton, dialog.SizeList, dialog.FitBox};
      const DialogResult result = RunDialog(dialog, TNewImageDlg::kModeResize, Start(3, 4), [&] {
        controls[target]->setFocus();
        QTest::keyClick(controls[target], enter ? Qt::Key_Enter : Qt::Key_Escape);
      });
      EXPECT_EQ(result.accepted, enter) << target;
    }
  }
}

TEST(NewImageDlg, EscInEitherBoxCancelsAndKeepsTheSizesAtLeastOne) {
  for (const bool inHeightBox : {false, true}) {
    TNewImageDlg dialog;
    QString shownWidth;
    // The starting 0 and -3 are raised to 1 before the dialog shows them, and those 1s are handed
    // back even on cancel. The 500 typed and the tick removed must be lost.
    const DialogResult result = RunDialog(dialog, TNewImageDlg::kModeResize, Start(0, -3, true, true), [&] {
      shownWidth = dialog.WidthEdit->text();
      QLineEdit* box = inHeightBox ? dialog.HeightEdit : dialog.WidthEdit;
      box->setText("500");
      dialog.FitBox->setChecked(false);
      QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(shownWidth, "1");
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(result.width, 1);
    EXPECT_EQ(result.height, 1);
    EXPECT_TRUE(result.fit);
    EXPECT_TRUE(result.center);
  }
}

TEST(NewImageDlg, TheResizeChoicesShowOnlyInResizeModeAndComeBackFromIt) {
  struct Seen {
    QString caption;
    bool fitVisible = false;
    bool centerVisible = false;
    bool fitTicked = false;
    bool centerTicked = false;
  };
  for (const int mode : {TNewImageDlg::kModeNew, TNewImageDlg::kModeResize}) {
    TNewImageDlg dialog;
    Seen seen;
    const DialogResult result = RunDialog(dialog, mode, Start(5, 6, true, false), [&] {
      // Read while the dialog is up, since isVisible turns false once the form has closed.
      seen = {dialog.Form->windowTitle(), dialog.FitBox->isVisible(), dialog.CenterBox->isVisible(),
              dialog.FitBox->isChecked(), dialog.CenterBox->isChecked()};
      if (mode == TNewImageDlg::kModeResize) {
        QTest::mouseClick(dialog.FitBox, Qt::LeftButton);
        QTest::mouseClick(dialog.CenterBox, Qt::LeftButton);
      }
      QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    });
    const bool resize = mode == TNewImageDlg::kModeResize;
    EXPECT_EQ(seen.caption, resize ? "Resize" : "New");
    EXPECT_EQ(seen.fitVisible, resize);
    EXPECT_EQ(seen.centerVisible, resize);
    // The ticks follow the values passed in even in New mode, where the boxes cannot be seen.
    EXPECT_TRUE(seen.fitTicked);
    EXPECT_FALSE(seen.centerTicked);
    ASSERT_TRUE(result.accepted);
    EXPECT_EQ(result.width, 5);
    EXPECT_EQ(result.height, 6);
    // Fit starts ticked and center unticked; the clicks in resize mode turn both over, while in
    // New mode they come back unchanged.
    EXPECT_EQ(result.fit, !resize);
    EXPECT_EQ(result.center, resize);
  }
}

}  // namespace
