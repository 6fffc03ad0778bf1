// Every test program runs with a home and data folder of its own below the temporary folder,
// so the data folder that the program finds is never the user's.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/Paths.h"

namespace {
TEST(PrivateHome, TheDataFolderLiesInAFreshTemporaryHome) {
  const std::filesystem::path home = std::getenv("HOME");
  const std::string temporary = std::filesystem::temp_directory_path().string();
  EXPECT_EQ(home.string().rfind(temporary, 0), 0u) << home;
  EXPECT_NE(home, getpwuid(getuid())->pw_dir);
  EXPECT_EQ(std::getenv("XDG_DATA_HOME"), (home / ".local" / "share").string());
  EXPECT_EQ(MakerFolderPath("", false), (home / ".local/share/Corvandelworkshop/").string());
  EXPECT_FALSE(std::filesystem::exists(home / ".local/share/Corvandelworkshop"));
}
}  // namespace
