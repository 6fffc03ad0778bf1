// The error and warning boxes, the colour question and the form helpers, answered by the
// scripted dialogs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <filesystem>

#include "common/Oracle.h"
#include "common/ScopedEnv.h"
#include "common/ScriptedDesktop.h"
#include "platform/Forms.h"
#include "support/EndOfRun.h"
#include "support/MessageBoxes.h"
#include "support/Paths.h"

namespace {
// The ASSERT on the number of boxes has to stop the test before Boxes[0] is read, since indexing
// an empty list would be undefined behaviour instead of a plain failure.
TEST(MessageBoxes, ErrorBoxTranslatesCaptionAndTextAndHasOnlyOk) {
  TScriptedDesktop desktop;
  TScriptedDialogs& dialogs = desktop.Dialogs;
  ShowError("File in use");
  ASSERT_EQ(dialogs.Boxes.size(), 1u);
  const TMessageRequest& box = dialogs.Boxes[0];
  EXPECT_EQ(box.Caption, "Error");
  EXPECT_EQ(box.Text, "File in use");
  EXPECT_EQ(box.Icon, TMsgIcon::miError);
  EXPECT_EQ(box.Buttons, mbOK);
  EXPECT_EQ(box.Owner, TBoxOwner::boApplication);
}

TEST(MessageBoxes, ErrorBoxSwallowsAFailingBox) {
  TScriptedDesktop desktop;
  // With this set the scripted box throws when it is asked for; ShowError has to absorb that,
  // because it may run while another failure is already being reported.
  desktop.Dialogs.RaiseOnBox = true;
  EXPECT_NO_THROW(ShowError("Out of memory"));
}

TEST(MessageBoxes, WarningIsTrueOnlyForYes) {
  struct Case {
    TModalResult answer;
    bool raise;
    bool expected;
  };
  // Each row is the scripted answer, whether the box throws, and the expected result. The last row
  // scripts a Yes but lets the box throw, so a warning that could not be shown counts as a
  // refusal.
  const Case cases[] = {{TModalResult::mrYes, false, true},   {TModalResult::mrNo, false, false},
                        {TModalResult::mrNone, false, false}, {TModalResult::mrCancel, false, false},
                        {TModalResult::mrOK, false, false},   {TModalResult::mrYes, true, false}};
  for (const Case& c : cases) {
    // A new desktop for each row keeps an unused answer or a recorded box of one row from reaching
    // the next, so the count of one box below holds for each row.
    TScriptedDesktop desktop;
    TScriptedDialogs& dialogs = desktop.Dialogs;
    dialogs.Answers.push_back(c.answer);
    dialogs.RaiseOnBox = c.raise;
    EXPECT_EQ(AskWarning("Replace existing file"), c.expected) << static_cast<int>(c.answer) << " " << c.raise;
    // The request is recorded even in the row that throws, so caption, text, icon and buttons can
    // be checked there as well.
    ASSERT_EQ(dialogs.Boxes.size(), 1u);
    EXPECT_EQ(dialogs.Boxes[0].Caption, "Warning");
    EXPECT_EQ(dialogs.Boxes[0].Text, "Replace existing file");
    EXPECT_EQ(dialogs.Boxes[0].Icon, TMsgIcon::miWarning);
    EXPECT_EQ(dialogs.Boxes[0].Buttons, mbYesNo);
    EXPECT_EQ(dialogs.Boxes[0].Owner, TBoxOwner::boNone);
  }
}

TEST(MessageBoxes, PickColorTakesTheChoiceOrLeavesTheColour) {
  TScriptedDesktop desktop;
  TScriptedDialogs& dialogs = desktop.Dialogs;
  TColor colour = RGB(1, 2, 3);
  // One colour is queued for two calls. The first call takes it; the second finds the queue empty,
  // which counts as a cancel, and must leave the variable at RGB(200, 100, 50).
  dialogs.Colors.push_back(RGB(200, 100, 50));
  EXPECT_TRUE(PickColor(colour));
  EXPECT_EQ(colour, RGB(200, 100, 50));
  EXPECT_FALSE(PickColor(colour));
  EXPECT_EQ(colour, RGB(200, 100, 50));
  ASSERT_EQ(dialogs.ColorRequests.size(), 2u);
  // The dialog has to open on the colour held before the call, so the first request carries RGB(1,
  // 2, 3) and not the colour that was chosen.
  EXPECT_EQ(dialogs.ColorRequests[0], RGB(1, 2, 3));
}

// Destroyed as the halted program ends: removes the data folder and ends with code 1 unless
// the halt showed the box and the end-of-run clean-up deleted the leftover file.
class TBoxThenCleanUpCheck : public TScriptedDialogs {
 public:
  TBoxThenCleanUpCheck(std::string folder, std::string leftover)
      : folder_(std::move(folder)), leftover_(std::move(leftover)) {}
  ~TBoxThenCleanUpCheck() override {
    // This must be read before the folder is removed: the leftover lies inside it, so a later look
    // would find it gone even if the clean-up had done nothing.
    const bool cleanedUp = !std::filesystem::exists(leftover_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    // The process is already exiting with its own code here, so a failed check can change the
    // result only by ending at once through _exit. When all is well the destructor returns and the
    // code stays 0.
    if (Boxes.size() != 1 || Boxes[0].Text != "Out of memory" || !cleanedUp) _exit(1);
  }

 private:
  std::string folder_;
  std::string leftover_;
};

TEST(MessageBoxesDeathTest, OutOfMemoryHaltShowsTheBoxCleansUpAndEndsWithCodeZero) {
  // In this style the child process starts the test program again and runs this test from its top,
  // so it makes a data folder and a leftover file of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder data;
  ScopedEnv dataHome("XDG_DATA_HOME", data.Path().c_str());
  const std::string leftover = DataPath(kTempFolder) + kPrinterBitmapName;
  WriteWholeFile(leftover, "printed");
  // The dialogs object is static because a normal exit destroys static objects but does not unwind
  // the stack. For the same reason the child's TempFolder is not destroyed, and the check object
  // removes that folder itself.
  EXPECT_EXIT(
      {
        static TBoxThenCleanUpCheck dialogs(data.Path(), leftover);
        SetDialogs(&dialogs);
        OutOfMemoryHalt();
      },
      testing::ExitedWithCode(0), "");
}

TEST(FormHelpers, CentredPositionDividesTowardZero) {
  struct Case {
    int screenW, screenH, formW, formH;
    TPoint expected;
  };
  // Half of the free space on each axis: (1024 - 500) / 2 = 262 and (768 - 430) / 2 = 169. A form
  // larger than the screen gives -201 / 2 = -100 and -3 / 2 = -1, where rounding down would give
  // -101 and -2. The last row gives 99 / 2 = 49; halving screen and form separately would give 50
  // - 0 = 50.
  const Case cases[] = {{1024, 768, 500, 430, {262, 169}},
                        {1024, 768, 1024, 768, {0, 0}},
                        {800, 600, 1001, 603, {-100, -1}},
                        {100, 100, 1, 1, {49, 49}}};
  for (const Case& c : cases)
    EXPECT_EQ(CenteredPosition(c.screenW, c.screenH, c.formW, c.formH), c.expected) << c.formW << "x" << c.formH;
}

TEST(FormHelpers, TextBoxIsTaggedWithItsIndexAndWired) {
  QWidget form;
  // Three children are put on the form first, so the new box is expected to get tag 3, the number
  // of children before it.
  for (int i = 0; i < 3; ++i) new QLabel(&form);
  int changes = 0;
  QWidget* changedSender = nullptr;
  QLineEdit* box = Controller()->CreateEdit(
      &form, "text",
      [&](QWidget* sender) {
        ++changes;
        changedSender = sender;
      },
      nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->parentWidget(), &form);
  EXPECT_EQ(ControlTag(box), 3);
  EXPECT_TRUE(box->text().isEmpty());
  EXPECT_EQ(box->toolTip(), "text");
  // The form is never shown, so isVisible() would be false whatever the box does; isHidden() tells
  // whether the box itself would stay hidden once its form appears.
  EXPECT_FALSE(box->isHidden());
  // setText emits the change signal directly, so the handler has run when the call returns and no
  // event loop is needed. It also shows that changes made by code reach the handler, not only
  // typing.
  box->setText("abc");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(changedSender, box);
  EXPECT_EQ(Controller()->NextTag(nullptr), 0);
  EXPECT_EQ(Controller()->CreateEdit(nullptr, "text", nullptr, nullptr, nullptr), nullptr)
      << "a box without a form would be a window of its own";
  EXPECT_EQ(GetController(), Controller());
}

TEST(FormHelpers, FreeObjectTakesThePanelOffTheFormAndEmptiesThePointer) {
  QWidget form;
  QWidget* panel = new QWidget(&form);
  // A QPointer turns null when its object is destroyed, so the test can see the deletion without
  // touching freed memory.
  QPointer<QWidget> watch(panel);
  ASSERT_EQ(form.findChildren<QWidget*>().size(), 1);
  FreeObject(panel);
  EXPECT_EQ(panel, nullptr);
  // No event loop runs between the call and this check, so the panel must be deleted at once and
  // not by a deferred delete.
  EXPECT_TRUE(watch.isNull());
  EXPECT_TRUE(form.findChildren<QWidget*>().isEmpty());
  // The first call set the pointer to null, so a second call on the same variable has to be
  // harmless.
  FreeObject(panel);
  EXPECT_EQ(panel, nullptr);
}

TEST(FormHelpers, EmbeddedFormIsBorderlessAndPlacedInItsParent) {
  QWidget parent;
  QWidget* form = CreateEmbeddedForm(&parent);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->parentWidget(), &parent);
  // A widget with a parent can still be a window if its flags say so; this makes sure the form is
  // drawn inside the parent instead of opening on its own.
  EXPECT_FALSE(form->isWindow());
  EXPECT_TRUE(form->windowTitle().isEmpty());
  EXPECT_TRUE(form->toolTip().isEmpty());
}
}  // namespace
