// The TextBrush dialog: loading and applying its controls, the size question, the tick on
// the shared timer, OK, Cancel and Escape through the modal loop, and the status display.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "common/ScriptedDesktop.h"
#include "platform/Canvas.h"
#include "platform/Tick.h"
#include "shell/BrushDialogWindow.h"
#include "shell/BrushPreview.h"
#include "shell/MultiTimer.h"
#include "shell/SmallPalette.h"
#include "shell/TextBrushDialog.h"

namespace {
using TEdit = std::function<void(const TBrushDialogControls&, TSmallPalette&)>;

// Changes the edit line without picking a list entry and without key events or focus, so a test
// can leave half-typed or invalid text in a box. Qt ignores the call on a box that is not
// editable.
void Type(QComboBox* box, const char* text) { box->setEditText(text); }

// Every test gets its own dialog over a scripted desktop, with a clock that moves only when
// Advance adds to it. A tick therefore comes from Advance or from a direct TimerTick call, not
// from real time passing.
class TextBrushDialogTest : public testing::Test {
 protected:
  // Members are built before this body runs, so desktop is already in place when the old shared
  // timer goes and the dialog is made. The tick source reads clock through this, which ties it to
  // the fixture's lifetime.
  TextBrushDialogTest() {
    delete MultiTimer();  // the next shared timer runs on the scripted timers
    SetTickSource([this] { return clock; });
    dialog = std::make_unique<TTextBrushDialog>();
  }
  // The order matters: the dialog goes while the shared timer it has a slot on still exists, and
  // the timer goes while desktop is still alive. Clearing the tick source last keeps later code
  // from calling a lambda that points at a dead fixture.
  ~TextBrushDialogTest() override {
    dialog.reset();
    delete MultiTimer();
    SetTickSource({});
  }

  // Asks the current dialog on each call. Tests that replace dialog inside a loop must not hold
  // this reference, or the one from Brush, across the replacement.
  const TBrushDialogControls& Controls() const { return dialog->Controls(); }
  TTextBrush& Brush() { return dialog->TextBrush(); }
  // The window shown without its modal loop, controls loaded from the brush.
  void Open() {
    // No modal loop runs here, so after Open a test drives the dialog itself through ApplyControls
    // or TimerTick.
    dialog->Form()->show();
    dialog->LoadControls();
  }
  // 100 ms pass and the shared timer's platform timer ticks.
  void Advance() {
    // The clock moves before the timer fires, so whatever reads the tick source during the tick
    // sees the new time.
    clock += 100;
    // back() on an empty list is undefined, hence the check. A failed ASSERT leaves this helper
    // only; the calling test carries on.
    ASSERT_FALSE(desktop.Timers.Timers.empty());
    desktop.Timers.Timers.back()->Fire();
  }
  // Runs Execute with script run inside its modal loop; a window the script leaves open is
  // hidden after a while, which ends the loop, and the test fails.
  bool Execute(const std::function<void()>& script) {
    // A zero timer waits for an event loop, so script starts once Execute has entered its own.
    // With the form as context, Qt drops the call if the form is destroyed first.
    QTimer::singleShot(0, dialog->Form(), script);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
      ADD_FAILURE() << "the dialog stayed open";
      dialog->Form()->hide();
    });
    // These are 3000 ms of real time, independent of the scripted clock. The watchdog is a local,
    // so it is gone once Execute returns and cannot fire in a later step.
    watchdog.start(3000);
    return dialog->Execute(false);
  }

  uint32_t clock = 1000;
  TScriptedDesktop desktop;
  std::unique_ptr<TTextBrushDialog> dialog;
};
}  // namespace

TEST_F(TextBrushDialogTest, ControlsShowTheBrushAndKeepIndexesInTheirLists) {
  Brush().SetDepth(0);
  Brush().SetStepX(3);
  // Steps of 3 and -2 are not unit steps like the 1, 1 and -1, 0 seen in the apply test, yet the
  // box has to show an entry of its list. It shows 45 while the brush keeps its own steps.
  Brush().SetStepY(-2);
  Brush().SetRotation(-90);
  Brush().Font().SetStyle(fsItalic);
  Brush().SetColors(RGB(1, 2, 3), RGB(4, 5, 6));
  Open();
  EXPECT_EQ(Controls().FontBox->currentText(), "Arial");
  EXPECT_GE(Controls().FontBox->findText("Liberation Sans"), 0) << "the list holds the desktop's fonts";
  EXPECT_EQ(Controls().SizeBox->currentText(), "24");
  EXPECT_EQ(Controls().DepthBox->currentText(), "0");
  EXPECT_EQ(Controls().AngleBox->currentText(), "45");
  // Rotation is brought into one turn for display: -90 + 360 = 270 here, and 450 - 360 = 90 below.
  EXPECT_EQ(Controls().RotateBox->currentText(), "270");
  EXPECT_TRUE(Controls().StyleBoxes[sbItalic]->isChecked());
  EXPECT_TRUE(Controls().StyleBoxes[sbHorizontal]->isChecked());
  EXPECT_FALSE(Controls().StyleBoxes[sbBold]->isChecked());
  EXPECT_EQ(dialog->Palette().Foreground(), RGB(1, 2, 3));
  EXPECT_EQ(dialog->Palette().Background(), RGB(4, 5, 6));
  Brush().SetRotation(450);
  dialog->LoadControls();
  EXPECT_EQ(Controls().RotateBox->currentText(), "90");
}

TEST_F(TextBrushDialogTest, ApplyingCopiesWhatDiffersIntoTheBrush) {
  // One row of the table: before prepares the brush ahead of Open, so the controls load its
  // values; edit then acts as the user; changed is the result ApplyControls must return; expect
  // checks brush and controls afterwards.
  struct Case {
    const char* name;
    std::function<void(TTextBrush&)> before;
    TEdit edit;
    bool changed;
    std::function<void(const TTextBrush&, const TBrushDialogControls&)> expect;
  };
  const auto none = [](TTextBrush&) {};
  const Case cases[] = {
      {"nothing edited", none, [](auto&, auto&) {}, false, [](auto&, auto&) {}},
      {"the font name compares case by case", none, [](auto& c, auto&) { Type(c.FontBox, "arial"); }, true,
       [](auto& b, auto&) { EXPECT_EQ(b.Font().Name(), "arial"); }},
      {"a size", none, [](auto& c, auto&) { Type(c.SizeBox, "48"); }, true,
       [](auto& b, auto&) { EXPECT_EQ(b.Font().Size(), 48); }},
      {"size 1 shows the size in force", none, [](auto& c, auto&) { Type(c.SizeBox, "1"); }, false,
       [](auto& b, auto& c) {
         // A rejected size leaves the brush at 24 and also rewrites the box, so the bad text does
         // not stay on screen.
         EXPECT_EQ(b.Font().Size(), 24);
         EXPECT_EQ(c.SizeBox->currentText(), "24");
       }},
      {"size 0 shows the size in force", none, [](auto& c, auto&) { Type(c.SizeBox, "0"); }, false,
       [](auto&, auto& c) { EXPECT_EQ(c.SizeBox->currentText(), "24"); }},
      {"a size that is no number shows the size in force", none, [](auto& c, auto&) { Type(c.SizeBox, "big"); },
       false, [](auto&, auto& c) { EXPECT_EQ(c.SizeBox->currentText(), "24"); }},
      {"bold and strikeout", none,
       [](auto& c, auto&) {
         c.StyleBoxes[sbBold]->setChecked(true);
         c.StyleBoxes[sbStrikeout]->setChecked(true);
       },
       true, [](auto& b, auto&) { EXPECT_EQ(b.Font().Style(), fsBold | fsStrikeOut); }},
      {"the brush flags", none,
       [](auto& c, auto&) {
         c.StyleBoxes[sbHorizontal]->setChecked(false);
         c.StyleBoxes[sbMirror]->setChecked(true);
         c.StyleBoxes[sbFlip]->setChecked(true);
         c.StyleBoxes[sbInvert]->setChecked(true);
       },
       true,
       [](auto& b, auto&) {
         EXPECT_FALSE(b.Horizontal());
         EXPECT_TRUE(b.Mirror() && b.Flip() && b.Invert());
         EXPECT_EQ(b.Font().Style(), 0);
       }},
      {"depth none leaves the direction alone", none,
       [](auto& c, auto&) {
         // Index 3 is the 180 entry, which alone would give steps -1 and 0. With depth none the
         // pass sets depth 0 and skips the direction, so the steps stay at 1 and 1.
         Type(c.DepthBox, "none");
         c.AngleBox->setCurrentIndex(3);
       },
       true,
       [](auto& b, auto&) {
         EXPECT_EQ(b.Depth(), 0);
         EXPECT_EQ(b.StepX(), 1);
         EXPECT_EQ(b.StepY(), 1);
       }},
      {"a depth beyond 255", none, [](auto& c, auto&) { Type(c.DepthBox, "300"); }, true,
       [](auto& b, auto& c) {
         // The limited value goes back into the box as well. If 300 stayed there, it would differ
         // from the brush's 255 on each later pass and the second pass below would report a change
         // again.
         EXPECT_EQ(b.Depth(), 255);
         EXPECT_EQ(c.DepthBox->currentText(), "255");
       }},
      {"direction 180", none, [](auto& c, auto&) { c.AngleBox->setCurrentIndex(3); }, true,
       [](auto& b, auto&) {
         EXPECT_EQ(b.StepX(), -1);
         EXPECT_EQ(b.StepY(), 0);
       }},
      {"steps of another size are kept",
       [](TTextBrush& b) {
         // The direction box shows a list entry that does not match these steps. Applying without
         // an edit must not take that mismatch for a user's choice and overwrite 3 and -2.
         b.SetStepX(3);
         b.SetStepY(-2);
       },
       [](auto&, auto&) {}, false,
       [](auto& b, auto&) {
         EXPECT_EQ(b.StepX(), 3);
         EXPECT_EQ(b.StepY(), -2);
       }},
      {"a rotation outside the list is kept", [](TTextBrush& b) { b.SetRotation(450); }, [](auto&, auto&) {}, false,
       [](auto& b, auto&) { EXPECT_EQ(b.Rotation(), 450); }},
      {"rotation 180", none, [](auto& c, auto&) { c.RotateBox->setCurrentIndex(2); }, true,
       [](auto& b, auto&) { EXPECT_EQ(b.Rotation(), 180); }},
      {"the colour pair", none, [](auto&, TSmallPalette& p) { p.SetColors(RGB(9, 8, 7), RGB(6, 5, 4)); }, true,
       [](auto& b, auto&) {
         EXPECT_EQ(b.FaceColor(), RGB(9, 8, 7));
         EXPECT_EQ(b.DepthColor(), RGB(6, 5, 4));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog per row brings back the default brush, so rows do not depend on their order.
    // The new dialog is built before the old one is destroyed, so both exist for a moment.
    dialog = std::make_unique<TTextBrushDialog>();
    c.before(Brush());
    Open();
    c.edit(Controls(), dialog->Palette());
    EXPECT_EQ(dialog->ApplyControls(), c.changed);
    // A pass that changed something turns OK and Cancel off, and the next pass that finds nothing
    // turns them on again. This is what holds the dialog open while a change is pending.
    EXPECT_EQ(Controls().OKButton->isEnabled(), !c.changed);
    EXPECT_EQ(Controls().CancelButton->isEnabled(), !c.changed);
    c.expect(Brush(), Controls());
    EXPECT_FALSE(dialog->ApplyControls()) << "a second pass finds nothing new";
    EXPECT_TRUE(Controls().OKButton->isEnabled());
  }
}

TEST_F(TextBrushDialogTest, ALargeSizeAsksFirstAndCancelLimitsItTo300) {
  struct Case {
    const char* name;
    // The scripted replies to the question, in order. An empty queue stands for a box closed
    // without a reply and must have the same effect as Cancel.
    std::deque<TModalResult> answers;
    int size;
  };
  const Case cases[] = {{"OK keeps it", {TModalResult::mrOK}, 500},
                        {"Cancel limits it", {TModalResult::mrCancel}, 300},
                        {"closed without an answer", {}, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog = std::make_unique<TTextBrushDialog>();
    // The recorded boxes live in desktop and outlast the dialog, so they are cleared for each row
    // to make the count of exactly one meaningful.
    desktop.Dialogs.Boxes.clear();
    desktop.Dialogs.Answers = c.answers;
    Open();
    Type(Controls().SizeBox, "500");
    EXPECT_TRUE(dialog->ApplyControls());
    ASSERT_EQ(desktop.Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(desktop.Dialogs.Boxes[0].Text, "Font size may be hazardous");
    EXPECT_EQ(desktop.Dialogs.Boxes[0].Icon, TMsgIcon::miWarning);
    EXPECT_EQ(desktop.Dialogs.Boxes[0].Buttons, mbOK | mbCancel);
    EXPECT_EQ(Brush().Font().Size(), c.size);
    EXPECT_EQ(Controls().SizeBox->currentText().toInt(), c.size);
    // Whether 500 was kept or cut to 300, brush and box now agree, so this pass has no new size to
    // ask about.
    EXPECT_FALSE(dialog->ApplyControls());
    EXPECT_EQ(desktop.Dialogs.Boxes.size(), 1u) << "asked once";
  }
}

TEST_F(TextBrushDialogTest, ASmallSizeIsLeftAloneWhileTheUserTypesIt) {
  Open();
  dialog->Form()->activateWindow();
  // A widget has the focus only in an active window, and activation may arrive later. Without this
  // wait the box could count as unfocused and the text would be replaced by the size in force, as
  // in the apply test.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog->Form()));
  Controls().SizeBox->setFocus();
  ASSERT_TRUE(Controls().SizeBox->hasFocus());
  // With the focus in the box, 1 may be the first digit of 14. It is neither applied nor replaced
  // until the text becomes a usable size.
  Type(Controls().SizeBox, "1");
  EXPECT_FALSE(dialog->ApplyControls());
  EXPECT_EQ(Controls().SizeBox->currentText(), "1");
  Type(Controls().SizeBox, "14");
  EXPECT_TRUE(dialog->ApplyControls());
  EXPECT_EQ(Brush().Font().Size(), 14);
}

TEST_F(TextBrushDialogTest, OpeningRendersOnceAndTheStripesMoveOnEveryTickOfTheSharedTimer) {
  Brush().Font().SetSize(40);
  const int phaseBefore = dialog->StripePhase();
  const bool accepted = Execute([this, phaseBefore] {
    EXPECT_TRUE(Brush().Dirty());
    Advance();
    EXPECT_FALSE(Brush().Dirty()) << "the first tick renders";
    EXPECT_FALSE(Controls().OKButton->isEnabled());
    EXPECT_NE(dialog->StripePhase(), phaseBefore);
    const TColor column1 = dialog->Preview().Canvas().Pixel(1, 5);
    // The first tick changed and rendered the brush, so OK was off. This second one finds nothing
    // new and turns OK on; without it the click below would do nothing, since Qt ignores click()
    // on a disabled button.
    Advance();
    EXPECT_TRUE(Controls().OKButton->isEnabled());
    EXPECT_NE(dialog->Preview().Canvas().Pixel(1, 5), column1);
    EXPECT_EQ(dialog->Preview().Canvas().Pixel(1, 5), dialog->StripePhase() == 0 ? kStripeSilver : clWhite);
    Controls().OKButton->click();
  });
  EXPECT_TRUE(accepted);
  const int phaseAfter = dialog->StripePhase();
  // The shared timer outlives the modal loop and still fires here, so an unmoved phase shows that
  // the dialog no longer takes part in its ticks.
  Advance();
  EXPECT_EQ(dialog->StripePhase(), phaseAfter) << "the slot is off once the dialog is closed";
}

TEST_F(TextBrushDialogTest, EnterRightAfterAnEditKeepsTheEditRendered) {
  // Taken at the opening size of 24. A taller bitmap afterwards proves that 48 was really rendered
  // and not just stored in the font.
  const int heightBefore = Brush().Bitmap().Height();
  const bool accepted = Execute([this] {
    // The script calls no Advance, so no tick has picked up the text. Accepting has to apply the
    // edit and render it before the dialog closes.
    Type(Controls().SizeBox, "48");
    QTest::keyClick(Controls().SizeBox, Qt::Key_Return);
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(Brush().Font().Size(), 48);
  EXPECT_FALSE(Brush().Dirty());
  EXPECT_GT(Brush().Bitmap().Height(), heightBefore);
}

// OK right after typing a large size asks outside the tick, with the shared timer running:
// the ticks that the question's modal loop dispatches must not ask again inside it.
TEST_F(TextBrushDialogTest, OKRightAfterALargeSizeAsksOnceWhileTheTimerTicks) {
  desktop.Dialogs.Answers = {TModalResult::mrOK};
  desktop.Dialogs.WhileOpen = [this] {
    // The limit ends the recursion if a tick inside the question did ask again: each further box
    // would run this callback once more. At three boxes it stops and the count below fails instead
    // of the test hanging.
    if (desktop.Dialogs.Boxes.size() < 3) Advance();
  };
  const bool accepted = Execute([this] {
    // One tick to render the opened brush and one to turn OK on, so that the click below counts.
    Advance();
    Advance();
    Type(Controls().SizeBox, "500");
    Controls().OKButton->click();
  });
  desktop.Dialogs.WhileOpen = nullptr;
  EXPECT_TRUE(accepted);
  EXPECT_EQ(desktop.Dialogs.Boxes.size(), 1u);
  EXPECT_EQ(Brush().Font().Size(), 500);
}

TEST_F(TextBrushDialogTest, CancelAndEscapeGiveTheBrushBackAsItWasOpened) {
  struct Case {
    const char* name;
    std::function<void(TTextBrushDialog&)> close;
  };
  const Case cases[] = {{"Cancel", [](TTextBrushDialog& d) { d.Controls().CancelButton->click(); }},
                        {"Escape", [](TTextBrushDialog& d) { QTest::keyClick(d.Form(), Qt::Key_Escape); }},
                        {"the window's close button", [](TTextBrushDialog& d) { d.Form()->close(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Brush().SetDepth(7);
    Brush().SetName("Opened");
    const bool accepted = Execute([&] {
      Advance();
      Type(Controls().DepthBox, "3");
      // The name is changed straight on the brush, past the controls. Getting it back shows that
      // Cancel restores the brush itself and not just the values the controls edit.
      Brush().SetName("Edited");
      // This tick applies depth 3 and leaves a change pending, so the first close is refused. The
      // tick after it finds nothing new, and the second close goes through.
      Advance();
      c.close(*dialog);
      EXPECT_TRUE(dialog->Form()->isVisible()) << "a change is still pending";
      Advance();
      c.close(*dialog);
    });
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(dialog->Form()->isVisible());
    EXPECT_EQ(Brush().Depth(), 7);
    EXPECT_EQ(Brush().Name(), "Opened");
  }
}

// The brush takes its new margin before its new bitmap, so a preview composed half-way
// through a render would centre the old lettering by the new margin.
TEST_F(TextBrushDialogTest, ARepaintOrATickDuringARenderKeepsTheLastFinishedPreview) {
  Open();
  // Renders the opened brush first, so a finished preview exists for the repaints to keep.
  dialog->TimerTick();
  Type(Controls().SizeBox, "60");
  const auto pixels = [this] {
    // Copies the bytes, because the preview bitmap is redrawn in place and a reference would
    // compare it with itself.
    const TBitmap& preview = dialog->Preview();
    return std::vector<uint8_t>(preview.Bits(), preview.Bits() + preview.RowBytes() * preview.Height());
  };
  std::vector<std::vector<uint8_t>> repaints;
  int phase = -1;
  desktop.MessagePump.OnProcess = [&] {
    // Messages also run outside a render, for instance on a status report. Those calls are skipped
    // so that repaints holds only pictures taken half-way through.
    if (!Brush().Busy()) return;
    phase = dialog->StripePhase();
    dialog->TimerTick();
    EXPECT_EQ(dialog->StripePhase(), phase) << "a tick during the render does nothing";
    dialog->DrawPreview();
    repaints.push_back(pixels());
  };
  dialog->TimerTick();
  // Without at least one entry the loop below would check nothing and front() would be undefined.
  ASSERT_GE(repaints.size(), 2u) << "the render let messages run";
  // Even after the rendering tick has returned, the preview is still the old one. The new
  // lettering waits for the tick that follows.
  for (const auto& repaint : repaints) EXPECT_EQ(repaint, pixels());
  EXPECT_EQ(Brush().Font().Size(), 60);
  dialog->TimerTick();
  EXPECT_NE(pixels(), repaints.front()) << "the next tick shows the new rendering";
}

TEST_F(TextBrushDialogTest, StatusReportsShowInTheStatusBarAndLetMessagesRun) {
  struct Case {
    int code;
    bool progressShown;
    int position;
  };
  // The code is both progress and signal: 0 and 55 show the bar at that position, -1 hides it, and
  // -3 shows it at 0.
  for (const Case& c : {Case{0, true, 0}, Case{55, true, 55}, Case{-1, false, 0}, Case{-3, true, 0}}) {
    SCOPED_TRACE(c.code);
    const int pumped = desktop.MessagePump.Calls;
    dialog->BrushStatus("text " + std::to_string(c.code), c.code);
    EXPECT_EQ(Controls().StatusPanel->text().toStdString(), "text " + std::to_string(c.code));
    // The form is not shown in this test, so isVisible would be false in every row. isVisibleTo
    // tells whether the bar would show along with the form.
    EXPECT_EQ(Controls().ProgressBar->isVisibleTo(dialog->Form()), c.progressShown);
    EXPECT_EQ(Controls().ProgressBar->value(), c.position);
    EXPECT_EQ(desktop.MessagePump.Calls, pumped + 1);
  }
}
