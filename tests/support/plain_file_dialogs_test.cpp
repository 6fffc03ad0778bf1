// The plain Open and Save As dialogs: what they ask the desktop's dialog, and what reaches
// the caller after a choice, a cancel or a dialog that cannot be shown.
#include <gtest/gtest.h>

#include "common/ScriptedDesktop.h"
#include "support/PlainFileDialogs.h"

namespace {

// Each filter is a label and a pattern, divided by bars. The filter index counts from 1, so 1 is
// the OMI entry and 2 the bitmaps.
constexpr char kFilter[] = "OMI files (*.omi)|*.omi|Bitmaps (*.bmp)|*.bmp";

class PlainFileDialogs : public testing::Test {
 protected:
  TScriptedDesktop desktop;
  // Refers into desktop, which therefore has to be declared first.
  TScriptedFileDialogs& dialogs = desktop.FileDialogs;
};

TEST_F(PlainFileDialogs, SaveAsStartsInTheFolderOfTheFileAndProposesItsName) {
  std::string fileName = "/pictures/cat.omi";
  int filterIndex = 1;
  dialogs.Answers.push_back({"/pictures/dog.bmp", 2});
  // The folder argument is empty, so the starting folder is taken from fileName, which is split
  // into /pictures/ and cat.omi for the request.
  ASSERT_TRUE(SaveFileDialog("omi", kFilter, "", filterIndex, fileName, true));
  EXPECT_EQ(fileName, "/pictures/dog.bmp");
  EXPECT_EQ(filterIndex, 2);
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  const TFileDialogRequest& request = dialogs.Requests[0];
  EXPECT_EQ(request.Mode, TFileDialogMode::fdSave);
  EXPECT_EQ(request.Title, "Save As");
  EXPECT_EQ(request.InitialFolder, "/pictures/");
  EXPECT_EQ(request.FileName, "cat.omi");
  EXPECT_EQ(request.Filter, kFilter);
  EXPECT_EQ(request.FilterIndex, 1);
  EXPECT_EQ(request.DefaultExt, "omi");
  EXPECT_TRUE(request.OverwritePrompt);
  EXPECT_FALSE(request.FileMustExist);
  EXPECT_FALSE(request.Preview);
}

TEST_F(PlainFileDialogs, OpenStartsWithAnEmptyNameInTheGivenFolder) {
  std::string fileName = "/pictures/cat.omi";
  int filterIndex = 2;
  // The answer's filter index of 0 stands for no filter reported, so the caller's index must stay
  // at 2.
  dialogs.Answers.push_back({"/elsewhere/bird.bmp", 0});
  // A given folder wins over the one in fileName, and the old name is not proposed.
  ASSERT_TRUE(OpenFileDialog("", kFilter, "/elsewhere/", filterIndex, fileName));
  EXPECT_EQ(fileName, "/elsewhere/bird.bmp");
  EXPECT_EQ(filterIndex, 2);
  const TFileDialogRequest& request = dialogs.Requests.at(0);
  EXPECT_EQ(request.Mode, TFileDialogMode::fdOpen);
  EXPECT_EQ(request.Title, "Open");
  EXPECT_EQ(request.InitialFolder, "/elsewhere/");
  EXPECT_EQ(request.FileName, "");
  EXPECT_TRUE(request.FileMustExist);
  EXPECT_TRUE(request.PathMustExist);
  EXPECT_FALSE(request.OverwritePrompt);
}

TEST_F(PlainFileDialogs, CancelFailureAndUnknownModeLeaveNameAndIndexAsTheyWere) {
  struct Case {
    const char* what;
    int mode;
    bool raise;
  };
  // No answer is queued for any row, so a dialog that does run is cancelled; the third row throws
  // instead.
  const Case cases[] = {{"open cancelled", kOpenDialog, false},
                        {"save cancelled", kSaveAsDialog, false},
                        {"dialog cannot be shown", kOpenDialog, true},
                        {"unknown mode", 2, false}};
  for (const Case& c : cases) {
    dialogs.RaiseOnRun = c.raise;
    std::string fileName = "/pictures/cat.omi";
    int filterIndex = 2;
    // The fixture is shared by all rows and its requests pile up, so the count before the call is
    // needed to tell whether this row asked anything.
    const size_t asked = dialogs.Requests.size();
    EXPECT_FALSE(RunFileDialog("", kFilter, "", "Title", filterIndex, fileName, c.mode, false)) << c.what;
    EXPECT_EQ(fileName, "/pictures/cat.omi") << c.what;
    EXPECT_EQ(filterIndex, 2) << c.what;
    // An unknown mode has to be refused before any dialog is shown.
    if (c.mode == 2) {
      EXPECT_EQ(dialogs.Requests.size(), asked) << c.what;
    }
  }
}

}  // namespace
