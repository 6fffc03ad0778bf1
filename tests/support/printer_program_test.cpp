// Printing through the printing program: where the program is looked for, what is written and
// what the program is started with, and the failures that stop a print.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/Oracle.h"
#include "common/ScopedDataFolder.h"
#include "common/ScriptedDesktop.h"
#include "platform/Bitmap.h"
#include "platform/ErrorTexts.h"
#include "support/Paths.h"
#include "support/PrinterProgram.h"

namespace {

class Printing : public testing::Test {
 protected:
  Printing() : picture(5, 3) {}

  // A printing program in the product-family folder.
  std::string PlaceProgram() {
    // The file only needs to exist and be executable: the scripted shell records what would be
    // started and does not run it.
    const std::string program = DataPath(kToolsFolder) + kPrinterProgramName;
    WriteWholeFile(program, "#!/bin/sh\n");
    chmod(program.c_str(), 0755);
    return program;
  }

  ScopedDataFolder data;
  TScriptedDesktop desktop;
  TScriptedShell& shell = desktop.Shell;
  TBitmap picture;
};

TEST_F(Printing, WithoutAProgramFailsWithFileNotFoundAndWritesNothing) {
  EXPECT_FALSE(PrinterProgramExists());
  std::string errorText;
  EXPECT_FALSE(PrintWithPrinterProgram(&picture, "cat.bmp", errorText));
  EXPECT_EQ(errorText, ErrorText::FileNotFound);
  EXPECT_FALSE(FileFound(PrinterBitmapPath()));
  // The program is looked for before anything is written or started, so a failure here leaves no
  // bitmap behind.
  EXPECT_TRUE(shell.Started.empty());
}

TEST_F(Printing, AProgramThatMayNotRunIsNotTaken) {
  const std::string program = PlaceProgram();
  // Without an execute bit the file is passed over as if it were not there, even though it lies in
  // the right folder.
  chmod(program.c_str(), 0644);
  EXPECT_NE(PrinterProgramPath(), program);
  EXPECT_FALSE(PrinterProgramExists());
}

TEST_F(Printing, StartsTheProgramWithTheBitmapAndTheNameWhole) {
  const std::string program = PlaceProgram();
  EXPECT_EQ(PrinterProgramPath(), program);
  std::string errorText;
  // The name holds spaces and quotes on purpose. It must arrive as one argument, unchanged,
  // because the arguments are handed over as a list and not as a command line that would need
  // quoting.
  ASSERT_TRUE(PrintWithPrinterProgram(&picture, "my \"best\" cat.bmp", errorText));
  const std::string bitmapPath = DataPath("System\\Critical\\Temp\\") + "plattenmaster.bmp";
  EXPECT_EQ(PrinterBitmapPath(), bitmapPath);
  ASSERT_EQ(shell.Started.size(), 1u);
  EXPECT_EQ(shell.Started[0].Program, program);
  EXPECT_EQ(shell.Started[0].Arguments, (std::vector<std::string>{bitmapPath, "my \"best\" cat.bmp"}));
  EXPECT_EQ(shell.Started[0].WorkingFolder, DataPath(kToolsFolder));
  // An outside program reads the written file, so the check does not rest on the bitmap code that
  // wrote it; 5 by 3 is the size set by the fixture.
  const ToolResult identify = RunTool({"/usr/bin/identify", "-format", "%m %w %h", bitmapPath});
  EXPECT_EQ(identify.out, "BMP3 5 3");
}

TEST_F(Printing, FailuresAfterTheProgramWasFound) {
  PlaceProgram();
  std::string errorText;
  // Without a picture the print stops before the bitmap is written, with an error different from
  // that of a missing program.
  EXPECT_FALSE(PrintWithPrinterProgram(nullptr, "cat.bmp", errorText));
  EXPECT_EQ(errorText, ErrorText::UnknownFormat);
  EXPECT_FALSE(FileFound(PrinterBitmapPath()));

  // From here on the bitmap can be written but the start is refused, which must reach the caller
  // as a failed print.
  shell.StartSucceeds = false;
  EXPECT_FALSE(PrintWithPrinterProgram(&picture, "cat.bmp", errorText));
  EXPECT_EQ(errorText, ErrorText::TaskFailed);
}

}  // namespace
