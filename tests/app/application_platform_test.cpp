// The program's windows land on the platform that the environment names: nothing below main
// makes a Qt application of its own.
#include <gtest/gtest.h>

#include "common/Oracle.h"

namespace {
TEST(Application, WindowsLandOnThePlatformTheEnvironmentNames) {
  const ToolResult run = RunTool({"/usr/bin/env", "QT_QPA_PLATFORM=minimal", WINDOW_PLATFORM_PROBE});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("platform: minimal\n"), std::string::npos) << run.out << run.err;
}
}  // namespace
