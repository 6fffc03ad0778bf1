// The desktop shell: documents and http(s) addresses go to the desktop's opener as one
// argument each, an address is never looked up as a file, a missing or failing opener is
// reported with its cause, and programs get their arguments as they are, with no command
// interpreter between.
#include "platform/Shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <filesystem>

#include "common/ArgumentScript.h"
#include "common/Oracle.h"
#include "common/ScopedEnv.h"
#include "platform/AddressPasswords.h"

namespace {

// A fake xdg-open, alone on the program path, that records its arguments in Arguments() and
// ends with exitCode, or, held, waits for Release() and then runs the shell line ending; the
// working folder is the test's folder while it lives. Late failures are collected in Late.
class FakeOpener {
 public:
  explicit FakeOpener(int exitCode = 0) : path_("PATH", bin_.Path().c_str()) {
    WriteArgumentScript(bin_, "xdg-open", folder_.File("arguments"), exitCode);
    Enter();
  }
  struct THeld {
    std::string Ending;
  };
  explicit FakeOpener(const THeld& held) : path_("PATH", bin_.Path().c_str()) {
    WriteHeldScript(bin_, "xdg-open", folder_.File("arguments"), folder_.File("release"), held.Ending);
    Enter();
  }
  ~FakeOpener() {
    Release();
    AwaitWatchesGone();
    std::filesystem::current_path(oldFolder_);
  }
  const TempFolder& Folder() const { return folder_; }
  bool Ran() const { return std::filesystem::exists(folder_.File("arguments")); }
  std::string Arguments() const { return AwaitFile(folder_.File("arguments")); }
  void Release() const { WriteWholeFile(folder_.File("release"), ""); }
  TLateOpenFailure Tell() {
    return [this](const std::string& cause) { Late.push_back(cause); };
  }
  // Until every opener started has ended and been told; a watchdog, not a measure.
  static bool AwaitWatchesGone() {
    return QTest::qWaitFor([] { return qApp->findChildren<QObject*>("xdg-open watch").isEmpty(); }, 60000);
  }
  std::vector<std::string> Late;

 private:
  void Enter() {
    oldFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Path());
  }
  TempFolder bin_;
  TempFolder folder_;
  ScopedEnv path_;
  std::filesystem::path oldFolder_;
};

TEST(Shell, AnAddressGoesToTheOpenerAsAnAddressNeverAsAFile) {
  FakeOpener opener;
  // Local files and folders named like the addresses, relative to the working folder.
  std::filesystem::create_directories("https:/example.org");
  WriteWholeFile("https:/example.org/x.desktop", "[Desktop Entry]\nExec=touch launched\n");
  std::string cause;
  ASSERT_TRUE(Shell().OpenAddress("https://example.org/x.desktop", cause, opener.Tell())) << cause;
  EXPECT_EQ(opener.Arguments(), "https://example.org/x.desktop\n");
}

TEST(Shell, RefusesWhatIsNoWebAddressOrCannotBeHandedOn) {
  FakeOpener opener;
  std::filesystem::create_directories("http:");
  for (const char* address :
       {"", "http://", "http:no-host", "file:///etc/hosts", "ftp://example.org/x", "javascript:alert(1)",
        "mailto:someone@example.org", "-x https://example.org", "https://example.org/a b", "https://example.org/\"x\"",
        "https://example.org/it's", "https://example.org/\x01", "https://example.org/\n-x"}) {
    std::string cause;
    EXPECT_FALSE(Shell().OpenAddress(address, cause, opener.Tell())) << address;
    EXPECT_FALSE(cause.empty()) << address;
  }
  EXPECT_FALSE(opener.Ran());
}

TEST(AddressPasswords, AreLeftOutOfTheUserPartOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://user:pw@host/", "https://user@host/"},
      {"Not an http or https address: ftp://me:s3cr:et@example.org:21/x?a=b:c@d",
       "Not an http or https address: ftp://me@example.org:21/x?a=b:c@d"},
      {"https://a:1@h/ and http://b:2@k", "https://a@h/ and http://b@k"},
      {"https://:pw@host", "https://@host"},
      {"https://user@host:8080/", "https://user@host:8080/"},  // no password, a port
      {"https://host:8080/p@q:r", "https://host:8080/p@q:r"},  // the "@" is in the path
      {"https://host.invalid:8080/a@b", "https://host.invalid:8080/a@b"},
      {"https://host/a:b@c", "https://host/a:b@c"},
      {"https://h?q=a:b@c", "https://h?q=a:b@c"},
      // Characters that end a well-formed host part, typed into a password as they stand.
      {"Not an http or https address: https://leo:S3cret#x@host.invalid/",
       "Not an http or https address: https://leo@host.invalid/"},
      {"https://leo:S3?cret@host.invalid/?a=b", "https://leo@host.invalid/?a=b"},
      {"https://leo:S3/cret@host.invalid/a@b", "https://leo@host.invalid/a@b"},
      {"https://leo:p@ss@host.invalid#x@y", "https://leo@host.invalid#x@y"},
      {"https://leo:8080@host.invalid/", "https://leo@host.invalid/"},
      {"(https://leo:p#w@host) and \"http://a:b/c@d\"", "(https://leo@host) and \"http://a@d\""},
      {"mailto:someone:x@example.org", "mailto:someone:x@example.org"},
      {"https://user:pw", "https://user:pw"},
      {"://", "://"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(WithoutPasswords(text), shown) << text;
}

// An opener tells its failure with the address as it stands: for an address with a password its
// messages are not passed on; for any other they reach the program's error stream.
TEST(Shell, AnOpenersMessagesNeverShowAnAddresssPassword) {
  for (const bool password : {true, false}) {
    const std::string address = password ? "https://user:secret@example.org/" : "https://user@example.org/";
    SCOPED_TRACE(address);
    testing::internal::CaptureStderr();
    std::vector<std::string> late;
    {
      FakeOpener opener(FakeOpener::THeld{"echo \"no method available for opening '$1'\" >&2; exit 3"});
      std::string cause;
      EXPECT_TRUE(Shell().OpenAddress(address, cause, opener.Tell())) << cause;
      EXPECT_EQ(opener.Arguments(), address + "\n");
      opener.Release();
      ASSERT_TRUE(FakeOpener::AwaitWatchesGone());
      ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.Late.empty(); }, 60000));
      late = opener.Late;
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(late, std::vector<std::string>{"xdg-open found no program to open it with (exit code 3)"});
    EXPECT_EQ(errors.find("secret"), std::string::npos) << errors;
    if (!password) {
      EXPECT_NE(errors.find("no method available for opening '" + address + "'"), std::string::npos) << errors;
    }
  }
}

TEST(Shell, ADocumentGoesToTheOpenerByItsFullPathAndIsNeverRun) {
  FakeOpener opener;
  const std::string page = opener.Folder().File("help page.html");
  WriteWholeFile(page, "#!/bin/sh\ntouch '" + opener.Folder().File("ran") + "'\n");
  chmod(page.c_str(), 0755);
  std::string cause;
  ASSERT_TRUE(Shell().OpenDocument("help page.html", cause, opener.Tell())) << cause;
  EXPECT_EQ(opener.Arguments(), page + "\n");
  EXPECT_FALSE(std::filesystem::exists(opener.Folder().File("ran")));

  EXPECT_FALSE(Shell().OpenDocument(opener.Folder().File("missing.html"), cause, opener.Tell()));
  EXPECT_NE(cause.find("missing.html"), std::string::npos) << cause;
  EXPECT_FALSE(Shell().OpenDocument("", cause, opener.Tell()));
}

// What is known at once is told at once: no opener on the path, or one that cannot start.
// A failure that comes after the start goes to the callback, from the event loop.
TEST(Shell, AMissingOrFailingOpenerIsReportedWithItsCause) {
  TempFolder folder;
  std::string cause;
  std::vector<std::string> late;
  const TLateOpenFailure tell = [&late](const std::string& lateCause) { late.push_back(lateCause); };
  {
    const ScopedEnv noOpener("PATH", folder.Path().c_str());
    EXPECT_FALSE(Shell().OpenDocument(folder.Path(), cause, tell));
    EXPECT_NE(cause.find("xdg-open"), std::string::npos) << cause;
    cause.clear();
    EXPECT_FALSE(Shell().OpenAddress("https://example.org/", cause, tell));
    EXPECT_NE(cause.find("xdg-open"), std::string::npos) << cause;
    // On the path, but its interpreter is missing: it cannot start.
    WriteWholeFile(folder.File("xdg-open"), "#!/no/such/interpreter\n");
    chmod(folder.File("xdg-open").c_str(), 0755);
    cause.clear();
    EXPECT_FALSE(Shell().OpenAddress("https://example.org/", cause, tell));
    EXPECT_NE(cause.find("xdg-open: "), std::string::npos) << cause;
  }
  FakeOpener failing(3);
  cause.clear();
  EXPECT_TRUE(Shell().OpenAddress("https://example.org/", cause, failing.Tell())) << cause;
  EXPECT_EQ(failing.Arguments(), "https://example.org/\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !failing.Late.empty(); }, 60000));
  EXPECT_NE(failing.Late[0].find("exit code 3"), std::string::npos) << failing.Late[0];
  EXPECT_TRUE(late.empty());
}

// The call hands the target on and returns while the opener still runs (it waits for a file
// the test writes only afterwards), running no event loop of its own; how the opener ends is
// learnt later.
TEST(Shell, TheOpenerIsNotWaitedForAndItsEndIsToldLater) {
  struct Case {
    const char* ending;
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"exit 0", {}},
      {"exit 4", {"xdg-open could not open it (exit code 4)"}},
      {"kill -KILL $$", {"xdg-open crashed"}},
  };
  for (const Case& c : cases) {
    FakeOpener opener(FakeOpener::THeld{c.ending});
    bool loopRan = false;
    QMetaObject::invokeMethod(
        qApp, [&loopRan] { loopRan = true; }, Qt::QueuedConnection);
    std::string cause;
    ASSERT_TRUE(Shell().OpenDocument(opener.Folder().Path(), cause, opener.Tell())) << c.ending << cause;
    EXPECT_FALSE(loopRan) << c.ending;
    EXPECT_EQ(opener.Arguments(), opener.Folder().Path() + "\n") << c.ending;
    EXPECT_TRUE(opener.Late.empty()) << c.ending;
    opener.Release();
    ASSERT_TRUE(FakeOpener::AwaitWatchesGone()) << c.ending;
    QCoreApplication::processEvents();
    EXPECT_EQ(opener.Late, c.told) << c.ending;
    EXPECT_TRUE(loopRan) << c.ending;
  }
}

// Waits for a detached program to leave its mark; a watchdog, not a measure.
bool AppearsSoon(const std::string& path) {
  QElapsedTimer waited;
  waited.start();
  while (!std::filesystem::exists(path) && waited.elapsed() < 60000) QCoreApplication::processEvents();
  return std::filesystem::exists(path);
}

TEST(Shell, StartsAProgramWithItsArgumentsInTheWorkingFolder) {
  TempFolder folder;
  const std::string name = "a b;$(echo no) 'c'";
  std::string cause;
  ASSERT_TRUE(Shell().StartProgram("/usr/bin/touch", {name}, folder.Path(), cause)) << cause;
  EXPECT_TRUE(AppearsSoon(folder.File(name)));
  EXPECT_FALSE(std::filesystem::exists(folder.File("no")));
}

TEST(Shell, FailsToStartWhatIsNotThere) {
  TempFolder folder;
  const struct {
    std::string program, workingFolder, cause;
  } cases[] = {
      {folder.File("missing"), "", "The program did not start: " + folder.File("missing") + " ("},
      {folder.Path(), "", "The program did not start: " + folder.Path() + " ("},
      {"/usr/bin/touch", folder.File("no-folder"), "The program did not start: /usr/bin/touch ("},
      {"", "", "No program to start"},
  };
  for (const auto& c : cases) {
    std::string cause;
    EXPECT_FALSE(Shell().StartProgram(c.program, {}, c.workingFolder, cause)) << c.program;
    EXPECT_TRUE(cause.starts_with(c.cause)) << cause;
  }
}
}  // namespace
