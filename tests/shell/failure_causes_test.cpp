// The user's roads that fail, each to the one error box: the fixed text, the cause on a line
// under it (the file's name, the system's or the library's reason) and the same cause on the
// standard error stream. And the bar resize's failure, which the canvas hands to the
// controller to show.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDialog>
#include <QLineEdit>
#include <filesystem>
#include <functional>

#include "ControllerFixture.h"
#include "engine/SplitBar.h"
#include "platform/ErrorTexts.h"
#include "shell/Commands.h"
#include "support/Paths.h"
#include "support/PrinterProgram.h"

namespace {

// The dispatcher's numbers of the commands, as the menus run them.
constexpr int kNewPicture = CommandNumber(TCommandId::NewPicture);
constexpr int kOpenFile = CommandNumber(TCommandId::OpenFile);
constexpr int kSaveToFile = CommandNumber(TCommandId::SaveToFile);
constexpr int kPrint = CommandNumber(TCommandId::Print);
constexpr int kLoadTextBrush = CommandNumber(TCommandId::LoadTextBrush);
constexpr int kResize = CommandNumber(TCommandId::Resize);

struct FailureCase {
  const char* name;
  int command;
  // The file the command is given, made by the case.
  std::function<std::string(ControllerTest&)> file;
  const char* text;
  // The cause after "NAME: ", or nullptr when the cause is the name alone. A prefix is
  // enough for the library's longer messages.
  const char* reason;
  // The file-size limit of the child the case runs in; 0 runs it in the test itself.
  rlim_t fileSizeLimit = 0;
};

class FailureCausesTest : public ControllerTest {
 protected:
  // Runs the case and checks the box and the standard error stream; empty when they hold,
  // else what differed.
  std::string Failed(const FailureCase& c) {
    const std::string file = c.file(*this);
    desktop.Dialogs.Boxes.clear();
    testing::internal::CaptureStderr();
    const bool done = Run(c.command, file);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    if (done) return "the command succeeded";
    const std::vector<std::string> boxes = ErrorBoxes();
    if (boxes.size() != 1) return "boxes shown: " + std::to_string(boxes.size());
    const std::string cause = c.reason ? file + ": " + c.reason : file;
    const std::string expected = std::string(c.text) + "\n" + cause;
    if (boxes[0].compare(0, expected.size(), expected) != 0) return "box: " + boxes[0];
    if (stderrText.find(std::string(c.text) + ": " + cause) == std::string::npos) return "stderr: " + stderrText;
    return "";
  }
};

// Runs check in a child process under a file-size limit; its answer, or why it has none.
std::string InChildUnderFileSizeLimit(rlim_t limit, const std::function<std::string()>& check) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    ::close(pipeEnds[0]);
    const rlimit fileSize{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    const std::string answer = check();
    const ssize_t written = ::write(pipeEnds[1], answer.data(), answer.size());
    ::_exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string answer;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child did not end normally";
  return answer;
}

TEST_F(FailureCausesTest, EveryFailedRoadShowsItsCauseUnderTheText) {
  const auto named = [](const char* name) { return [name](ControllerTest& t) { return t.folder.File(name); }; };
  const auto withBytes = [](const char* name, std::string bytes) {
    return [name, bytes](ControllerTest& t) {
      const std::string file = t.folder.File(name);
      WriteWholeFile(file, bytes);
      return file;
    };
  };
  // A picture far beyond the file-size limit in every format.
  const auto painted = [](const char* name) {
    return [name](ControllerTest& t) {
      t.PaintPattern(200, 200);
      return t.folder.File(name);
    };
  };
  // Print's causes are the printing program's path or the printing bitmap's.
  const auto printing = [](bool starts) {
    return [starts](ControllerTest& t) {
      const std::string program = DataPath(kToolsFolder) + kPrinterProgramName;
      WriteWholeFile(program, "#!/bin/sh\n");
      ::chmod(program.c_str(), 0755);
      t.desktop.Shell.StartSucceeds = starts;
      if (!starts) return program;
      t.PaintPattern(200, 200);
      return PrinterBitmapPath();
    };
  };
  std::vector<FailureCase> cases = {
      {"open a missing file", kOpenFile, named("missing.bmp"), ErrorText::FileNotFound, nullptr},
      {"open a damaged JPEG", kOpenFile, withBytes("damaged.jpg", "GIF89a and more"), ErrorText::UnknownFormat,
       "Not a JPEG file"},
      {"save into a missing folder", kSaveToFile, named("no/such/folder/picture.bmp"), ErrorText::PathNotFound,
       "No such file or directory"},
      // A picture far beyond the limit; the standard error stream's capture stays within it.
      {"save where the disk is full", kSaveToFile, painted("full.bmp"), ErrorText::OutOfDiskSpace, "File too large",
       4096},
      {"load a TextBrush file that is not one", kLoadTextBrush, withBytes("not.tbh", std::string(1000, 'w')),
       ErrorText::UnknownFormat, nullptr},
      {"a new picture beyond the pixel budget", kNewPicture,
       [](ControllerTest& t) {
         t.gui->SetNewWidth(40000);
         t.gui->SetNewHeight(40000);
         return std::string("40000 x 40000");
       },
       ErrorText::OutOfMemory, nullptr},
      {"a resize beyond the pixel budget", kResize,
       [](ControllerTest&) {
         WhenModal([](QWidget* dialog) {
           dialog->findChildren<QLineEdit*>()[0]->setText("65535");
           dialog->findChildren<QLineEdit*>()[1]->setText("65535");
           static_cast<QDialog*>(dialog)->accept();
         });
         return std::string("65535 x 65535");
       },
       ErrorText::OutOfMemory, nullptr},
      {"print when the printing program does not start", kPrint, printing(false), ErrorText::TaskFailed, nullptr},
      {"print where the disk is full", kPrint, printing(true), ErrorText::OutOfDiskSpace, "File too large", 4096},
  };
  // Every format's writer on a full disk: the system's reason for the failed write.
  for (const char* name : {"full.gsp", "full.xbm", "full.ppm", "full.omi", "full.ico", "full.gif"})
    cases.push_back({name, kSaveToFile, painted(name), ErrorText::OutOfDiskSpace, "File too large", 4096});
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fileSizeLimit == 0)
      EXPECT_EQ(Failed(c), "");
    else
      EXPECT_EQ(InChildUnderFileSizeLimit(c.fileSizeLimit, [&] { return Failed(c); }), "");
  }
  std::filesystem::remove(DataPath(kToolsFolder) + kPrinterProgramName);
}

// The system's permission check: root passes it, so only others can see this failure.
TEST_F(FailureCausesTest, SaveIntoAReadOnlyFolderNamesTheRefusal) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
  const std::string locked = folder.File("locked");
  std::filesystem::create_directory(locked);
  ::chmod(locked.c_str(), 0555);
  const FailureCase c{"read-only folder", kSaveToFile, [&](ControllerTest&) { return locked + "/picture.bmp"; },
                      ErrorText::FileInUse, "Permission denied"};
  EXPECT_EQ(Failed(c), "");
  ::chmod(locked.c_str(), 0755);
}

TEST_F(FailureCausesTest, AFailedBarResizeReachesTheControllersBox) {
  TSplitBar& corner = Canvas().Bar(TGlintscribe::kCornerGrip);
  desktop.Dialogs.Boxes.clear();
  corner.GripMouseDown(0, 0);
  corner.GripMouseMove(20000, 20000);  // beyond the pixel budget
  corner.GripMouseUp();
  EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{std::string(ErrorText::OutOfMemory) + "\n20004 x 20003"});
  EXPECT_EQ(Canvas().Picture().Width(), kWidth);
  EXPECT_FALSE(gui->Busy());
}

}  // namespace
