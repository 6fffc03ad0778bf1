// The file dialog service: the folder each dialog starts in and the name it proposes, the
// filter index carried from run to run, cancel, the fallback from a picture dialog that
// cannot be shown, and the preview pane's pictures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/FifoGuard.h"
#include "common/Oracle.h"
#include "common/PpmPixels.h"
#include "common/ScopedDataFolder.h"
#include "common/ScriptedDesktop.h"
#include "engine/TextBrush.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/FileDialogs.h"
#include "shell/FilePreview.h"
#include "shell/OpenHandler.h"
#include "support/Paths.h"

namespace {

constexpr char kFilter[] = "TextBrushes (*.tbh)|*.tbh|All files (*)|*";
constexpr TColor kRed = RGB(255, 0, 0);

TOpenInfo Request(const std::string& fileName, int filterIndex = 1) {
  TOpenInfo info;
  info.DefaultExt = "tbh";
  info.Filter = kFilter;
  info.FilterIndex = filterIndex;
  info.FileName = fileName;
  return info;
}

// Picture dialogs raise (they cannot be shown); plain ones answer from the queue.
class NoPictureDialogs : public TScriptedFileDialogs {
 public:
  bool Run(const TFileDialogRequest& request, std::string& fileName, int& filterIndex) override {
    // Throwing before the base class is reached means a refused picture request is neither
    // recorded in Requests nor uses up a queued answer.
    if (request.Preview) throw std::runtime_error("no picture dialog");
    return TScriptedFileDialogs::Run(request, fileName, filterIndex);
  }
};

// Members are built in this order and destroyed in reverse, so both folders outlive the desktop,
// and dialogs, a reference into desktop, has to follow it.
class FileDialogService : public testing::Test {
 protected:
  ScopedDataFolder data;
  TempFolder place;
  TScriptedDesktop desktop;
  TScriptedFileDialogs& dialogs = desktop.FileDialogs;
};

TEST_F(FileDialogService, StartsInTheRightFolderAndProposesTheRightName) {
  const std::string existing = place.Path() + "/";
  const std::string gone = place.Path() + "/gone/";
  const std::string dataFolder = DataPath("");
  struct Case {
    const char* what;
    std::string requestFile;
    std::string initialDir;
    std::string folder;
    std::string proposedForSave;
  };
  // The initial folder, when given, decides alone: row four names a missing one and lands in the
  // data folder although the folder of its file exists. Only with no initial folder does the
  // folder of the file count, and then too a missing one gives the data folder.
  const Case cases[] = {
      {"folder of the last file", existing + "cat.tbh", "", existing, "cat.tbh"},
      {"a folder that no longer exists", gone + "cat.tbh", "", dataFolder, "cat.tbh"},
      {"an existing initial folder wins", gone + "cat.tbh", existing, existing, "cat.tbh"},
      {"a missing initial folder", existing + "cat.tbh", gone, dataFolder, "cat.tbh"},
      {"a request naming a folder", existing, "", existing, ""},
      {"an empty request", "", "", dataFolder, ""},
  };
  const TDialogClass classes[] = {TDialogClass::OpenPictureDialog, TDialogClass::SavePictureDialog,
                                  TDialogClass::OpenDialog, TDialogClass::SaveDialog};
  for (const Case& c : cases) {
    for (const TDialogClass dialogClass : classes) {
      const bool save = dialogClass == TDialogClass::SavePictureDialog || dialogClass == TDialogClass::SaveDialog;
      const bool picture =
          dialogClass == TDialogClass::OpenPictureDialog || dialogClass == TDialogClass::SavePictureDialog;
      dialogs.Requests.clear();
      TOpenInfo info = Request(c.requestFile);
      std::string fileName = "left over";
      // No answer is queued, so each run ends as a cancel but still leaves one request to inspect.
      EXPECT_FALSE(OpenHandler()->Execute(info, dialogClass, c.initialDir, fileName));
      ASSERT_EQ(dialogs.Requests.size(), 1u) << c.what;
      const TFileDialogRequest& request = dialogs.Requests[0];
      EXPECT_EQ(request.InitialFolder, c.folder) << c.what << " " << save << picture;
      // An open dialog proposes no name even when the request holds one; a save dialog proposes
      // the name without its folder.
      EXPECT_EQ(request.FileName, save ? c.proposedForSave : "") << c.what << " " << save << picture;
      EXPECT_EQ(request.Mode, save ? TFileDialogMode::fdSave : TFileDialogMode::fdOpen) << c.what;
      EXPECT_EQ(static_cast<bool>(request.Preview), picture) << c.what;
      EXPECT_EQ(info.FileName, c.requestFile) << c.what;
    }
  }
}

TEST_F(FileDialogService, TheChosenFilterIsKeptForTheNextRun) {
  for (const TDialogClass dialogClass : {TDialogClass::OpenPictureDialog, TDialogClass::SaveDialog}) {
    // Both runs share this info: Execute stores the chosen index in it, and the second run starts
    // from there.
    TOpenInfo info = Request("");
    dialogs.Requests.clear();
    // One answer for two runs: the first takes it, the second finds the queue empty and is there
    // only for the request it records.
    dialogs.Answers.push_back({place.File("b.tbh"), 2});
    std::string fileName;
    ASSERT_TRUE(OpenHandler()->Execute(info, dialogClass, "", fileName));
    EXPECT_EQ(fileName, place.File("b.tbh"));
    EXPECT_EQ(info.FilterIndex, 2);
    OpenHandler()->Execute(info, dialogClass, "", fileName);
    ASSERT_EQ(dialogs.Requests.size(), 2u);
    EXPECT_EQ(dialogs.Requests[0].FilterIndex, 1);
    EXPECT_EQ(dialogs.Requests[1].FilterIndex, 2);
  }
}

// The two kinds of dialog differ on cancel: the plain one empties fileName, the picture one leaves
// the proposed name without its folder. Neither keeps the caller's old text, and the filter index
// stays at 2.
TEST_F(FileDialogService, CancelGivesFalseWithTheNameTheDialogHeld) {
  TOpenInfo info = Request(place.File("cat.tbh"), 2);
  std::string fileName = "left over";
  EXPECT_FALSE(OpenHandler()->Execute(info, TDialogClass::SaveDialog, "", fileName));
  EXPECT_EQ(fileName, "");
  EXPECT_FALSE(OpenHandler()->Execute(info, TDialogClass::SavePictureDialog, "", fileName));
  EXPECT_EQ(fileName, "cat.tbh");
  EXPECT_EQ(info.FilterIndex, 2);
}

TEST_F(FileDialogService, APictureDialogThatCannotBeShownFallsBackToThePlainOne) {
  NoPictureDialogs fallback;
  SetFileDialogs(&fallback);
  for (const bool open : {true, false}) {
    fallback.Requests.clear();
    fallback.Answers.push_back({place.File("c.tbh"), 0});
    TOpenInfo info = Request(place.File("a.tbh"));
    std::string fileName;
    const TDialogClass dialogClass = open ? TDialogClass::OpenPictureDialog : TDialogClass::SavePictureDialog;
    EXPECT_TRUE(OpenHandler()->Execute(info, dialogClass, "", fileName)) << open;
    EXPECT_EQ(fileName, place.File("c.tbh")) << open;
    // One request, and without a preview: the picture attempt threw before it could be recorded,
    // so this is the plain dialog's.
    ASSERT_EQ(fallback.Requests.size(), 1u) << open;
    EXPECT_EQ(fallback.Requests[0].Mode, open ? TFileDialogMode::fdOpen : TFileDialogMode::fdSave);
    EXPECT_FALSE(fallback.Requests[0].Preview);
  }
  // SetFileDialogs was given the address of a local, so the fixture's dialogs go back in while
  // fallback still exists.
  SetFileDialogs(&dialogs);
}

// Whether some pixel is within a few steps of the colour in every channel.
bool HasColourNear(const TBitmap& bitmap, TColor colour) {
  const RgbPicture rgb = RgbOf(bitmap);
  // Red sits in the lowest byte, so kRed splits into 255, 0, 0, the order in which the picture's
  // bytes are compared.
  const int wanted[3] = {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
  for (size_t i = 0; i + 3 <= rgb.rgb.size(); i += 3) {
    bool near = true;
    // Without the cast a byte of 255 would read as -1 where char is signed and miss a wanted 255
    // by 256. With it, 251 to 255 pass for 255.
    for (int c = 0; c < 3; ++c) near = near && std::abs(static_cast<unsigned char>(rgb.rgb[i + c]) - wanted[c]) <= 4;
    if (near) return true;
  }
  return false;
}

TEST(FilePreview, ShowsATextBrushFileInItsOwnColours) {
  TempFolder folder;
  TTextBrush brush;
  brush.SetColors(kRed, kRed);
  // The upper-case extension checks that a brush file is recognised whatever the case of its
  // ending.
  ASSERT_TRUE(brush.SaveToFile(folder.File("red.TBH")));
  TBitmap preview;
  ASSERT_TRUE(DrawFilePreview(folder.File("red.TBH"), preview));
  EXPECT_GT(preview.Width(), 0);
  EXPECT_TRUE(HasColourNear(preview, kRed));
}

TEST(FilePreview, ShowsPicturesOfRegisteredFormatsAndNothingElse) {
  TempFolder folder;
  TBitmap picture(4, 2);
  picture.Canvas().SetPixel(1, 1, RGB(0, 0, 255));
  picture.SaveToFile(folder.File("p.bmp"));
  TBitmap preview;
  ASSERT_TRUE(DrawFilePreview(folder.File("p.bmp"), preview));
  // Exact equality, not nearness as for the brush: the small picture must come back pixel for
  // pixel.
  EXPECT_EQ(RgbOf(preview), RgbOf(picture));

  WriteWholeFile(folder.File("broken.bmp"), "BM not a picture");
  WriteWholeFile(folder.File("notes.xyz"), "text");
  // Three separate reasons to refuse: a known ending with unusable content, an ending with no
  // reader, and a file that was never created.
  for (const char* name : {"broken.bmp", "notes.xyz", "missing.tbh"}) {
    TBitmap none;
    EXPECT_FALSE(DrawFilePreview(folder.File(name), none)) << name;
  }
}

// A pipe or an empty file is never read: either could be a special file that blocks the
// dialog for ever.
TEST(FilePreview, ReadsOnlyRegularFilesWithSomethingInThem) {
  TempFolder folder;
  // One name for each route, brush and picture, since both have to turn the pipe away before
  // reading it.
  for (const char* name : {"pipe.tbh", "pipe.bmp"}) {
    FifoGuard pipe(folder.File(name));
    EXPECT_TRUE(pipe.RunsWithoutReading([&] {
      TBitmap none;
      EXPECT_FALSE(DrawFilePreview(folder.File(name), none)) << name;
    })) << name;
  }
  WriteWholeFile(folder.File("empty.tbh"), "");
  TBitmap none;
  EXPECT_FALSE(DrawFilePreview(folder.File("empty.tbh"), none));
}

}  // namespace
