// Every command of the controller's table run interactively on the scripted desktop, with
// the picture, modified flag, result and error text each leaves; then Save As, the start-up
// command with its command lines, and enlarge and shrink.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "ControllerFixture.h"
#include "common/PpmPixels.h"
#include "engine/TextBrush.h"
#include "platform/Canvas.h"
#include "platform/ErrorTexts.h"
#include "shell/BrushDialogLayout.h"
#include "shell/NewImageDlg.h"
#include "shell/TextBrushDialog.h"
#include "support/Paths.h"

namespace {
// Expected top-left pixels: the pattern's own, or "the picture differs from the pattern".
constexpr TColor kSame = RGB(20, 30, 90);
// Cannot equal a real pixel: RGB fills the three low bytes and leaves the top one zero, while here
// the top one is set.
constexpr TColor kDiffers = 0x7F000000;
constexpr TColor kGreen = RGB(0, 255, 0);

// One row of the command table: the command with its parameter, the state to run it from, and what
// it must leave behind. A dialog or question that the user cancels still gives a true result;
// false is for commands that are disabled or fail.
struct CommandCase {
  const char* name;
  int id;
  // Not owned. The table points into strings local to the test, which have to outlive it.
  const char* param;
  // Run before the command, on the 4 x 3 pattern; nullptr for none.
  std::function<void(ControllerTest&)> arrange;
  // The picture's size after the command, not before it.
  int width;
  int height;
  TColor topLeft;
  bool modified;
  bool result;
  // Shown in the error box when the command fails: the text, and the cause on a line under it
  // where one is known.
  std::string error;
};

// The dialog that the command opens next is answered from inside its modal loop.
class ControllerCommandsTest : public ControllerTest {
 protected:
  // Runs one case from a freshly painted pattern. PaintPattern resets the picture, the modified
  // flag, the background colour and the undo copy, but nothing here resets the clipboard or the
  // scripted answers, so a case that depends on those sets them in its arrange step.
  void Check(const CommandCase& c) {
    SCOPED_TRACE(c.name);
    PaintPattern(kWidth, kHeight);
    desktop.Dialogs.Boxes.clear();
    if (c.arrange) c.arrange(*this);
    // Cleared again, so that a box shown while arranging is not taken for one shown by the
    // command.
    desktop.Dialogs.Boxes.clear();
    // Read after the arrange step, which may itself change the picture, so that kDiffers measures
    // the effect of the command alone.
    const RgbPicture before = RgbOf(Canvas().Picture());
    EXPECT_EQ(Run(c.id, c.param), c.result);
    EXPECT_EQ(Canvas().Picture().Width(), c.width);
    EXPECT_EQ(Canvas().Picture().Height(), c.height);
    // Shading and distorting have no simple expected corner colour, so the whole picture is
    // compared; the other cases name the exact colour of the top-left pixel.
    if (c.topLeft == kDiffers)
      EXPECT_NE(RgbOf(Canvas().Picture()), before);
    else
      EXPECT_EQ(TopLeft(), c.topLeft);
    EXPECT_EQ(Canvas().Modified, c.modified);
    // The busy state must end on every path, including cancelled and failed commands.
    EXPECT_FALSE(gui->Busy());
    if (c.result)
      EXPECT_TRUE(ErrorBoxes().empty());
    else
      EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{c.error});
  }

  // Writes a TextBrush file with depth 3, then moves the live brush on to 10, so that a depth of 3
  // seen later must have come from loading the file.
  std::string SavedBrushFile() {
    const std::string path = folder.File("saved.tbh");
    gui->GetTextBrush().SetDepth(3);
    EXPECT_TRUE(gui->GetTextBrush().SaveToFile(path));
    gui->GetTextBrush().SetDepth(10);
    return path;
  }
};

TEST_F(ControllerCommandsTest, EveryCommandOfTheTable) {
  // Makes an undo copy by mirroring, which brings Pattern(3, 0) to the top left. The undo case
  // then has to bring back kSame.
  const auto mirrored = [](ControllerTest& t) {
    ASSERT_TRUE(t.Canvas().FlipMirror(TFlipMirrorMode::fmMirror, t.error));
  };
  // Smaller than the 4 x 3 pattern on purpose: paste takes over the 2 x 2 size, while paste to fit
  // keeps 4 x 3 and fills it with green.
  const auto greenOnClipboard = [](ControllerTest& t) {
    TBitmap green(2, 2);
    green.Canvas().Brush.Color = kGreen;
    green.Canvas().FillRect(Rect(0, 0, 2, 2));
    t.desktop.Clipboard.SetPicture(green);
  };
  // Needed because the paste case before it leaves the green picture on the clipboard.
  const auto emptyClipboard = [](ControllerTest& t) { t.desktop.Clipboard.Clear(); };
  const auto modified = [](ControllerTest& t) { t.Canvas().Modified = true; };
  // Gives the document a file name, without which command 3 is disabled, and marks it modified so
  // that the save can be seen to clear the flag.
  const auto named = [](ControllerTest& t) {
    const std::string path = t.WriteFixture("named.bmp");
    ASSERT_TRUE(t.Canvas().SaveToFile(path, t.error));
    t.Canvas().Modified = true;
  };
  const std::string missing = folder.File("missing.bmp");
  const std::string bmp = folder.File("out.bmp");
  // Written while the picture is still the pattern painted by the constructor, so opening it gives
  // kSame at 4 x 3.
  const std::string fixture = WriteFixture("fixture.bmp");
  // None of these folders is created, so the save fails and its error box has to name the path and
  // the cause.
  const std::string noFolder = folder.File("no/such/folder/brush.tbh");
  // The corner colours show the direction of each turn: rotating by 90 brings the lower left
  // pixel, Pattern(0, 2), to the top left, and by -90 the upper right one, Pattern(3, 0).
  // Inverting RGB(20, 30, 90) gives RGB(235, 225, 165). The parameter 65280 is 0x00FF00, green, in
  // decimal. Enlarging by 25 turns 4 x 3 into 5 x 3.75, so 5 x 4; shrinking gives 3 x 2.25, so 3 x
  // 2.
  const CommandCase cases[] = {
      {"new", 1, "", [](ControllerTest& t) { t.gui->NewWidth = 5, t.gui->NewHeight = 6; }, 5, 6, clWhite, false,
       true, ""},
      {"open", 2, fixture.c_str(), nullptr, 4, 3, kSame, false, true, ""},
      {"open refused at the save-changes question", 2, fixture.c_str(), modified, 4, 3, kSame, true, true, ""},
      {"open missing", 2, missing.c_str(), nullptr, 4, 3, kSame, false, false,
       ErrorText::FileNotFound + ("\n" + missing)},
      {"save without a name is disabled", 3, "", nullptr, 4, 3, kSame, false, false, ErrorText::Unexpected},
      {"save", 3, "", named, 4, 3, kSame, false, true, ""},
      {"save to file", 4, bmp.c_str(), modified, 4, 3, kSame, false, true, ""},
      {"open dialog cancelled", 5, "", nullptr, 4, 3, kSame, false, true, ""},
      {"save as cancelled", 6, "", modified, 4, 3, kSame, true, true, ""},
      {"print without the printing program", 7, "", nullptr, 4, 3, kSame, false, false, ErrorText::Unexpected},
      {"undo without a copy", 8, "", nullptr, 4, 3, kSame, false, false, ErrorText::Unexpected},
      {"undo", 8, "", mirrored, 4, 3, kSame, true, true, ""},
      {"cut", 9, "", nullptr, 4, 3, clWhite, true, true, ""},
      {"copy", 10, "", nullptr, 4, 3, kSame, false, true, ""},
      {"paste", 11, "", greenOnClipboard, 2, 2, kGreen, true, true, ""},
      {"paste with an empty clipboard", 11, "", emptyClipboard, 4, 3, kSame, false, false, ErrorText::Unexpected},
      {"paste to fit", 12, "", greenOnClipboard, 4, 3, kGreen, true, true, ""},
      {"clear", 13, "", nullptr, 4, 3, clWhite, true, true, ""},
      {"background colour", 14, "65280", nullptr, 4, 3, kGreen, true, true, ""},
      {"background colour dialog", 15, "", [](ControllerTest& t) { t.desktop.Dialogs.Colors.push_back(kGreen); }, 4,
       3, kGreen, true, true, ""},
      {"background colour dialog cancelled", 15, "", nullptr, 4, 3, kSame, false, true, ""},
      {"mirror", 16, "", nullptr, 4, 3, Pattern(3, 0), true, true, ""},
      {"flip", 17, "", nullptr, 4, 3, Pattern(0, 2), true, true, ""},
      {"rotate 180", 18, "180", nullptr, 4, 3, Pattern(3, 2), true, true, ""},
      {"rotate -90", 18, "-90", nullptr, 3, 4, Pattern(3, 0), true, true, ""},
      {"invert", 19, "", nullptr, 4, 3, RGB(235, 225, 165), true, true, ""},
      {"free flowing", 21, "", nullptr, 4, 3, kSame, false, true, ""},
      {"restore default answered Cancel", 22, "", nullptr, 4, 3, kSame, false, true, ""},
      {"copy TextBrush", 23, "", nullptr, 4, 3, kSame, false, true, ""},
      {"load a missing TextBrush", 25, missing.c_str(), nullptr, 4, 3, kSame, false, false,
       ErrorText::FileNotFound + ("\n" + missing)},
      {"save a TextBrush where no folder is", 26, noFolder.c_str(), nullptr, 4, 3, kSame, false, false,
       ErrorText::FileInUse + ("\n" + noFolder + ": No such file or directory")},
      {"open TextBrush dialog cancelled", 27, "", nullptr, 4, 3, kSame, false, true, ""},
      {"save TextBrush dialog cancelled", 28, "", nullptr, 4, 3, kSame, false, true, ""},
      {"rotate 90", 29, "", nullptr, 3, 4, Pattern(0, 2), true, true, ""},
      {"apply an equal text is disabled", 31, "", nullptr, 4, 3, kSame, false, false, ErrorText::Unexpected},
      {"enlarge", 34, "25", nullptr, 5, 4, kSame, true, true, ""},
      {"shrink", 34, "-25", nullptr, 3, 2, kSame, true, true, ""},
      {"close answered Cancel", 35, "", modified, 4, 3, kSame, true, true, ""},
      {"close answered No", 35, "",
       [](ControllerTest& t) {
         t.Canvas().Modified = true;
         // Used up by the question of this case. No drops the changes, so the command succeeds and
         // the modified flag ends false although nothing was saved.
         t.desktop.Dialogs.Answers.push_back(TModalResult::mrNo);
       },
       4, 3, kSame, false, true, ""},
      {"shade light", 36, "80", nullptr, 4, 3, kDiffers, true, true, ""},
      {"shade dark", 36, "-80", nullptr, 4, 3, kDiffers, true, true, ""},
      {"distort", 37, "30", nullptr, 4, 3, kDiffers, true, true, ""},
      {"unused number", 38, "", nullptr, 4, 3, kSame, false, true, ""},
  };
  for (const CommandCase& c : cases) Check(c);
}

TEST_F(ControllerCommandsTest, SavedFilesAreReadBackByNetpbm) {
  const std::string bmp = folder.File("picture.bmp");
  ASSERT_TRUE(Run(4, bmp));
  // An outside program decodes the file, so an error shared by the program's own reader and writer
  // cannot hide.
  EXPECT_EQ(ParsePpm(RunTool({"bmptopnm", bmp}).out), RgbOf(Canvas().Picture()));
  EXPECT_EQ(Canvas().FileName, bmp);

  // The 6 is the filter chosen in the dialog. It adds the extension PPM to the typed name, which
  // has none.
  desktop.FileDialogs.Answers.push_back({folder.File("copy"), 6});
  ASSERT_TRUE(Run(6));
  EXPECT_EQ(ParsePpm(RunTool({"ppmtoppm"}, ReadWholeFile(folder.File("copy.PPM"))).out), RgbOf(Canvas().Picture()));
}

TEST_F(ControllerCommandsTest, OpenAndTextBrushDialogsKeepBothRequestsInStep) {
  const std::string picture = WriteFixture("chosen.bmp");
  desktop.FileDialogs.Answers.push_back({picture, 0});
  ASSERT_TRUE(Run(5));
  EXPECT_EQ(Canvas().FileName, picture);
  EXPECT_EQ(gui->PictureOpenRequest.FileName, picture);
  // The save request follows although only the open dialog ran, so a later Save As starts from the
  // opened file.
  EXPECT_EQ(gui->PictureSaveRequest.FileName, picture);

  const std::string brush = folder.File("chosen.tbh");
  desktop.FileDialogs.Answers.push_back({brush, 0});
  gui->GetTextBrush().SetDepth(4);
  ASSERT_TRUE(Run(28));
  // Moves away from the saved 4, so that finding 4 again proves that the file was loaded.
  gui->GetTextBrush().SetDepth(9);
  desktop.FileDialogs.Answers.push_back({brush, 0});
  ASSERT_TRUE(Run(27));
  EXPECT_EQ(gui->GetTextBrush().Depth(), 4);
  // The controller and the canvas each have a TextBrush, and loading a file has to reach both.
  EXPECT_EQ(Canvas().TextBrush().Depth(), 4);
  EXPECT_EQ(gui->TextBrushOpenRequest.FileName, brush);
  EXPECT_EQ(gui->TextBrushSaveRequest.FileName, brush);
}

TEST_F(ControllerCommandsTest, TextBrushClipboardAndDefault) {
  gui->GetTextBrush().SetDepth(5);
  ASSERT_TRUE(Run(23));
  // Changed after the copy, so that 5 can only come back from the clipboard.
  gui->GetTextBrush().SetDepth(8);
  ASSERT_TRUE(Run(24));
  EXPECT_EQ(Canvas().TextBrush().Depth(), 5);

  // Without this answer the question counts as cancelled and the brush stays as it is.
  desktop.Dialogs.Answers.push_back(TModalResult::mrYes);
  ASSERT_TRUE(Run(22));
  EXPECT_EQ(gui->GetTextBrush().Depth(), TTextBrushDefaults::Depth);
  EXPECT_EQ(Canvas().TextBrush().Depth(), TTextBrushDefaults::Depth);
  EXPECT_EQ(Questions().back(), "Restore default?");
}

TEST_F(ControllerCommandsTest, NewAndResizeDialogsWriteBackOnlyOnOk) {
  // Queued before Run, because the command blocks in the dialog's modal loop until something
  // closes it.
  WhenModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
  ASSERT_TRUE(Run(32));
  EXPECT_EQ(gui->NewWidth, 450);

  WhenModal([](QWidget* dialog) {
    // The edits are found by position: the first holds the width, the second the height.
    // Reordering them in the dialog breaks these lines.
    dialog->findChildren<QLineEdit*>()[0]->setText("7");
    dialog->findChildren<QLineEdit*>()[1]->setText("8");
    static_cast<QDialog*>(dialog)->accept();
  });
  ASSERT_TRUE(Run(32));
  EXPECT_EQ(gui->NewWidth, 7);
  EXPECT_EQ(gui->NewHeight, 8);
  EXPECT_EQ(Canvas().Picture().Width(), 7);
  EXPECT_EQ(Canvas().Picture().Height(), 8);

  // A size that cannot be made is not kept.
  WhenModal([](QWidget* dialog) {
    // At three bytes a pixel, 65535 x 65535 needs about 12.9 GB, and the command has to refuse it
    // with an error box.
    dialog->findChildren<QLineEdit*>()[0]->setText("65535");
    dialog->findChildren<QLineEdit*>()[1]->setText("65535");
    static_cast<QDialog*>(dialog)->accept();
  });
  desktop.Dialogs.Boxes.clear();
  EXPECT_FALSE(Run(32));
  EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{"Out of memory\n65535 x 65535"});
  // Still the size of the last picture that was made, so the dialog's values are stored only once
  // the new picture exists.
  EXPECT_EQ(gui->NewWidth, 7);
  EXPECT_EQ(gui->NewHeight, 8);

  WhenModal([](QWidget* dialog) {
    // Ticks every box, since the test wants both ResizeFit and ResizeCenter written back.
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) box->setChecked(true);
    dialog->findChildren<QLineEdit*>()[0]->setText("14");
    static_cast<QDialog*>(dialog)->accept();
  });
  ASSERT_TRUE(Run(33));
  EXPECT_TRUE(gui->ResizeFit);
  EXPECT_TRUE(gui->ResizeCenter);
  EXPECT_EQ(Canvas().Picture().Width(), 14);
}

TEST_F(ControllerCommandsTest, TextBrushPropertiesCancelKeepsBothBrushes) {
  Canvas().TextBrush().SetDepth(6);
  WhenModal([this](QWidget*) {
    // Changes the controller's brush while the dialog is open. Cancelling has to bring it back to
    // the canvas's depth of 6, not leave it at 2.
    gui->GetTextBrush().SetDepth(2);
    gui->TextBrushDialog().CancelDialog();
  });
  ASSERT_TRUE(Run(20));
  EXPECT_EQ(Canvas().TextBrush().Depth(), 6);
  EXPECT_EQ(gui->GetTextBrush().Depth(), 6);

  WhenModal([this](QWidget*) {
    // Goes through the dialog's control this time, so that accepting has to carry the typed value
    // to the canvas's brush.
    gui->TextBrushDialog().Controls().DepthBox->setCurrentText("2");
    gui->TextBrushDialog().AcceptDialog();
  });
  ASSERT_TRUE(Run(20));
  EXPECT_EQ(Canvas().TextBrush().Depth(), 2);
}

// Commands 20 and 22 are busy while their dialog or question is open; the New and Resize
// dialogs are not, and Save As is busy from the moment its dialog chose a file.
TEST_F(ControllerCommandsTest, TheBusyStateBeginsBeforeOrAfterTheDialog) {
  // The file has to exist, or Save As would finish without asking to replace it.
  const std::string existing = WriteFixture("there.bmp");
  struct Case {
    const char* name;
    int id;
    bool modalDialog;  // a dialog of its own; otherwise a question
    bool busyWhileOpen;
  };
  const Case cases[] = {
      {"TextBrush properties", 20, true, true},
      {"restore default", 22, false, true},
      {"Save As, at the replace question", 6, false, true},
      {"new picture", 32, true, false},
      {"resize", 33, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int asked = 0;
    // Starts as the opposite of the expected value, so a dialog that never opens cannot pass by
    // chance.
    bool busy = !c.busyWhileOpen;
    const auto look = [&] {
      ++asked;
      busy = gui->Busy();
    };
    if (c.modalDialog) {
      WhenModal([&](QWidget* dialog) {
        look();
        // Closes the dialog again; otherwise Run would not return.
        static_cast<QDialog*>(dialog)->reject();
      });
    } else {
      desktop.Dialogs.WhileOpen = look;
    }
    // Assigned rather than appended, so that an answer left by one case does not reach the next.
    // Only Save As uses it: the unanswered replace question reopens the file dialog, which then
    // finds no answer and is cancelled.
    desktop.FileDialogs.Answers = {{existing, 1}};
    EXPECT_TRUE(Run(c.id));
    // The callback refers to variables of this round and must not outlive them.
    desktop.Dialogs.WhileOpen = nullptr;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(busy, c.busyWhileOpen);
    EXPECT_FALSE(gui->Busy());
  }
}

// The filter chosen, the name typed and the name the file must end up with, both relative to the
// test's folder.
struct SaveAsCase {
  int filterIndex;
  const char* typed;
  const char* saved;
};

TEST_F(ControllerCommandsTest, SaveAsGivesTheNameTheFilterExtension) {
  // The dot in the folder's name must not be taken for the start of an extension: my.pics/photo
  // still gets BMP added.
  ASSERT_TRUE(std::filesystem::create_directory(folder.File("my.pics")));
  // A different extension is replaced, as a.jpeg becomes a.JPG under filter 3. One that already
  // matches stays as typed whatever its case, as with i.Ico.
  const SaveAsCase cases[] = {
      {3, "a.jpeg", "a.JPG"},
      {1, "x.bmp", "x.bmp"},
      {12, "page.html", "page.HTM"},
      {1, "my.pics/photo", "my.pics/photo.BMP"},
      {5, "i.Ico", "i.Ico"},
      // A dialog that hands back an index outside the list saves a bitmap.
      {0, "zero", "zero.BMP"},
      {15, "high", "high.BMP"},
  };
  for (const SaveAsCase& c : cases) {
    SCOPED_TRACE(c.typed);
    desktop.FileDialogs.Answers.push_back({folder.File(c.typed), 0});
    // The 0 in the answer above leaves the request's own filter index in force, so the case sets
    // it here.
    gui->PictureSaveRequest.FilterIndex = c.filterIndex;
    ASSERT_TRUE(Run(6)) << error;
    EXPECT_TRUE(FileFound(folder.File(c.saved)));
    EXPECT_EQ(Canvas().FileName, folder.File(c.saved));
    EXPECT_EQ(gui->PictureOpenRequest.FileName, folder.File(c.saved));
  }
  // Each dialog proposed the name of the document saved before it.
  EXPECT_EQ(desktop.FileDialogs.Requests.back().FileName, "zero");
}

TEST_F(ControllerCommandsTest, SaveAsSetsTheFormatFlagOnlyWhenItSaves) {
  const std::string existing = WriteFixture("old.ico");
  const std::string before = ReadWholeFile(existing);
  // Set after the fixture is written, so that a true value later can only come from saving with
  // filter 4.
  Canvas().Transparent = false;
  // No, then the question closed without an answer, reopen the dialog; then cancel.
  desktop.FileDialogs.Answers = {{existing, 4}, {existing, 4}};
  desktop.Dialogs.Answers = {TModalResult::mrNo, TModalResult::mrNone};
  EXPECT_TRUE(Run(6));
  // Two answered dialogs and a third that finds the list empty, which ends the command as
  // cancelled with a true result.
  EXPECT_EQ(desktop.FileDialogs.Requests.size(), 3u);
  EXPECT_EQ(Questions().size(), 2u);
  EXPECT_EQ(Questions()[0], existing + "\r\nThis file already exists.\r\n\r\nReplace existing file?");
  EXPECT_EQ(desktop.Dialogs.Boxes.front().Buttons, mbYesNo);
  EXPECT_EQ(ReadWholeFile(existing), before);
  // Filter 4 was chosen twice, but nothing was saved, so its flag must not have reached the
  // document.
  EXPECT_FALSE(Canvas().Transparent);
  EXPECT_FALSE(gui->Busy());
  EXPECT_TRUE(ErrorBoxes().empty());

  desktop.FileDialogs.Answers = {{existing, 4}};
  desktop.Dialogs.Answers = {TModalResult::mrYes};
  EXPECT_TRUE(Run(6));
  EXPECT_TRUE(Canvas().Transparent);
  EXPECT_NE(ReadWholeFile(existing), before);

  // A new name, so no replace question comes up. Filter 2 selects the optimised JPEG mode.
  desktop.FileDialogs.Answers = {{folder.File("plain.jpg"), 2}};
  EXPECT_TRUE(Run(6));
  EXPECT_EQ(Canvas().JpegMode, TJpegMode::jmOptimised);
}

TEST_F(ControllerCommandsTest, SaveAsOpensInTheLastFolderWithTheDocumentName) {
  const std::string picture = WriteFixture("holiday.bmp");
  desktop.FileDialogs.Answers.push_back({picture, 0});
  ASSERT_TRUE(Run(5));
  // With no answer queued the dialog is cancelled, which is enough to record what it proposed.
  ASSERT_TRUE(Run(6));
  const TFileDialogRequest& request = desktop.FileDialogs.Requests.back();
  // The dialog gets the bare name, without folder or extension; the controller's own request,
  // checked last, keeps the folder.
  EXPECT_EQ(request.FileName, "holiday");
  EXPECT_EQ(request.Mode, TFileDialogMode::fdSave);
  EXPECT_EQ(gui->PictureSaveRequest.FileName, folder.File("holiday"));
}

// One start of the program: the files on its command line and the picture, TextBrush and error
// boxes they lead to.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> files;
  const char* picture;  // the open picture's file, "" for the untitled one
  int depth;            // of the loaded TextBrush: 7 from a.tbh or x.TBH, 3 the saved one
  bool result;
  std::vector<std::string> errors;  // the error boxes, each the error text and the file's name
};

TEST_F(ControllerCommandsTest, StartUpTakesTheCommandLineInOrder) {
  const std::string saved = SavedBrushFile();
  // Differs from the 3 in the saved file, so the depth tells which file the brush came from.
  gui->GetTextBrush().SetDepth(7);
  ASSERT_TRUE(gui->GetTextBrush().SaveToFile(folder.File("a.tbh")));
  ASSERT_TRUE(gui->GetTextBrush().SaveToFile(folder.File("x.TBH")));
  const std::string b = WriteFixture("b.bmp");
  const std::string c = WriteFixture("c.bmp");
  const std::string a = folder.File("a.tbh");
  const std::string x = folder.File("x.TBH");
  const std::string none = folder.File("none.bmp");
  // Files are taken from left to right and a later picture replaces an earlier one, so b.bmp
  // followed by c.bmp leaves c.bmp open. At the first missing file the rest is dropped, but what
  // was loaded before it stays.
  const CommandLineCase cases[] = {
      {"a.tbh b.bmp c.bmp", {a, b, c}, "c.bmp", 7, true, {}},
      {"x.TBH", {x}, "", 7, true, {}},
      {"b.bmp alone, then the saved TextBrush", {b}, "b.bmp", 3, true, {}},
      {"an empty parameter is skipped", {"", b}, "b.bmp", 3, true, {}},
      {"nothing", {}, "", 3, true, {}},
      // The saved TextBrush is loaded however the list ended, unless one came from it.
      {"a missing first file ends the list", {none, a, b}, "", 3, false, {"File not found\n" + none}},
      {"a missing TextBrush file ends the list",
       {b, folder.File("no.tbh"), c},
       "b.bmp",
       3,
       false,
       {"File not found\n" + folder.File("no.tbh")}},
      {"a TextBrush file before the missing one stays", {a, none}, "", 7, false, {"File not found\n" + none}},
  };
  for (const CommandLineCase& cl : cases) {
    SCOPED_TRACE(cl.name);
    // Destroys the old controller first; assigning the new one directly would have both alive
    // while it is constructed.
    gui = nullptr;
    desktop.Dialogs.Boxes.clear();
    gui = std::make_unique<TGSGUI>();
    gui->SetCommandLine(cl.files);
    // Runs as at start-up, not interactively, with the saved TextBrush as the parameter. The error
    // boxes are expected all the same.
    EXPECT_EQ(gui->RunCommand(30, saved, false, error), cl.result);
    EXPECT_EQ(ExtractName(Canvas().FileName), *cl.picture ? cl.picture : "Untitled.bmp");
    EXPECT_EQ(gui->GetTextBrush().Depth(), cl.depth);
    EXPECT_EQ(ErrorBoxes(), cl.errors);
  }
}

// A starting size, the percentage passed to command 34 and the size that must result.
struct ScaleCase {
  int width;
  int height;
  const char* percent;
  int newWidth;
  int newHeight;
};

TEST_F(ControllerCommandsTest, EnlargeAndShrinkRoundHalvesToEven) {
  // Each side is multiplied by 1 + percent / 100, rounded, and then held between 1 and 65535. With
  // -200 a side of 4 comes to -4 and ends at 1; 60000 with 25 comes to 75000 and ends at 65535.
  const ScaleCase cases[] = {
      {3, 3, "25", 4, 4},          // 3.75
      {1, 1, "-25", 1, 1},         // 0.75, and at least 1
      {2, 2, "25", 2, 2},          // 2.5 to the even 2
      {6, 10, "25", 8, 12},        // 7.5 to 8, 12.5 to 12
      {10, 4, "-25", 8, 3},        // 7.5 to 8, 3
      {4, 4, "-200", 1, 1},        // below 1
      {60000, 1, "25", 65535, 1},  // above the largest side
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.percent);
    // Repainted for each case, so that sizes do not build on the result of the one before.
    PaintPattern(c.width, c.height);
    ASSERT_TRUE(Run(34, c.percent)) << error;
    EXPECT_EQ(Canvas().Picture().Width(), c.newWidth);
    EXPECT_EQ(Canvas().Picture().Height(), c.newHeight);
  }
}
}  // namespace
