// The view controller on the scripted desktop: what Create builds, the queries of the
// dispatcher, caption and text box, the save-changes question, and the busy state that
// belongs to the run that set it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QAction>
#include <QLineEdit>
#include <QPalette>
#include <QTest>

#include "ControllerFixture.h"
#include "engine/CanvasWidget.h"
#include "engine/TextBrush.h"
#include "platform/ErrorTexts.h"
#include "platform/Font.h"
#include "platform/QtBridge.h"
#include "shell/Toolbars.h"
#include "support/Paths.h"

namespace {
// The result has one part more than the text has separators, so an empty text gives one empty part
// and "a|b|" gives "a", "b" and "". The filter checks below rely on this when they turn a part
// count into a number of entries.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  // The tail after the last separator is added even when it is empty, which keeps the result from
  // ever being an empty vector.
  parts.push_back(text.substr(start));
  return parts;
}

// The colour comes from the box's current colour group, so a disabled or inactive box answers with
// that group's Base colour.
QColor BoxColor(const QLineEdit* box) { return box->palette().color(QPalette::Base); }

TEST_F(ControllerTest, CreateBuildsTheToolbarInFourGroups) {
  struct Button {
    const char* hint;
    int tag;
    int gap;
  };
  // The position of a row is its slot, and the tag is the number that Command takes. The three
  // gaps of 5, at slots 3, 7 and 10, part the fourteen buttons into four groups.
  const Button buttons[] = {
      {"New", 1, 0},
      {"Open...", 5, 0},
      {"Save As...", 6, 0},
      {"Print", 7, 5},
      {"Undo", 8, 0},
      {"Copy", 10, 0},
      {"Paste", 11, 0},
      {"Paste to Fit", 12, 5},
      {"Mirror", 16, 0},
      {"Flip", 17, 0},
      {"Rotate 90", 29, 5},
      {"Open TextBrush...", 27, 0},
      {"TextBrush Properties...", 20, 0},
      {"Apply", 31, 0},
  };
  TToolbars& bar = gui->Toolbar();
  EXPECT_EQ(bar.Count(), 14);
  for (int slot = 0; slot < 14; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(bar.GetButtonHint(slot), buttons[slot].hint);
    EXPECT_EQ(bar.GetButtonTag(slot), buttons[slot].tag);
    EXPECT_EQ(bar.Item(slot).Gap, buttons[slot].gap);
    // This line and the next compare emptiness with the slot number: Apply at slot 13 has a
    // caption and no glyph, and the other slots have a glyph and no caption.
    EXPECT_EQ(bar.Item(slot).Caption.empty(), slot != 13);
    EXPECT_EQ(bar.Item(slot).GlyphCode.empty(), slot == 13);
  }
  EXPECT_EQ(gui->ApplyIndex, 13);
  EXPECT_EQ(bar.Item(13).Caption, "Apply");
  // The pointer is asserted before the style and colour are read through it. The style is tested
  // as a bit, so further style flags would not fail the test.
  const TFont* applyFont = bar.GetButtonFont(13);
  ASSERT_NE(applyFont, nullptr);
  EXPECT_TRUE(applyFont->Style() & fsBold);
  EXPECT_EQ(applyFont->Color(), RGB(64, 130, 233));
  EXPECT_EQ(gui->Canvas().Controller, gui.get());
  EXPECT_EQ(gui->Canvas().GetColor(), RGB(170, 170, 170));
  EXPECT_FALSE(gui->Canvas().TextBrush().AutoRender());
  EXPECT_EQ(gui->TextBox()->parentWidget(), bar.Form());
  EXPECT_EQ(gui->TextBox()->toolTip(), "text");
}

// Every row of the command table with a toolbar slot is the button at that slot, and every
// button's state, pushed by one refresh, is the answer of its command's query.
TEST_F(ControllerTest, EveryCommandRowReachesItsToolbarButton) {
  TToolbars& bar = gui->Toolbar();
  int buttons = 0;
  for (const TGSGUI::TCommand& row : TGSGUI::Commands()) {
    const int id = CommandNumber(row.Id);
    SCOPED_TRACE(id);
    // The addresses are compared, not the contents: the lookup must hand out the table's own row.
    // Two rows with the same number would fail here, because the lookup can return just one of
    // them for that number.
    EXPECT_EQ(&TGSGUI::CommandRow(id), &row);
    const TToolbarButton& button = row.Button;
    // A row without a button still has its lookup checked above; it is left out of the count and
    // of the toolbar checks.
    if (button.Slot == TToolbarButton::kNoButton) continue;
    ++buttons;
    // Second may be null and then adds neither a word nor a space. For example "A", "B" and "..."
    // make "A B...", while "A", null and "..." make "A...". Suffix is appended without a test, so
    // a row needs at least an empty string there.
    const std::string hint =
        std::string(button.Hint) + (button.Second ? std::string(" ") + button.Second : "") + button.Suffix;
    EXPECT_EQ(bar.GetButtonTag(button.Slot), id);
    EXPECT_EQ(bar.GetButtonHint(button.Slot), hint);
    EXPECT_EQ(bar.Item(button.Slot).Gap, button.Gap);
    EXPECT_EQ(bar.Item(button.Slot).Caption, button.Captioned ? hint : "");
  }
  // Numbers are unique and each slot carries its row's tag, so no two rows can share a slot. Equal
  // counts then prove that no toolbar button is without a row.
  EXPECT_EQ(buttons, bar.Count());

  // Without a file name or an undo copy, with a changed text, and busy.
  const auto expectButtonsFollowQueries = [&] {
    // The refresh has to come before the comparison, since it pushes the states into the buttons.
    // A negative number asks whether the command is enabled without running it, so the loop
    // changes nothing.
    gui->Refresh(false);
    for (int slot = 0; slot < bar.Count(); ++slot) {
      const int tag = bar.GetButtonTag(slot);
      EXPECT_EQ(bar.IsButtonEnabled(slot), gui->Command(-tag)) << tag;
    }
  };
  expectButtonsFollowQueries();
  EXPECT_FALSE(bar.IsButtonEnabled(4));
  // Mirror leaves an undo copy behind, which turns Undo at slot 4 on; the typing then gives Apply
  // something to do. Both buttons therefore change their state between the first and second
  // comparison.
  ASSERT_TRUE(gui->Command(16));
  QTest::keyClicks(gui->TextBox(), "Hi");
  expectButtonsFollowQueries();
  EXPECT_TRUE(bar.IsButtonEnabled(4));
  gui->SetBusy(true);
  expectButtonsFollowQueries();
  EXPECT_FALSE(bar.IsButtonEnabled(4));
  gui->SetBusy(false);
}

TEST_F(ControllerTest, AClickOnAButtonRunsItsCommand) {
  TToolbars& bar = gui->Toolbar();
  const TToolbarsItem& mirror = bar.Item(8);
  // The point is the middle of slot 8, taken from the item's own rectangle so that it holds for
  // any button size. The command runs through press and release together.
  bar.FormMouseDown(TMouseButton::mbLeft, mirror.Left + mirror.Width / 2, mirror.Top + mirror.Height / 2);
  bar.FormMouseUp(TMouseButton::mbLeft);
  // Mirroring brings the last pixel of the first row to the left edge, so the corner now shows
  // column kWidth - 1.
  EXPECT_EQ(TopLeft(), Pattern(kWidth - 1, 0));

  // A press beside every button runs nothing; neither does one on a disabled button (Undo,
  // slot 4, once there is no undo copy).
  bar.FormMouseDown(TMouseButton::mbLeft, bar.FreeArea().Left + 2, mirror.Top + 2);
  bar.FormMouseUp(TMouseButton::mbLeft);
  // The undo copy is dropped on the canvas directly, behind the toolbar's back, so the refresh
  // below is needed before the button counts as disabled.
  Canvas().ClearUndo();
  gui->Refresh(false);
  const TToolbarsItem& undo = bar.Item(4);
  bar.FormMouseDown(TMouseButton::mbLeft, undo.Left + 1, undo.Top + 1);
  bar.FormMouseUp(TMouseButton::mbLeft);
  // An Undo or a second Mirror would each have brought Pattern(0, 0) back to the corner, so the
  // unchanged pixel rules out both.
  EXPECT_EQ(TopLeft(), Pattern(kWidth - 1, 0));
  EXPECT_TRUE(ErrorBoxes().empty());
}

TEST_F(ControllerTest, CreateFillsTheFourRequests) {
  const std::string pictures = DataPath(kPicturesFolder);
  const std::string brushes = DataPath(kTextBrushFolder);
  EXPECT_EQ(gui->PictureOpenRequest.DefaultExt, "BMP");
  EXPECT_EQ(gui->PictureOpenRequest.Options, ofHideReadOnly | ofFileMustExist);
  EXPECT_EQ(gui->PictureOpenRequest.FileName, pictures);
  EXPECT_EQ(gui->PictureSaveRequest.DefaultExt, "");
  EXPECT_EQ(gui->PictureSaveRequest.Options, ofHideReadOnly | ofPathMustExist);
  EXPECT_EQ(gui->PictureSaveRequest.FileName, pictures);
  EXPECT_EQ(gui->TextBrushOpenRequest.Options, ofHideReadOnly | ofFileMustExist);
  // Of the four requests this one alone carries ofOverwritePrompt; the picture's save request
  // above goes without it.
  EXPECT_EQ(gui->TextBrushSaveRequest.Options, ofOverwritePrompt | ofHideReadOnly | ofPathMustExist);
  for (const TOpenInfo* brush : {&gui->TextBrushOpenRequest, &gui->TextBrushSaveRequest}) {
    EXPECT_EQ(brush->DefaultExt, "TBH");
    EXPECT_EQ(brush->Filter, "TextBrushs (*.tbh)|*.tbh");
    EXPECT_EQ(brush->FileName, brushes);
    EXPECT_EQ(brush->FilterIndex, 1);
  }

  // Descriptions and patterns alternate, so entry n has its description at 2n and its pattern at
  // 2n + 1. The 26 parts are 13 entries, and the signature entry, the eleventh, sits at 20 and 21.
  const std::vector<std::string> open = Split(gui->PictureOpenRequest.Filter, '|');
  ASSERT_EQ(open.size(), 26u);
  EXPECT_EQ(open[0], "All Pictures ");
  EXPECT_EQ(open[1], "*.bmp;*.ico;*.jpg;*.ppm;*.pgm;*.pbm;*.xbm;*.gsp;*.omi;*.htm;*.html;*.gif");
  EXPECT_EQ(open[20], "Signature (*.htm)");
  EXPECT_EQ(open[21], "*.htm;*.html");
  EXPECT_EQ(open[24], "All Files (*.*)");

  const std::vector<std::string> save = Split(gui->PictureSaveRequest.Filter, '|');
  ASSERT_EQ(save.size(), 28u);
  // The order is part of the check. Several entries share an extension, such as the two for *.jpg,
  // so the extension alone does not tell which kind was chosen.
  const char* descriptions[] = {"Bitmap (*.bmp)",
                                "Optimised Jpeg (*.jpg)",
                                "Jpeg (*.jpg)",
                                "Transparent Icon (*.ico)",
                                "Icon (*.ico)",
                                "Portable Pixelmap (*.ppm)",
                                "Portable Graymap (*.pgm)",
                                "Portable Bitmap (*.pbm)",
                                "X Bitmap (*.xbm)",
                                "Text Picture (*.gsp)",
                                "Optimised Multiformat Image (*.omi)",
                                "Signature (*.htm)",
                                "GIF (*.gif)",
                                "Transparent GIF (*.gif)"};
  for (int entry = 0; entry < 14; ++entry) EXPECT_EQ(save[2 * entry], descriptions[entry]);
  EXPECT_EQ(save[27], "*.gif");
}

TEST_F(ControllerTest, TheTextBoxFillsTheToolbarsFreeArea) {
  gui->HostForm()->resize(700, 300);
  gui->HostForm()->show();
  // The layout follows the resize and show through queued events; without running them the
  // geometry read below could still be the old one.
  QApplication::processEvents();
  const TRect free = gui->Toolbar().FreeArea();
  const QRect box = gui->TextBox()->geometry();
  EXPECT_EQ(box.left(), free.Left);
  EXPECT_EQ(box.width(), free.Right - free.Left);
  // The box keeps its own height and is centred, with the odd pixel going below: in a free height
  // of 30, a box of 21 starts 4 pixels down.
  EXPECT_EQ(box.top(), free.Top + (free.Bottom - free.Top - box.height()) / 2);
  EXPECT_GT(box.width(), 0);
}

TEST_F(ControllerTest, QueriesAnswerWithoutRunning) {
  int updates = 0;
  gui->OnUpdate = [&updates](TObject*) { ++updates; };
  struct Query {
    int id;
    bool answer;
    bool refreshes;
  };
  // Each row holds a number, its answer and whether OnUpdate fires. The rows cover the edges of
  // the accepted numbers: 137 is answered and 138 refused. The query -3 says no because an
  // untitled picture has no file to save to.
  const Query queries[] = {{0, true, false},    {100, true, false},  {38, true, true},    {99, true, true},
                           {138, false, false}, {-38, false, false}, {-3, false, false},  {-1, true, false},
                           {103, true, false},  {137, true, false},  {1000, false, false}};
  for (const Query& q : queries) {
    SCOPED_TRACE(q.id);
    updates = 0;
    EXPECT_EQ(gui->Command(q.id), q.answer);
    // How many updates a number causes is left open; what counts is whether there are any.
    EXPECT_EQ(updates > 0, q.refreshes);
  }
  for (int id = 101; id <= 137; ++id) EXPECT_TRUE(gui->Command(id)) << id;
  // Even the numbers answered with false show no box, unlike a disabled command that is really
  // run, which reports an unexpected error.
  EXPECT_TRUE(desktop.Dialogs.Boxes.empty());
}

TEST_F(ControllerTest, WhileBusyOnlyQuietQueriesSayEnabled) {
  gui->SetBusy(true);
  // The same query gets two answers while busy: Command takes the busy state into account and says
  // no, CommandQuiet leaves it out and says yes.
  EXPECT_FALSE(gui->Command(-1));
  EXPECT_TRUE(gui->CommandQuiet(-1));
  EXPECT_TRUE(gui->Command(101));
  EXPECT_FALSE(gui->Toolbar().Enabled());
  EXPECT_FALSE(gui->TextBox()->isEnabled());
  EXPECT_FALSE(Canvas().Ready());
  gui->SetBusy(false);
  EXPECT_TRUE(gui->Command(-1));
  EXPECT_TRUE(gui->Toolbar().Enabled());
  EXPECT_TRUE(gui->TextBox()->isEnabled());
  EXPECT_TRUE(Canvas().Ready());
}

TEST_F(ControllerTest, EachBusyChangeLetsQueuedMessagesRunAndTellsTheMainWindow) {
  std::vector<bool> changes;
  // The callback reads Busy() itself, so the list holds the state after each change: true as the
  // command starts, false as it ends.
  gui->OnBusyChange = [&](TObject*) { changes.push_back(gui->Busy()); };
  // Setting up the fixture may already have run messages, so the calls are counted from here: one
  // for each of the two busy changes.
  const int pumped = desktop.MessagePump.Calls;
  ASSERT_TRUE(gui->Command(16));
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_EQ(desktop.MessagePump.Calls - pumped, 2);
}

TEST_F(ControllerTest, CaptionNamesTheDocumentAndItsChanges) {
  // This controller has just been constructed and has not been set up further, so the caption must
  // be right from the start.
  auto fresh = std::make_unique<TGSGUI>();
  EXPECT_EQ(fresh->Caption, "Untitled.bmp - Glintscribe");
  ASSERT_TRUE(gui->Command(1));
  EXPECT_EQ(gui->Caption, "Untitled.bmp - Glintscribe");
  ASSERT_TRUE(gui->Command(17));
  EXPECT_EQ(gui->Caption, "*Untitled.bmp - Glintscribe");
}

TEST_F(ControllerTest, TypingEnablesApplyAndTheRefreshColoursTheBox) {
  TToolbars& bar = gui->Toolbar();
  EXPECT_FALSE(bar.IsButtonEnabled(gui->ApplyIndex));
  EXPECT_EQ(BoxColor(gui->TextBox()), ToQColor(clWindow));
  QTest::keyClicks(gui->TextBox(), "Hi");
  // The typing alone enables Apply, with no refresh in between. The refresh that follows must come
  // to the same answer and not switch it off again.
  EXPECT_TRUE(bar.IsButtonEnabled(gui->ApplyIndex));
  gui->Refresh(false);
  EXPECT_TRUE(bar.IsButtonEnabled(gui->ApplyIndex));
  EXPECT_EQ(BoxColor(gui->TextBox()), QColor(200, 230, 255));

  // Back to the TextBrush's text: Apply and the box follow the edit at once.
  gui->TextBox()->clear();
  EXPECT_FALSE(bar.IsButtonEnabled(gui->ApplyIndex));
  EXPECT_EQ(BoxColor(gui->TextBox()), ToQColor(clWindow));
}

// Apply as the user reaches it: an edit that takes the text back disables it before any tick,
// and a click on a button whose command is no longer enabled runs nothing and shows no box.
TEST_F(ControllerTest, AClickOnApplyNeverMeetsADisabledCommand) {
  TToolbars& bar = gui->Toolbar();
  const TToolbarsItem& apply = bar.Item(gui->ApplyIndex);
  const auto click = [&] {
    bar.FormMouseDown(TMouseButton::mbLeft, apply.Left + apply.Width / 2, apply.Top + apply.Height / 2);
    bar.FormMouseUp(TMouseButton::mbLeft);
  };
  QTest::keyClicks(gui->TextBox(), "a");
  // The text is back to what the TextBrush holds, so the click that follows lands on a disabled
  // Apply and must stay silent.
  QTest::keyClick(gui->TextBox(), Qt::Key_Backspace);
  click();
  QTest::keyClicks(gui->TextBox(), "Hi");
  ASSERT_TRUE(bar.IsButtonEnabled(gui->ApplyIndex));
  // The TextBrush gets the text without the controller's knowledge, so the button still looks
  // enabled although its command no longer is. The click has to ask the query again; trusting the
  // button's state would run the command and show the error box.
  Canvas().TextBrush().SetText("Hi");
  click();
  EXPECT_TRUE(desktop.Dialogs.Boxes.empty());
  EXPECT_FALSE(bar.IsButtonEnabled(gui->ApplyIndex));
}

// With an empty text box a click on the picture stamps nothing and marks nothing.
TEST_F(ControllerTest, AClickWithAnEmptyTextBoxLeavesThePictureUnmodified) {
  gui->SetText("");
  ASSERT_TRUE(Canvas().TextBrush().Text().empty());
  // Create leaves AutoRender off, so the empty text has to be rendered by hand before the click
  // could stamp it.
  Canvas().TextBrush().Render();
  QWidget* surface = CanvasSurface(Canvas());
  ASSERT_NE(surface, nullptr);
  QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(2, 1));
  EXPECT_FALSE(gui->IsModified());
  EXPECT_EQ(gui->Caption, "Untitled.bmp - Glintscribe");
  EXPECT_EQ(TopLeft(), Pattern(0, 0));
}

TEST_F(ControllerTest, ApplyAfterTheTextWentBackIsAnUnexpectedError) {
  QTest::keyClicks(gui->TextBox(), "a");
  gui->TextBox()->clear();
  // Running the number directly skips the check that a toolbar click makes, so the disabled
  // command answers with false and the error box.
  EXPECT_FALSE(gui->Command(31));
  EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText::Unexpected});
}

TEST_F(ControllerTest, EnterAppliesTheTextInsideTheBusyFrame) {
  std::vector<bool> changes;
  gui->OnBusyChange = [&](TObject*) { changes.push_back(gui->Busy()); };
  QTest::keyClicks(gui->TextBox(), "Glint");
  QTest::keyClick(gui->TextBox(), Qt::Key_Return);
  EXPECT_EQ(Canvas().TextBrush().Text(), "Glint");
  EXPECT_GT(Canvas().TextBrush().Bitmap().Width(), 1);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  // The same text again: nothing runs and no box is shown.
  changes.clear();
  // Command(31) would show the unexpected error here; Enter has to notice first that the text is
  // already applied.
  QTest::keyClick(gui->TextBox(), Qt::Key_Return);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(desktop.Dialogs.Boxes.empty());
}

// The busy state disables the text box, which takes its focus away; typing goes on in the
// box after Enter and after a command run from the toolbar.
TEST_F(ControllerTest, TheTextBoxKeepsTheFocusThroughACommand) {
  gui->HostForm()->show();
  // A widget has the focus only inside the active window, so the window is shown and activated
  // before setFocus can take effect.
  QApplication::setActiveWindow(gui->HostForm());
  gui->TextBox()->setFocus();
  ASSERT_TRUE(gui->TextBox()->hasFocus());
  QTest::keyClicks(gui->TextBox(), "Hi");
  QTest::keyClick(gui->TextBox(), Qt::Key_Return);
  EXPECT_TRUE(gui->TextBox()->hasFocus());
  ASSERT_TRUE(gui->Command(16));
  EXPECT_TRUE(gui->TextBox()->hasFocus());
  // The key has to land behind the old text. Had the returning focus selected the text, the "!"
  // would have replaced it.
  QTest::keyClicks(gui->TextBox(), "!");
  EXPECT_EQ(gui->GetText(), "Hi!");

  // A box without the focus is not given it.
  gui->TextBox()->clearFocus();
  ASSERT_TRUE(gui->Command(16));
  EXPECT_FALSE(gui->TextBox()->hasFocus());
}

TEST_F(ControllerTest, SetTextAppliesAndTheAccessorsClamp) {
  gui->SetText("Paint");
  EXPECT_EQ(gui->GetText(), "Paint");
  EXPECT_EQ(Canvas().TextBrush().Text(), "Paint");
  // The accessors clamp to 1 through 65535: 0 becomes 1 and 70000 becomes 65535. Other tests
  // assign NewWidth directly, which skips this clamping.
  gui->SetNewWidth(0);
  gui->SetNewHeight(70000);
  EXPECT_EQ(gui->NewWidth, 1);
  EXPECT_EQ(gui->NewHeight, 65535);
}

TEST_F(ControllerTest, ResetModifiedTakesTheDialogBrush) {
  // The mirrored picture is modified and has an undo copy, so the reset has something to clear.
  ASSERT_TRUE(gui->Command(16));
  // The controller's TextBrush and the canvas's are two objects; the depth set here reaches the
  // canvas through ResetModified.
  gui->GetTextBrush().SetDepth(4);
  gui->ResetModified();
  EXPECT_FALSE(gui->IsModified());
  EXPECT_FALSE(Canvas().UndoAvailable());
  EXPECT_EQ(Canvas().TextBrush().Depth(), 4);
}

struct SaveChangesCase {
  const char* name;
  // The replies the scripted message box gives in turn; an empty list stands for a box closed
  // without an answer.
  std::vector<TModalResult> answers;
  bool saveAs;  // the Save As dialog chooses a file
  bool newPicture;
  bool modified;
};

TEST_F(ControllerTest, TheSaveChangesQuestionGuardsNewAndOpen) {
  const SaveChangesCase cases[] = {
      {"No discards", {TModalResult::mrNo}, false, true, false},
      {"Cancel keeps", {TModalResult::mrCancel}, false, false, true},
      {"closed without an answer keeps", {}, false, false, true},
      {"Yes with a cancelled Save As keeps", {TModalResult::mrYes}, false, false, true},
      {"Yes with a saved file goes on", {TModalResult::mrYes}, true, true, false},
  };
  for (const SaveChangesCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have left the 9 pixel wide new picture behind, so each case starts again
    // from the pattern, marked as modified by hand.
    PaintPattern(kWidth, kHeight);
    Canvas().Modified = true;
    desktop.Dialogs.Boxes.clear();
    desktop.Dialogs.Answers.assign(c.answers.begin(), c.answers.end());
    if (c.saveAs) desktop.FileDialogs.Answers.push_back({folder.File(std::string(c.name) + ".bmp"), 1});
    // A width of 9 is the sign that New really made a picture, as the pattern is kWidth wide.
    gui->NewWidth = 9;
    // The command answers true even where the user cancels: keeping the picture is a choice, not a
    // failure.
    EXPECT_TRUE(gui->Command(1));
    EXPECT_EQ(Canvas().Picture().Width() == 9, c.newPicture);
    EXPECT_EQ(Canvas().Modified, c.modified);
    EXPECT_EQ(Questions().front(), "Save changes to Untitled.bmp?");
    EXPECT_EQ(desktop.Dialogs.Boxes.front().Buttons, mbYesNoCancel);
    EXPECT_EQ(desktop.Dialogs.Boxes.front().Caption, "Warning");
    EXPECT_TRUE(ErrorBoxes().empty());
    EXPECT_FALSE(gui->Busy());
  }
  // The last case leaves an unmodified picture, so New must now go ahead without a question. This
  // depends on the order of the cases.
  desktop.Dialogs.Boxes.clear();
  EXPECT_TRUE(gui->Command(1));
  EXPECT_TRUE(desktop.Dialogs.Boxes.empty());
}

TEST_F(ControllerTest, ANestedCommandLeavesItsCallerBusy) {
  std::vector<bool> busyAtChange;
  // Saving runs as a command inside New. If its end cleared the busy state, the change made by New
  // afterwards would be recorded as false.
  Canvas().OnChange = [&](TObject*) { busyAtChange.push_back(gui->Busy()); };
  Canvas().Modified = true;
  desktop.Dialogs.Answers = {TModalResult::mrYes};
  desktop.FileDialogs.Answers.push_back({folder.File("kept.bmp"), 1});
  ASSERT_TRUE(gui->Command(1));
  // Without this check an empty list would let the loop below pass with nothing tested.
  ASSERT_FALSE(busyAtChange.empty());
  for (bool busy : busyAtChange) EXPECT_TRUE(busy);
  EXPECT_FALSE(gui->Busy());
}

TEST_F(ControllerTest, ADisabledCommandNeverClearsABusyStateItDidNotSet) {
  gui->SetBusy(true);
  // Save is refused here, and its failure path must leave alone the busy state that was set from
  // outside.
  EXPECT_FALSE(gui->Command(3));
  EXPECT_TRUE(gui->Busy());
  EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText::Unexpected});
  gui->SetBusy(false);
  EXPECT_FALSE(gui->Busy());
  // A second call with nothing to clear must change nothing; the state does not count below idle.
  gui->SetBusy(false);
  EXPECT_FALSE(gui->Busy());
}

TEST_F(ControllerTest, RegisteredActionsFollowTheirCommands) {
  // This action lives on the heap so that it can be destroyed while the controller still has it
  // registered.
  auto undo = std::make_unique<QAction>();
  QAction mirror;
  gui->RegisterAction(undo.get(), 8);
  gui->RegisterAction(&mirror, 16);
  // Registering sets the action's state at once, before any refresh.
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_TRUE(mirror.isEnabled());
  ASSERT_TRUE(gui->Command(16));
  EXPECT_TRUE(undo->isEnabled());

  gui->SetBusy(true);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(mirror.isEnabled());
  gui->SetBusy(false);
  EXPECT_TRUE(mirror.isEnabled());

  undo.reset();
  // The refresh goes over the registered actions after one of them is gone; it must pass over the
  // destroyed one and not touch it.
  gui->Refresh(false);
  QAction item;
  gui->UpdateMenuItem(&item, -8);
  EXPECT_TRUE(item.isVisible());
  EXPECT_TRUE(item.isEnabled());
}

// A background fill that cannot get the memory for its undo copy fails with its reason,
// keeping the colour and the picture.
TEST_F(ControllerTest, AFailedBackgroundFillIsReported) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address limit does not combine with the sanitizer's shadow memory";
#else
  // The threadsafe style runs the test program anew for the child instead of going on in a plain
  // fork, so the child does not inherit a process whose other threads have vanished.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The limit and the exit stay in the child. The limit is set after painting, at the pages in use
  // plus 64 MB, so the picture itself fits. At 3 bytes a pixel an undo copy needs 8000 x 8000 x 3
  // = 192,000,000 bytes and cannot. Exit code 0 means refused with the right text and nothing
  // changed, 1 that a check failed, 3 that the memory use could not be read.
  EXPECT_EXIT(
      {
        PaintPattern(8000, 8000);
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        long pages = 0;
        FILE* statm = fopen("/proc/self/statm", "r");
        if (!statm || fscanf(statm, "%ld", &pages) != 1) _exit(3);
        fclose(statm);
        limit.rlim_cur = static_cast<rlim_t>(pages) * 4096 + (64 << 20);
        setrlimit(RLIMIT_AS, &limit);
        const bool result = gui->RunCommand(14, "65280", false, error);
        const bool kept = Canvas().BackgroundColor == clWhite && TopLeft() == Pattern(0, 0);
        _exit(!result && error == ErrorText::OutOfMemory && kept ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
#endif
}
}  // namespace
