// ShellOpen's choice between opening, starting and refusing, a program started for real with
// arguments that hold blanks, the product-family folder and the four web pages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "common/Oracle.h"
#include "common/ScopedDataFolder.h"
#include "common/ScriptedDesktop.h"
#include "support/Paths.h"
#include "support/ShellCalls.h"
#include "support/WebPages.h"

namespace {

// A shell script that writes each of its arguments on a line of its own to output.
std::string WriteArgumentScript(const TempFolder& folder, const std::string& name, const std::string& output) {
  // The output path goes into the script between single quotes, so blanks in it are fine but a
  // single quote would end it early. "$@" in double quotes keeps each argument whole, and an empty
  // argument still gives an empty line.
  const std::string script = folder.File(name);
  WriteWholeFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + output + "'\n");
  // The system runs a script directly only if its execute bit is set.
  chmod(script.c_str(), 0755);
  return script;
}

// What the started program wrote, once it has written it; "" after ten seconds.
std::string AwaitFile(const std::string& path) {
  // At most 200 waits of 50 ms, which is ten seconds; the loop ends as soon as the file is there.
  for (int i = 0; i < 200 && !FileFound(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The script's shell creates the file before it writes the first line to it, so a file just
  // found may still be empty. This pause leaves time for the writing.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return FileFound(path) ? ReadWholeFile(path) : "";
}

// Each target runs against a new scripted desktop, so the counts belong to that target alone. A
// refusal shows as false from ShellOpen with nothing opened and nothing started.
TEST(ShellOpen, OpensStartsOrRefusesByWhatTheTargetIs) {
  TempFolder folder;
  const std::string document = folder.File("notes.txt");
  WriteWholeFile(document, "x");
  const std::string program = WriteArgumentScript(folder, "tool.sh", folder.File("out"));
  struct Case {
    std::string target;
    bool opened;
    bool started;
  };
  // The web scheme counts in capitals too, while file:, javascript: and mailto: are refused, as is
  // the empty target.
  const Case cases[] = {
      {folder.Path() + "/", true, false},
      {document, true, false},
      {program, false, true},
      {"https://example.org/a?b=c", true, false},
      {"HTTP://example.org/", true, false},
      {"file:///etc/passwd", false, false},
      {"javascript:alert(1)", false, false},
      {"mailto:someone@example.org", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    TScriptedDesktop desktop;
    EXPECT_EQ(ShellOpen(c.target, {"a"}), c.opened || c.started) << c.target;
    EXPECT_EQ(desktop.Shell.Opened.size(), c.opened ? 1u : 0u) << c.target;
    EXPECT_EQ(desktop.Shell.Started.size(), c.started ? 1u : 0u) << c.target;
  }
}

TEST(ShellOpen, StartsAProgramInItsOwnFolderWithItsArgumentsAsTheyAre) {
  TempFolder folder;
  const std::string program = WriteArgumentScript(folder, "tool.sh", folder.File("out"));
  TScriptedDesktop desktop;
  ASSERT_TRUE(ShellOpen(program, {"\"quoted\"", "two words", ""}));
  // Stops the test here if nothing was started, since the lines below read the first entry.
  ASSERT_EQ(desktop.Shell.Started.size(), 1u);
  EXPECT_EQ(desktop.Shell.Started[0].Program, program);
  EXPECT_EQ(desktop.Shell.Started[0].Arguments, (std::vector<std::string>{"\"quoted\"", "two words", ""}));
  EXPECT_EQ(desktop.Shell.Started[0].WorkingFolder, folder.Path() + "/");
}

// The two calls need both switches: the script fails on the way through starting, the folder on
// the way through opening.
TEST(ShellOpen, AFailedStartIsReported) {
  TempFolder folder;
  const std::string program = WriteArgumentScript(folder, "tool.sh", folder.File("out"));
  TScriptedDesktop desktop;
  desktop.Shell.StartSucceeds = false;
  desktop.Shell.OpenSucceeds = false;
  EXPECT_FALSE(ShellOpen(program));
  EXPECT_FALSE(ShellOpen(folder.Path()));
}

// No scripted desktop stands in here, so the script really runs. If a shell read the arguments
// again on the way, the semicolon would split off a touch command and $HOME would be replaced by a
// folder.
TEST(ShellOpen, TheDesktopShellHandsArgumentsWithBlanksAndQuotesOverWhole) {
  TempFolder folder;
  const std::string output = folder.File("arguments");
  const std::string program = WriteArgumentScript(folder, "tool with blank.sh", output);
  ASSERT_TRUE(ShellOpen(program, {"/tmp/my pictures/cat.bmp", "say \"cheese\"; touch injected", "$HOME"}));
  EXPECT_EQ(AwaitFile(output), "/tmp/my pictures/cat.bmp\nsay \"cheese\"; touch injected\n$HOME\n");
  // Checked after the output has arrived, because before that the absence of the file would prove
  // nothing.
  EXPECT_FALSE(FileFound(folder.File("injected")));
}

TEST(ToolsFolder, IsCreatedOnFirstUseAndOpened) {
  ScopedDataFolder data;
  TScriptedDesktop desktop;
  OpenToolsFolder();
  const std::string tools = DataPath("") + "Pictorwares/";
  EXPECT_TRUE(FolderExists(tools));
  // Comparing the whole list also shows that the folder was opened once and nothing else was.
  EXPECT_EQ(desktop.Shell.Opened, std::vector<std::string>{tools});
}

TEST(WebPages, OpenTheirAddressesOrSayThatThereIsNone) {
  struct Case {
    const char* what;
    TWebAddresses addresses;
    void (*open)();
    std::string opened;  // empty: an error box instead
  };
  // Only two addresses are filled in: one web address, to which the page adds "gs.html", and one
  // with an ftp scheme, which must end in an error box.
  TWebAddresses configured;
  configured.ProductHomepage = "https://example.org/";
  configured.MakerSite = "ftp://example.org/";
  const Case cases[] = {
      {"free software by default", {}, OpenFreeSoftwareSite, "https://www.gnu.org/philosophy/free-sw.html"},
      {"search by default", {}, OpenSearchEngineSite, "https://duckduckgo.com/"},
      {"no home page by default", {}, OpenProductHomepage, ""},
      {"no maker site by default", {}, OpenMakerSite, ""},
      {"home page with its ending", configured, OpenProductHomepage, "https://example.org/gs.html"},
      {"not a web address", configured, OpenMakerSite, ""},
  };
  for (const Case& c : cases) {
    TScriptedDesktop desktop;
    // The page functions take no arguments, so the addresses have to be set before the call.
    SetWebAddresses(c.addresses);
    c.open();
    if (c.opened.empty()) {
      EXPECT_TRUE(desktop.Shell.Opened.empty()) << c.what;
      ASSERT_EQ(desktop.Dialogs.Boxes.size(), 1u) << c.what;
      EXPECT_EQ(desktop.Dialogs.Boxes[0].Icon, TMsgIcon::miError) << c.what;
    } else {
      EXPECT_EQ(desktop.Shell.Opened, std::vector<std::string>{c.opened}) << c.what;
      EXPECT_TRUE(desktop.Dialogs.Boxes.empty()) << c.what;
    }
  }
  // The addresses outlive this test; setting the defaults again keeps example.org out of later
  // ones.
  SetWebAddresses({});
}

}  // namespace
