// The data folder, whole-file reading and atomic writing, copies, path texts, the DOS file
// time, the purge of stale temporary files and the clean-up at the end of a run.
#include "support/Paths.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>

#include "common/Oracle.h"
#include "common/ScopedEnv.h"
#include "support/EndOfRun.h"

namespace fs = std::filesystem;

namespace {

// Every test gets its own data home below a temporary folder.
class PathsTest : public ::testing::Test {
 protected:
  std::string Data() const { return temp.Path() + "/Corvandelworkshop/"; }
  // Joins the names in a folder, sorted because a directory is listed in no fixed order. Each name
  // is followed by a space, so the expected texts end in one and an empty folder gives an empty
  // text.
  std::string Sorted(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string all;
    for (const auto& n : names) all += n + " ";
    return all;
  }

  TempFolder temp;
  // Must stay below temp: members are built in the order they are declared, and this one reads the
  // path of the folder.
  ScopedEnv xdg{"XDG_DATA_HOME", temp.Path().c_str()};
};

// The length is also the seed, so the same length gives the same bytes in each run, and zero bytes
// and line ends can turn up among them.
std::string Pattern(size_t n) {
  std::mt19937 random(static_cast<unsigned>(n));
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random() & 0xFF);
  return s;
}

// Sets a file's last-write time to seconds since the epoch.
void SetWriteTime(const std::string& file, time_t when) {
  const timeval times[2] = {{when, 0}, {when, 0}};
  // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on.
  ASSERT_EQ(utimes(file.c_str(), times), 0) << file;
}

TEST_F(PathsTest, DataPathLiesBelowTheDataHomeAndIsCreated) {
  EXPECT_EQ(DataPath(""), Data());
  EXPECT_TRUE(FolderExists(Data()));
  // Backslashes in a folder text become slashes, and the result ends in one, so a file name can be
  // appended directly.
  EXPECT_EQ(DataPath("System\\Critical\\Language"), Data() + "System/Critical/Language/");
  EXPECT_EQ(DataPath(kSettingsFolder), Data() + "System/Critical/Settings/");
  EXPECT_TRUE(FolderExists(Data() + "System/Critical/Settings"));
  EXPECT_EQ(DataPath(kSettingsFolder), Data() + "System/Critical/Settings/");
  EXPECT_EQ(ClipboardObjectFile("TBH"), Data() + "System/Clipboard/clipboard-object-TBH.TBH");
  EXPECT_EQ(MakerFolderPath("Pictorwares\\", false), Data() + "Pictorwares/");
  // The false argument asks for the path alone, without making the folder.
  EXPECT_FALSE(FolderExists(Data() + "Pictorwares"));
}

TEST_F(PathsTest, DataHomeFallsBackToHomeThenTheUserDatabase) {
  {
    // A relative XDG_DATA_HOME is ignored, and the search goes on to .local/share below HOME.
    ScopedEnv relative("XDG_DATA_HOME", "relative/place");
    ScopedEnv home("HOME", temp.Path().c_str());
    EXPECT_EQ(MakerFolderPath("", false), temp.Path() + "/.local/share/Corvandelworkshop/");
  }
  {
    // An empty XDG_DATA_HOME counts as not set. With HOME gone too, the folder comes from the user
    // database, whose entry depends on the machine, so only the shape of the path is checked.
    ScopedEnv noXdg("XDG_DATA_HOME", "");
    ScopedEnv noHome("HOME", nullptr);
    const std::string path = MakerFolderPath("", false);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_NE(path.find("/.local/share/Corvandelworkshop/"), std::string::npos) << path;
  }
}

TEST_F(PathsTest, WholeFilesRoundTripAtTheBufferEdges) {
  // The sizes cover the empty file, one byte, both sides of 32768 and its double, where a loop
  // that works in blocks could drop or repeat bytes.
  for (size_t size : {0, 1, 32767, 32768, 32769, 65536, 70000}) {
    const std::string file = temp.File("round-trip.bin"), bytes = Pattern(size);
    // The text starts as \"old\" so that reading the empty file has to clear it and not just leave
    // it alone.
    std::string errorText, back = "old";
    ASSERT_TRUE(WriteStringToFile(file, bytes, errorText)) << size << ": " << errorText;
    EXPECT_EQ(fs::file_size(file), size);
    ASSERT_TRUE(ReadFileToString(file, back, errorText)) << size << ": " << errorText;
    EXPECT_EQ(back, bytes) << size;
  }
  // All sizes were written to the same name, so any second entry would be a temporary file left
  // behind by the writing.
  EXPECT_EQ(Sorted(temp.Path()), "round-trip.bin ");
}

TEST_F(PathsTest, ReadingAPartOfAFileMovesThePosition) {
  const std::string file = temp.File("part.bin");
  WriteWholeFile(file, "0123456789");
  std::string bytes, errorText;
  int64_t size = 0, position = 3;
  // Four bytes from offset 3 are offsets 3 to 6, which moves the position to 7; size receives the
  // length of the whole file, not of the part.
  ASSERT_TRUE(ReadFileRange(file, bytes, errorText, size, position, 4));
  EXPECT_EQ(bytes, "3456");
  EXPECT_EQ(position, 7);
  EXPECT_EQ(size, 10);
  // A count of -1 reads from the position to the end, here offsets 7 to 9.
  ASSERT_TRUE(ReadFileRange(file, bytes, errorText, size, position, -1));
  EXPECT_EQ(bytes, "789");
  EXPECT_EQ(position, 10);
  // Reading at the very end succeeds with an empty text; it is not an error.
  ASSERT_TRUE(ReadFileRange(file, bytes, errorText, size, position, -1));
  EXPECT_EQ(bytes, "");
}

TEST_F(PathsTest, ReadFailuresSayFileNotFound) {
  fs::create_directory(temp.File("folder"));
  // A missing file, a folder and an empty name are reported alike, and the old contents of the
  // caller's text are cleared.
  for (const std::string& name : {temp.File("missing"), temp.File("folder"), std::string()}) {
    std::string bytes = "old", errorText;
    EXPECT_FALSE(ReadFileToString(name, bytes, errorText)) << name;
    EXPECT_EQ(errorText, "File not found") << name;
    EXPECT_EQ(bytes, "") << name;
  }
}

TEST_F(PathsTest, WriteFailuresNameTheStepAndKeepTheOldFile) {
  std::string errorText;
  EXPECT_FALSE(WriteStringToFile(temp.File("no-such-folder/file"), "x", errorText));
  EXPECT_EQ(errorText, "Path not found");

  fs::create_directory(temp.File("folder"));
  WriteWholeFile(temp.File("folder/inside"), "kept");
  EXPECT_FALSE(WriteStringToFile(temp.File("folder"), "x", errorText));
  EXPECT_EQ(errorText, "File in use");
  EXPECT_EQ(ReadWholeFile(temp.File("folder/inside")), "kept");

  // A file size limit stands in for a full disk.
  const std::string file = temp.File("precious");
  WriteWholeFile(file, "the old contents");
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool written = WriteStringToFile(file, Pattern(5000), errorText);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(errorText, "Out of disk space");
  EXPECT_EQ(ReadWholeFile(file), "the old contents");
  EXPECT_EQ(Sorted(temp.Path()), "folder precious ");
}

TEST_F(PathsTest, WritingReplacesAReadOnlyFile) {
  const std::string file = temp.File("read-only");
  WriteWholeFile(file, "old");
  // Mode 0444 refuses an ordinary user who opens the file for writing, so the replacement must not
  // depend on writing into the old file.
  chmod(file.c_str(), 0444);
  std::string errorText;
  ASSERT_TRUE(WriteStringToFile(file, "new", errorText));
  EXPECT_EQ(ReadWholeFile(file), "new");
}

TEST_F(PathsTest, FilesDatedBefore1980AreStillFilesOfTheirOwn) {
  const std::string old = temp.File("old.txt"), source = temp.File("source.txt");
  WriteWholeFile(old, "from the seventies");
  WriteWholeFile(source, "newer");
  // 365 days after the epoch is the start of 1971 in UTC. DOS time begins in 1980 and cannot hold
  // it, so FileDosTime answers -1 just as it does for a missing file.
  SetWriteTime(old, 86400 * 365);
  EXPECT_EQ(FileDosTime(old), -1);
  EXPECT_TRUE(FileFound(old));
  std::string bytes, errorText;
  EXPECT_TRUE(ReadFileToString(old, bytes, errorText));
  EXPECT_EQ(bytes, "from the seventies");
  // Code that took -1 to mean \"no such file\" would overwrite the target here. The target has to
  // be seen, and the source must stay although a move was asked for.
  CopyFileData(source, old, true);
  EXPECT_EQ(ReadWholeFile(old), "from the seventies");
  EXPECT_TRUE(FileFound(source));
  EXPECT_TRUE(Paths()->DeleteFile(old));
  EXPECT_FALSE(fs::exists(old));
}

TEST_F(PathsTest, FileDosTimeIsTheLocalWriteTime) {
  const std::string file = temp.File("dated");
  WriteWholeFile(file, "x");
  std::tm local{};
  local.tm_year = 2024 - 1900;
  // Months count from 0, so 4 is May, which the DOS date below holds as 5.
  local.tm_mon = 4;
  local.tm_mday = 17;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 31;
  // Lets mktime work out whether summer time applies, so the local hour stays 13 in whatever zone
  // the test runs.
  local.tm_isdst = -1;
  SetWriteTime(file, mktime(&local));
  // The year counts from 1980, so 2024 is 44, and seconds are held in steps of two, so 31 becomes
  // 15. The date is 22705 and the time 28079; the date goes into the upper 16 bits.
  const uint32_t date = (44u << 9) | (5u << 5) | 17u, time = (13u << 11) | (45u << 5) | 15u;
  EXPECT_EQ(FileDosTime(file), static_cast<int32_t>((date << 16) | time));
  EXPECT_EQ(FileDosTime(temp.Path()), -1);
  EXPECT_EQ(FileDosTime(temp.File("missing")), -1);
  EXPECT_FALSE(FileFound(temp.Path()));
}

TEST_F(PathsTest, CopyFileDataNeverOverwritesAndMovesOnRequest) {
  const std::string a = temp.File("a.txt"), upperA = temp.File("A.TXT"), b = temp.File("b.txt");
  WriteWholeFile(a, "alpha");
  WriteWholeFile(b, "beta");
  // The target exists, so nothing is copied, and the source is kept even though the move flag is
  // set: deleting it would lose the only copy of its data.
  CopyFileData(a, b, true);
  EXPECT_EQ(ReadWholeFile(b), "beta");
  EXPECT_TRUE(FileFound(a));
  // The two names differ only in case and count as the same file, so no A.TXT appears and a.txt is
  // still there for the copies below.
  CopyFileData(a, upperA, true);
  EXPECT_FALSE(FileFound(upperA));

  CopyFileData(a, temp.File("copy.txt"), false);
  EXPECT_EQ(ReadWholeFile(temp.File("copy.txt")), "alpha");
  EXPECT_TRUE(FileFound(a));
  CopyFileData(a, temp.File("moved.txt"), true);
  EXPECT_EQ(ReadWholeFile(temp.File("moved.txt")), "alpha");
  EXPECT_FALSE(FileFound(a));
  CopyFileData(temp.File("missing"), temp.File("never"), false);
  EXPECT_FALSE(fs::exists(temp.File("never")));
}

TEST_F(PathsTest, CopyFileReplacesTheTargetAndKeepsItsPermissions) {
  const std::string source = temp.File("tool"), target = temp.File("new/folder/tool");
  WriteWholeFile(source, Pattern(100000));
  chmod(source.c_str(), 0755);
  // Neither folder on the way to the target exists yet; CopyFile has to make them. The execute
  // bits of the source must arrive too, or a copied program could not be started.
  EXPECT_TRUE(Paths()->CopyFile(source, target));
  EXPECT_EQ(ReadWholeFile(target), ReadWholeFile(source));
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0755));
  WriteWholeFile(source, "second");
  EXPECT_TRUE(Paths()->CopyFile(source, target));
  EXPECT_EQ(ReadWholeFile(target), "second");
  // A copy that fails must leave the earlier target as it was.
  EXPECT_FALSE(Paths()->CopyFile(temp.File("missing"), target));
  EXPECT_EQ(ReadWholeFile(target), "second");
}

TEST_F(PathsTest, DeleteFileIsTrueOnceTheFileIsGone) {
  const std::string file = temp.File("locked");
  WriteWholeFile(file, "x");
  chmod(file.c_str(), 0400);
  EXPECT_TRUE(Paths()->DeleteFile(file));
  EXPECT_FALSE(fs::exists(file));
  // The result means \"no such file is left\", so deleting a missing file is a success. A folder
  // also gives true, yet it is not removed.
  EXPECT_TRUE(Paths()->DeleteFile(file));
  fs::create_directory(temp.File("folder"));
  EXPECT_TRUE(Paths()->DeleteFile(temp.File("folder")));
  EXPECT_TRUE(fs::is_directory(temp.File("folder")));
}

TEST(PathTexts, FoldersNamesAndExtensions) {
  const struct {
    // Folder and name split after the last slash; a backslash or a colon does not split. The
    // extension leaves out a query, so picture.gif?v=2 gives gif while its name stays whole. A dot
    // in a folder name is no extension, and upper case changes ASCII letters only, so äbc becomes
    // äBC.
    std::string path, folder, name, extension, upperExtension, stripped;
  } cases[] = {
      {"/home/u/y.tbh", "/home/u/", "y.tbh", "tbh", "TBH", "/home/u/y"},
      {"name", "", "name", "", "", "name"},
      {"picture.gif?v=2", "", "picture.gif?v=2", "gif", "GIF", "picture"},
      {"/a.b/readme", "/a.b/", "readme", "", "", "/a.b/readme"},
      {"ends.", "", "ends.", "", "", "ends"},
      {"archive.tar.gz", "", "archive.tar.gz", "gz", "GZ", "archive.tar"},
      {"folder/", "folder/", "", "", "", "folder/"},
      {"C:name", "", "C:name", "", "", "C:name"},
      {"a\\b.c", "", "a\\b.c", "c", "C", "a\\b"},
      {"/x/grüße.äbc", "/x/", "grüße.äbc", "äbc", "äBC", "/x/grüße"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFolder(c.path), c.folder) << c.path;
    EXPECT_EQ(ExtractName(c.path), c.name) << c.path;
    EXPECT_EQ(GetFileExtension(c.path, false), c.extension) << c.path;
    EXPECT_EQ(GetFileExtension(c.path, true), c.upperExtension) << c.path;
    EXPECT_EQ(Paths()->StripExtension(c.path), c.stripped) << c.path;
  }
  std::string before = "x", after = "y";
  // Searching back from the end, the stop character / is met before any dot, so the split fails
  // and both outputs are cleared.
  EXPECT_FALSE(SplitAtLast("a.b/c", '.', '/', 0, before, after));
  EXPECT_EQ(before + after, "");
  EXPECT_TRUE(SplitAtLast("a.b.c", '.', 0, 0, before, after));
  EXPECT_EQ(before, "a.b");
  EXPECT_EQ(after, "c");
}

TEST_F(PathsTest, PurgeDeletesAtMostFourStaleTempFiles) {
  const std::string folder = DataPath(kTempFolder);
  const time_t now = std::time(nullptr);
  for (int i = 0; i < 6; ++i) {
    const std::string file = folder + "stale" + std::to_string(i) + ".ZMP";
    WriteWholeFile(file, "x");
    // Five files are a little over 600 seconds old and the sixth is dated 600 seconds ahead; the
    // second purge must take that one as well, or a wrongly set clock would keep it forever.
    SetWriteTime(file, i == 5 ? now + 600 : now - 600 - i);
  }
  WriteWholeFile(folder + "fresh.ZMP", "x");
  // At 120 seconds old this file may still be in use and has to outlive both purges.
  SetWriteTime(folder + "fresh.ZMP", now - 120);
  // Both are old enough to go, but neither name really ends in .ZMP. GetFileExtension would drop
  // the query and answer ZMP for the second, so the purge cannot go by that answer alone.
  for (const char* other : {"other.bmp", "query.ZMP?x"}) {
    WriteWholeFile(folder + other, "x");
    SetWriteTime(folder + other, now - 6000);
  }

  ZFile()->PurgeTempFiles();
  // One call deletes at most four files, which leaves two of the six for the next call.
  EXPECT_EQ(Sorted(folder), "fresh.ZMP other.bmp query.ZMP?x stale4.ZMP stale5.ZMP ");
  ZFile()->PurgeTempFiles();
  EXPECT_EQ(Sorted(folder), "fresh.ZMP other.bmp query.ZMP?x ");
}

TEST_F(PathsTest, EndOfRunDeletesTheTemporaryFilesAndHelpPages) {
  const std::string tempFolder = DataPath(kTempFolder), help = DataPath(kHelpFolder);
  const std::string settings = DataPath(kSettingsFolder) + kProductName + ".ini";
  for (const std::string& file : {tempFolder + kPrinterBitmapName, tempFolder + kTestMidiName,
                                  help + "Glintscribe.html", help + "Glintscribe.txt", help + "other.html", settings}) {
    WriteWholeFile(file, "x");
  }
  // Only the known names go: another page in the help folder and the settings file have to stay.
  CleanUpAtEndOfRun();
  EXPECT_EQ(Sorted(tempFolder), "");
  EXPECT_EQ(Sorted(help), "other.html ");
  EXPECT_TRUE(FileFound(settings));
}

// Becomes a user without a home and without an entry in the user database, so that no data
// folder can be found; the saved user id lets the process become root again.
bool BecomeHomelessUser() {
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  // Real and effective ids change while the saved id stays 0, which is what allows the later
  // return to root. The variables are cleared first, so the empty path proves that no source of a
  // data folder is left.
  return setresuid(4242421, 4242421, 0) == 0 && MakerFolderPath("", false).empty();
}

TEST_F(PathsTest, WithoutADataFolderTheEndOfRunDeletesNothingInTheCurrentFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become a user without a home";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* names[] = {kPrinterBitmapName, kTestMidiName, "Glintscribe.txt", "Glintscribe.html"};
  for (const char* name : names) WriteWholeFile(temp.File(name), "the user's own");
  // The unprivileged user must be able to delete files in this folder; otherwise the files would
  // survive whatever the clean-up tried and the test would prove nothing.
  chmod(temp.Path().c_str(), 0777);
  // With an empty data folder path, a file name joined to it would point into the current folder,
  // which here holds files of exactly those names. Code 2 means the set-up failed, 1 that a file
  // was lost, 0 that all four were kept. The child removes its folder itself, as root again,
  // because _exit runs no destructors.
  EXPECT_EXIT(
      {
        if (chdir(temp.Path().c_str()) != 0 || !BecomeHomelessUser()) _exit(2);
        CleanUpAtEndOfRun();
        int kept = 0;
        for (const char* name : names) kept += FileFound(name) ? 1 : 0;
        if (setresuid(0, 0, 0) == 0) fs::remove_all(temp.Path());
        _exit(kept == 4 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(PathsTest, SnippetsRoundTripAndMissingOnesAreEmpty) {
  std::string value = "old";
  // A snippet that was never saved must clear the variable, so the caller cannot mistake its old
  // value for a stored one.
  LoadSnippet("ContentVersion", value);
  EXPECT_EQ(value, "");
  SaveSnippet("ContentVersion", "1.00.020");
  EXPECT_EQ(ReadWholeFile(Data() + "System/Critical/Snippet/Glintscribe-ContentVersion.snippet"), "1.00.020");
  LoadSnippet("ContentVersion", value);
  EXPECT_EQ(value, "1.00.020");
}

}  // namespace
