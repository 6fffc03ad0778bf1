// The shell calls: documents and addresses opened and never run, failures shown with their
// cause, a program started for real with arguments that hold blanks, the product-family
// folder and the four web pages.
#include <gtest/gtest.h>

#include <QTest>

#include "common/ArgumentScript.h"
#include "common/Oracle.h"
#include "common/ScopedDataFolder.h"
#include "common/ScopedEnv.h"
#include "common/ScriptedDesktop.h"
#include "support/Language.h"
#include "support/Paths.h"
#include "support/ShellCalls.h"
#include "support/WebPages.h"

namespace {

// Only the two programs the program starts on purpose are run; a document is opened
// whatever its bits, and an address is an address.
TEST(ShellCalls, DocumentsAndAddressesAreOpenedNeverRun) {
  TempFolder folder;
  const std::string page = WriteArgumentScript(folder, "page.html", folder.File("out"));
  struct Case {
    std::string target;
    bool (*open)(const std::string&);
    bool opened;
  };
  const Case cases[] = {
      {folder.Path() + "/", ShellOpenDocument, true},
      {page, ShellOpenDocument, true},
      {"https://example.org/a?b=c", ShellOpenWebAddress, true},
      {"HTTP://example.org/", ShellOpenWebAddress, true},
      {"", ShellOpenDocument, false},
      {"", ShellOpenWebAddress, false},
  };
  for (const Case& c : cases) {
    TScriptedDesktop desktop;
    EXPECT_EQ(c.open(c.target), c.opened) << c.target;
    EXPECT_EQ(desktop.Shell.Opened, c.opened ? std::vector<std::string>{c.target} : std::vector<std::string>{})
        << c.target;
    EXPECT_TRUE(desktop.Shell.Started.empty()) << c.target;
    EXPECT_EQ(desktop.Dialogs.Boxes.size(), c.opened ? 0u : 1u) << c.target;
  }
}

TEST(ShellCalls, AFailedOpenShowsTaskFailedWithTheCauseBeneath) {
  for (bool (*open)(const std::string&) : {ShellOpenDocument, ShellOpenWebAddress}) {
    TScriptedDesktop desktop;
    desktop.Shell.OpenSucceeds = false;
    EXPECT_FALSE(open("https://example.org/"));
    ASSERT_EQ(desktop.Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(desktop.Dialogs.Boxes[0].Text, "Task failed\nthe scripted opener failed");
    EXPECT_EQ(desktop.Dialogs.Boxes[0].Icon, TMsgIcon::miError);
  }
}

// The cause's sentence is the program's own and is translated; its detail after ": " (here the
// address) is shown as it stands.
TEST(ShellCalls, TheCausesSentenceIsTranslatedAndItsDetailKept) {
  TScriptedDesktop desktop;
  desktop.Shell.OpenSucceeds = false;
  desktop.Shell.OpenFailureCause = "Not an http or https address: http://x/a b";
  TLiteLanguage* language = Language();
  ASSERT_NE(language, nullptr);
  ASSERT_GE(language->AddTranslation("Not an http or https address", "Keine http- oder https-Adresse"), 0);
  ASSERT_GE(language->AddTranslation("Task failed", "Aufgabe gescheitert"), 0);
  EXPECT_FALSE(ShellOpenWebAddress("https://example.org/"));
  language->Reset();
  ASSERT_EQ(desktop.Dialogs.Boxes.size(), 1u);
  EXPECT_EQ(desktop.Dialogs.Boxes[0].Text, "Aufgabe gescheitert\nKeine http- oder https-Adresse: http://x/a b");
}

// The desktop's own shell with no opener on the program path: the user is told.
TEST(ShellCalls, WithoutAnOpenerOnThePathTheUserIsTold) {
  TempFolder folder;
  const ScopedEnv noOpener("PATH", folder.Path().c_str());
  TScriptedDialogs dialogs;
  SetDialogs(&dialogs);
  EXPECT_FALSE(ShellOpenDocument(folder.Path()));
  EXPECT_FALSE(ShellOpenWebAddress("https://example.org/"));
  SetDialogs(nullptr);
  ASSERT_EQ(dialogs.Boxes.size(), 2u);
  for (const TMessageRequest& box : dialogs.Boxes) {
    EXPECT_TRUE(box.Text.starts_with("Task failed\n")) << box.Text;
    EXPECT_NE(box.Text.find("xdg-open"), std::string::npos) << box.Text;
  }
}

// An address refused by the desktop's shell names itself in the cause, and why it was refused,
// but neither the box nor the error stream shows its password, whatever characters it holds.
TEST(ShellCalls, AFailedAddressIsShownWithoutItsPassword) {
  const struct {
    const char* address;
    const char* cause;
  } cases[] = {
      {"https://user:secret@example.org:99999/",
       "Not a valid web address: https://user@example.org:99999/ (Invalid port or port number out of range)"},
      {"https://leo:secret#x@host.invalid/",
       "Not a valid web address: https://leo@host.invalid/ (Invalid port or port number out of range)"},
      {"https://leo:sec?ret@host.invalid/",
       "Not a valid web address: https://leo@host.invalid/ "
       "(Invalid port or port number out of range)"},
      {"https://leo:sec/ret@host.invalid/",
       "Not a valid web address: https://leo@host.invalid/ "
       "(Invalid port or port number out of range)"},
      {"https://user:secret@ho^st/",
       "Not a valid web address: https://user@ho^st/ "
       "(Invalid hostname (contains invalid characters))"},
      {"ftp://user:secret@example.org/", "Not an http or https address: ftp://user@example.org/"},
      {"http:no-host", "Not a valid web address: http:no-host (no host name)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    TScriptedDialogs dialogs;
    SetDialogs(&dialogs);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ShellOpenWebAddress(c.address));
    const std::string errors = testing::internal::GetCapturedStderr();
    SetDialogs(nullptr);
    ASSERT_EQ(dialogs.Boxes.size(), 1u);
    EXPECT_EQ(dialogs.Boxes[0].Text, std::string("Task failed\n") + c.cause);
    EXPECT_NE(errors.find(c.cause), std::string::npos) << errors;
    EXPECT_EQ(errors.find("secret"), std::string::npos) << errors;
  }
}

TEST(ShellCalls, AProgramThatCannotStartIsToldWithItsCause) {
  TScriptedDesktop desktop;
  desktop.Shell.StartSucceeds = false;
  std::string cause;
  EXPECT_FALSE(ShellStartProgram("/bin/tool", {"a"}, cause));
  EXPECT_EQ(cause, desktop.Shell.StartFailureCause);
  SetShell(nullptr);  // the desktop's own shell, for a program that is not there
  TempFolder folder;
  const std::string missing = folder.File("gone");
  EXPECT_FALSE(ShellStartProgram(missing, {}, cause));
  EXPECT_TRUE(cause.starts_with("The program did not start: " + missing + " (")) << cause;
  EXPECT_NE(cause.find("No such file or directory"), std::string::npos) << cause;
  TellShellFailure(cause);
  ASSERT_EQ(desktop.Dialogs.Boxes.size(), 1u);
  EXPECT_EQ(desktop.Dialogs.Boxes[0].Text, "Task failed\n" + cause);
}

// The desktop's own shell with an opener that starts, is not waited for, and fails after the
// call has returned: the same box comes from the event loop.
TEST(ShellCalls, AnOpenerThatFailsLaterIsToldFromTheEventLoop) {
  TempFolder bin;
  TempFolder folder;
  WriteHeldScript(bin, "xdg-open", folder.File("arguments"), folder.File("release"), "exit 4");
  const ScopedEnv fakeOpener("PATH", bin.Path().c_str());
  TScriptedDialogs dialogs;
  SetDialogs(&dialogs);
  EXPECT_TRUE(ShellOpenWebAddress("https://example.org/"));
  EXPECT_TRUE(dialogs.Boxes.empty());
  EXPECT_EQ(AwaitFile(folder.File("arguments")), "https://example.org/\n");
  WriteWholeFile(folder.File("release"), "");
  const bool told = QTest::qWaitFor([&] { return !dialogs.Boxes.empty(); }, 60000);
  SetDialogs(nullptr);
  ASSERT_TRUE(told);
  ASSERT_EQ(dialogs.Boxes.size(), 1u);
  EXPECT_EQ(dialogs.Boxes[0].Text, "Task failed\nxdg-open could not open it (exit code 4)");
  EXPECT_EQ(dialogs.Boxes[0].Icon, TMsgIcon::miError);
}

TEST(ShellCalls, StartsAProgramInItsOwnFolderWithItsArgumentsAsTheyAre) {
  TempFolder folder;
  const std::string program = WriteArgumentScript(folder, "tool.sh", folder.File("out"));
  TScriptedDesktop desktop;
  ASSERT_TRUE(ShellStartProgram(program, {"\"quoted\"", "two words", ""}));
  ASSERT_EQ(desktop.Shell.Started.size(), 1u);
  EXPECT_EQ(desktop.Shell.Started[0].Program, program);
  EXPECT_EQ(desktop.Shell.Started[0].Arguments, (std::vector<std::string>{"\"quoted\"", "two words", ""}));
  EXPECT_EQ(desktop.Shell.Started[0].WorkingFolder, folder.Path() + "/");
  EXPECT_TRUE(desktop.Shell.Opened.empty());
  desktop.Shell.StartSucceeds = false;
  EXPECT_FALSE(ShellStartProgram(program));
  EXPECT_FALSE(ShellStartProgram(""));
}

TEST(ShellCalls, TheDesktopShellHandsArgumentsWithBlanksAndQuotesOverWhole) {
  TempFolder folder;
  const std::string output = folder.File("arguments");
  const std::string program = WriteArgumentScript(folder, "tool with blank.sh", output);
  ASSERT_TRUE(ShellStartProgram(program, {"/tmp/my pictures/cat.bmp", "say \"cheese\"; touch injected", "$HOME"}));
  EXPECT_EQ(AwaitFile(output), "/tmp/my pictures/cat.bmp\nsay \"cheese\"; touch injected\n$HOME\n");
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
  TScriptedDesktop desktop;
  desktop.Shell.OpenSucceeds = false;
  OpenSearchEngineSite();
  ASSERT_EQ(desktop.Dialogs.Boxes.size(), 1u) << "a page the desktop cannot open";
  EXPECT_EQ(desktop.Dialogs.Boxes[0].Text, "Task failed\nthe scripted opener failed");
  SetWebAddresses({});
}

}  // namespace
