// The atomic-replace stream: nothing reaches the target before Commit, and a dropped or
// failed stream leaves the old file and no temporary file behind.
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/Oracle.h"

namespace {

size_t EntriesIn(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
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

}  // namespace
