// The desktop shell: only existing local files and folders and http(s) addresses are opened,
// and programs get their arguments as they are, with no command interpreter between.
#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>

#include "common/Oracle.h"

namespace {
TEST(Shell, RefusesEverythingButLocalFilesAndWebAddresses) {
  for (const char* target :
       {"", "file:///etc/hosts", "ftp://example.org/x", "javascript:alert(1)", "mailto:someone@example.org",
        "http:no-host", "/no/such/file.bmp", "-x https://example.org"})
    EXPECT_FALSE(Shell().OpenDocument(target)) << target;
}

// Waits for a detached program to leave its mark.
bool AppearsSoon(const std::string& path) {
  QElapsedTimer waited;
  waited.start();
  while (!std::filesystem::exists(path) && waited.elapsed() < 10000) QCoreApplication::processEvents();
  return std::filesystem::exists(path);
}

TEST(Shell, StartsAProgramWithItsArgumentsInTheWorkingFolder) {
  TempFolder folder;
  const std::string name = "a b;$(echo no) 'c'";
  ASSERT_TRUE(Shell().StartProgram("/usr/bin/touch", {name}, folder.Path()));
  EXPECT_TRUE(AppearsSoon(folder.File(name)));
  EXPECT_FALSE(std::filesystem::exists(folder.File("no")));
}

TEST(Shell, FailsToStartWhatIsNotThere) {
  TempFolder folder;
  EXPECT_FALSE(Shell().StartProgram(folder.File("missing"), {}, ""));
  EXPECT_FALSE(Shell().StartProgram("/usr/bin/touch", {"x"}, folder.File("no-folder")));
  EXPECT_FALSE(Shell().StartProgram("", {}, ""));
}
}  // namespace
