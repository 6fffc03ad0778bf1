// The atomic-replace stream: nothing reaches the target before Commit, and a dropped or
// failed stream leaves the old file and no temporary file behind.
#include "platform/SafeFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "common/Oracle.h"

namespace {

size_t EntriesIn(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// Runs body in a child process under a file-size limit of limit bytes (the limit holds for
// the whole process); true when the child ended normally and body returned true.
::testing::AssertionResult HoldsUnderFileSizeLimit(rlim_t limit, const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return ::testing::AssertionFailure() << "fork failed";
  if (child == 0) {
    const rlimit fileSize{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "waitpid failed";
  if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "ended by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "the child's check failed";
  return ::testing::AssertionSuccess();
}

TEST(SafeFileStream, ReplacesOnlyOnCommit) {
  TempFolder temp;
  const std::string file = temp.File("picture.bmp");
  WriteWholeFile(file, "old picture");
  {
    TSafeFileStream stream(file);
    stream.WriteString("half a new pic");
    EXPECT_EQ(ReadWholeFile(file), "old picture");
  }
  EXPECT_EQ(ReadWholeFile(file), "old picture");
  EXPECT_EQ(EntriesIn(temp.Path()), 1u);

  TSafeFileStream stream(file);
  stream.WriteString("header?body");
  ASSERT_TRUE(stream.Seek(6));
  stream.WriteString("!");
  EXPECT_EQ(stream.Size(), 11);
  ASSERT_TRUE(stream.Seek(0));
  char first[6] = {};
  EXPECT_EQ(stream.Read(first, 6), 6);
  EXPECT_EQ(std::string(first, 6), "header");
  TSafeWriteFailure failure = TSafeWriteFailure::kWrite;
  ASSERT_TRUE(stream.Commit(&failure));
  EXPECT_EQ(failure, TSafeWriteFailure::kNone);
  EXPECT_EQ(ReadWholeFile(file), "header!body");
  EXPECT_FALSE(stream.Commit());
  EXPECT_EQ(EntriesIn(temp.Path()), 1u);
}

TEST(SafeFileStream, FailuresNameTheStep) {
  TempFolder temp;
  std::filesystem::create_directory(temp.File("folder"));
  TSafeWriteFailure failure = TSafeWriteFailure::kNone;
  EXPECT_FALSE(WriteFileAtomically(temp.File("missing/file"), "x", &failure));
  EXPECT_EQ(failure, TSafeWriteFailure::kCreate);
  EXPECT_FALSE(WriteFileAtomically(temp.File("folder"), "x", &failure));
  EXPECT_EQ(failure, TSafeWriteFailure::kCommit);
  EXPECT_TRUE(std::filesystem::is_directory(temp.File("folder")));
  EXPECT_THROW(TSafeFileStream(temp.File("missing/file")), EStreamError);
  EXPECT_EQ(EntriesIn(temp.Path()), 1u);
}

unsigned PermissionsOf(const std::string& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(SafeFileStream, ReplacedFileKeepsItsPermissions) {
  TempFolder temp;
  for (const unsigned mode : {0600u, 0751u}) {
    const std::string file = temp.File("private.omi");
    WriteWholeFile(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    ASSERT_TRUE(WriteFileAtomically(file, "new"));
    EXPECT_EQ(PermissionsOf(file), mode);
    EXPECT_EQ(ReadWholeFile(file), "new");
  }
}

// Saving through a link replaces the file at the end of the chain and leaves the links;
// the temporary file goes beside that file, so the rename never crosses folders.
TEST(SafeFileStream, WritesThroughSymbolicLinks) {
  TempFolder temp;
  namespace fs = std::filesystem;
  fs::create_directory(temp.File("pictures"));
  WriteWholeFile(temp.File("pictures/real.bmp"), "old");
  fs::create_symlink("pictures/real.bmp", temp.File("first.bmp"));
  fs::create_symlink(temp.File("first.bmp"), temp.File("second.bmp"));
  fs::create_symlink("pictures/new.bmp", temp.File("dangling.bmp"));

  ASSERT_TRUE(CanReplaceFile(temp.File("second.bmp")));
  ASSERT_TRUE(WriteFileAtomically(temp.File("second.bmp"), "new"));
  ASSERT_TRUE(WriteFileAtomically(temp.File("dangling.bmp"), "made"));
  EXPECT_TRUE(fs::is_symlink(temp.File("first.bmp")));
  EXPECT_TRUE(fs::is_symlink(temp.File("second.bmp")));
  EXPECT_TRUE(fs::is_symlink(temp.File("dangling.bmp")));
  EXPECT_EQ(ReadWholeFile(temp.File("pictures/real.bmp")), "new");
  EXPECT_EQ(ReadWholeFile(temp.File("pictures/new.bmp")), "made");
  EXPECT_EQ(EntriesIn(temp.Path()), 4u);
  EXPECT_EQ(EntriesIn(temp.File("pictures")), 2u);

  fs::create_directory(temp.File("folder"));
  fs::create_symlink("folder", temp.File("to-folder"));
  EXPECT_FALSE(CanReplaceFile(temp.File("to-folder")));
}

// Under a file-size limit the write fails as a full disk would, instead of the signal
// ending the process, and no temporary file stays behind. Run in a child process, since
// the limit holds for the whole process.
TEST(SafeFileStream, FileSizeLimitFailsTheWrite) {
  TempFolder temp;
  const std::string file = temp.File("big.bmp");
  WriteWholeFile(file, "old");
  EXPECT_TRUE(HoldsUnderFileSizeLimit(4096, [&file] {
    TSafeWriteFailure failure = TSafeWriteFailure::kNone;
    const bool written = WriteFileAtomically(file, std::string(100000, 'x'), &failure);
    TSafeFileStream stream(file);
    const std::string bytes(100000, 'y');
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    const bool committed = stream.Commit();
    return !written && !committed && failure == TSafeWriteFailure::kWrite;
  }));
  EXPECT_EQ(ReadWholeFile(file), "old");
  EXPECT_EQ(EntriesIn(temp.Path()), 1u);
}

// A big write whose whole blocks reach the file while its tail stays buffered: the flush
// that starts the disk early is the one that meets the limit, and the commit must fail
// instead of renaming a file that lacks the tail.
TEST(SafeFileStream, FailedEarlyFlushFailsTheCommit) {
  TempFolder temp;
  const std::string file = temp.File("big.ppm");
  WriteWholeFile(file, "old");
  constexpr rlim_t kWhole = rlim_t{8} << 20;
  EXPECT_TRUE(HoldsUnderFileSizeLimit(kWhole + 50, [&file] {
    TSafeFileStream stream(file);
    const std::string bytes(kWhole + 100, 'y');
    const bool written =
        stream.Write(bytes.data(), static_cast<int64_t>(bytes.size())) == static_cast<int64_t>(bytes.size());
    return written && !stream.Commit();
  }));
  EXPECT_EQ(ReadWholeFile(file), "old");
  EXPECT_EQ(EntriesIn(temp.Path()), 1u);
}

TEST(SafeFileStream, JointReplaceTakesEffectOnlyWhenEveryFileIsWritten) {
  TempFolder temp;
  const std::string page = temp.File("card.htm"), picture = temp.File("card.JPG");
  WriteWholeFile(page, "old page");
  WriteWholeFile(picture, "old picture");
  ASSERT_TRUE(WriteFilesAtomically({{page, "new page"}, {picture, "new picture"}}));
  EXPECT_EQ(ReadWholeFile(page), "new page");
  EXPECT_EQ(ReadWholeFile(picture), "new picture");

  std::filesystem::create_directory(temp.File("folder"));
  const struct {
    std::string second;
    TSafeWriteFailure failure;
  } cases[] = {
      {temp.File("missing/card.JPG"), TSafeWriteFailure::kCreate},
      {temp.File("folder"), TSafeWriteFailure::kCommit},
  };
  for (const auto& c : cases) {
    TSafeWriteFailure failure = TSafeWriteFailure::kNone;
    size_t failedFile = 9;
    EXPECT_FALSE(WriteFilesAtomically({{page, "lost page"}, {c.second, "lost picture"}}, &failure, &failedFile));
    EXPECT_EQ(failure, c.failure) << c.second;
    EXPECT_EQ(failedFile, 1u) << c.second;
    EXPECT_EQ(ReadWholeFile(page), "new page") << c.second;
    EXPECT_EQ(EntriesIn(temp.Path()), 3u) << c.second;
  }
}

TEST(SafeFileBatch, RenamesOnlyOnCommitAndKeepsWhatWasRenamedBeforeAFailure) {
  TempFolder temp;
  const std::string kept = temp.File("a.tbh"), added = temp.File("b.tbh");
  WriteWholeFile(kept, "old a");
  {
    TSafeFileBatch dropped;
    ASSERT_TRUE(dropped.Add(kept, "lost a"));
    EXPECT_EQ(ReadWholeFile(kept), "old a");
  }
  EXPECT_EQ(EntriesIn(temp.Path()), 1u) << "a dropped batch leaves no temporary file";

  TSafeFileBatch batch;
  ASSERT_TRUE(batch.Add(kept, "new a"));
  TSafeWriteFailure failure = TSafeWriteFailure::kNone;
  EXPECT_FALSE(batch.Add(temp.File("missing/c.tbh"), "c", &failure));
  EXPECT_EQ(failure, TSafeWriteFailure::kCreate);
  ASSERT_TRUE(batch.Add(added, "new b"));
  EXPECT_FALSE(std::filesystem::exists(added));
  ASSERT_TRUE(batch.Commit(&failure));
  EXPECT_EQ(failure, TSafeWriteFailure::kNone);
  EXPECT_EQ(ReadWholeFile(kept), "new a");
  EXPECT_EQ(ReadWholeFile(added), "new b");
  EXPECT_EQ(EntriesIn(temp.Path()), 2u);

  // A folder that takes a target's place after it was added stops that rename, not the ones before.
  TSafeFileBatch blocked;
  ASSERT_TRUE(blocked.Add(kept, "newer a"));
  ASSERT_TRUE(blocked.Add(temp.File("d"), "d"));
  std::filesystem::create_directory(temp.File("d"));
  EXPECT_FALSE(blocked.Commit(&failure));
  EXPECT_EQ(failure, TSafeWriteFailure::kCommit);
  EXPECT_EQ(ReadWholeFile(kept), "newer a");
  EXPECT_EQ(EntriesIn(temp.Path()), 3u);
}

}  // namespace
