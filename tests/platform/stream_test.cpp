// Memory streams: writes after a seek far past the end, and at positions no string can reach.
#include "platform/Stream.h"

#include <gtest/gtest.h>

#include <limits>

TEST(MemoryStream, WritePastTheEndFillsTheGapWithZeros) {
  TMemoryStream stream("ab");
  ASSERT_TRUE(stream.Seek(4));
  EXPECT_EQ(stream.Write("c", 1), 1);
  EXPECT_EQ(stream.Bytes(), std::string("ab\0\0c", 5));
  EXPECT_EQ(stream.Position(), 5);
}

TEST(MemoryStream, WriteAtAnUnreachablePositionWritesNothing) {
  constexpr int64_t kLast = std::numeric_limits<int64_t>::max();
  for (const int64_t position : {kLast, kLast - 1}) {
    TMemoryStream stream("kept");
    ASSERT_TRUE(stream.Seek(position));
    EXPECT_EQ(stream.Write("xyz", 3), 0) << position;
    EXPECT_EQ(stream.Bytes(), "kept");
    EXPECT_EQ(stream.Position(), position);
  }
}
