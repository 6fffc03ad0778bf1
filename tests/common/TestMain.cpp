// The main of every test program: a fresh home and data folder of its own, so that no test can
// touch the user's, then an offscreen Qt application, then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/ImageReaderLimits.h"

namespace {
constexpr const char* kOwnHome = "GLINTSCRIBE_TEST_HOME";

// HOME and XDG_DATA_HOME point into a new temporary folder until the program ends (also when
// a test ends it through exit); the folder goes with them. A process that the tests start
// again (a death test's child) finds the folder named in its environment and keeps to it.
class TPrivateHome {
 public:
  TPrivateHome() {
    if (const char* inherited = std::getenv(kOwnHome); inherited && std::filesystem::is_directory(inherited)) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "glintscribe-home-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary home");
    path_ = pattern;
    const std::filesystem::path data = path_ / ".local" / "share";
    std::filesystem::create_directories(data);
    setenv(kOwnHome, path_.c_str(), 1);
    setenv("HOME", path_.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
  }
  ~TPrivateHome() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::filesystem::path path_;
};
}  // namespace

int main(int argc, char** argv) {
  static const TPrivateHome home;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  SetImageReaderLimits();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
