// Length-prefixed blocks and compressed text, with python3's zlib as the independent judge.
#include "support/Blocks.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <limits>
#include <random>
#include <string>

#include "common/Oracle.h"

namespace {

// A bound no test text comes near.
constexpr int64_t kAnySize = int64_t{1} << 30;

// Values are given as int so that bytes above 0x7F need no cast in the tests. The string grows by
// one byte per value, so zero bytes are kept, which a plain C string would end at.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// The standard fixes the output of mt19937 for a given seed, so a test that fails on these bytes
// fails on the same ones in the next run. The bytes hardly compress, which makes them the
// counterpart of Wordy.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(random() & 0xFF);
  return s;
}

// Text that compresses well but not trivially.
std::string Wordy(size_t n) {
  std::string s;
  std::mt19937 random(7);
  static const char* kWords[] = {"glint ", "scribe ", "brush ", "layer ", "\x00\xFF ", "shade "};
  while (s.size() < n) s += kWords[random() % 6];
  // The loop stops at or beyond n, in the middle of a word if need be; the cut makes the length
  // exactly n, which the tests on bounds and prefixes count on.
  s.resize(n);
  return s;
}

// Runs a python3 zlib one-liner that reads standard input and writes standard output.
std::string Python(const std::string& code, const std::string& input) {
  // The code is one Python expression over d, the whole input as bytes. Going through the buffer
  // objects keeps Python from decoding text or changing line ends in binary data.
  const ToolResult result = RunTool(
      {"python3", "-c", "import sys, zlib; d = sys.stdin.buffer.read(); sys.stdout.buffer.write(" + code + ")"}, input);
  // A fatal ASSERT only compiles in a function that returns void, so a failed run is recorded here
  // and the caller goes on with whatever output there was.
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return result.out;
}

// The lowest byte comes first: 258 is 0x0102 and is stored as 02 01 00 00. The cases with 0xFF and
// 0x80 bytes check that the sign survives in both directions.
TEST(BlockIntegers, LittleEndianSignedBothWays) {
  const struct {
    int32_t value;
    std::string bytes;
  } cases[] = {
      {-1, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
      {258, Bytes({0x02, 0x01, 0x00, 0x00})},
      {0, Bytes({0, 0, 0, 0})},
      {std::numeric_limits<int32_t>::min(), Bytes({0, 0, 0, 0x80})},
      {0x12345678, Bytes({0x78, 0x56, 0x34, 0x12})},
  };
  for (const auto& c : cases) {
    // The old content shows that IntToBytes replaces its target and does not append to it.
    std::string bytes = "junk";
    IntToBytes(c.value, bytes);
    EXPECT_EQ(bytes, c.bytes) << c.value;
    // Only the first four bytes count, so an integer can be read from the front of a longer
    // buffer.
    EXPECT_EQ(BytesToInt(c.bytes + "tail"), c.value);
  }
  // Fewer than four bytes give 0, not a number made of the bytes that are there. ReadBlock shows
  // the same rule when the source ends inside a count.
  EXPECT_EQ(BytesToInt(Bytes({1, 2, 3})), 0);
  EXPECT_EQ(BytesToInt(""), 0);
}

TEST(Blocks, FiveAppendedBlocksReadBackInOrder) {
  const std::string pieces[] = {"", "", "", "JPG", Wordy(70000)};
  std::string buffer;
  for (const auto& piece : pieces) ASSERT_TRUE(AppendBlock(buffer, piece));
  // An empty block is nothing but its count, so three of them take 3 * 4 = 12 zero bytes and the
  // count of "JPG" starts at offset 12.
  EXPECT_EQ(buffer.substr(0, 12), std::string(12, '\0'));
  EXPECT_EQ(buffer.substr(12, 7), Bytes({3, 0, 0, 0}) + "JPG");

  // Positions are 1-based. The five blocks take 12 + 7 + 70004 = 70023 bytes, so reading them all
  // ends at 70024, one past the last byte.
  int32_t position = 1;
  for (const auto& piece : pieces) {
    std::string block = "old";
    ASSERT_TRUE(ReadBlock(position, buffer, block));
    EXPECT_EQ(block, piece);
  }
  EXPECT_EQ(position, static_cast<int32_t>(buffer.size()) + 1);
}

TEST(Blocks, ReadBlockAtTheEdges) {
  // The new position is the old one plus 4 plus the count, even where the source is shorter. With
  // 10 announced and six bytes held, the block gets the six, the position becomes 1 + 4 + 10 = 15
  // and the call fails. Fewer than four bytes left read as a count of 0, so 10 becomes 14 and the
  // call succeeds. A negative count, a position below 1 or an end that no longer fits in 32 bits
  // changes neither block nor position.
  const struct {
    const char* what;
    std::string source;
    int32_t position;
    bool result;
    std::string block;  // "old" when left as it was
    int32_t positionAfter;
  } cases[] = {
      {"two bytes left", Bytes({5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 1, 2}), 10, true, "", 14},
      {"at the end", "abc", 4, true, "", 8},
      {"past the end", "abc", 9, true, "", 13},
      {"negative count", Bytes({0xFF, 0xFF, 0xFF, 0xFF}), 1, false, "old", 1},
      {"count runs past the end", Bytes({10, 0, 0, 0}) + "123456", 1, false, "123456", 15},
      {"position below 1", Bytes({0, 0, 0, 0}), 0, false, "old", 0},
      {"end beyond 32 bits", Bytes({0, 0, 0, 0}) + Bytes({0xFF, 0xFF, 0xFF, 0x7F}), 5, false, "old", 5},
  };
  for (const auto& c : cases) {
    int32_t position = c.position;
    std::string block = "old";
    EXPECT_EQ(ReadBlock(position, c.source, block), c.result) << c.what;
    EXPECT_EQ(block, c.block) << c.what;
    EXPECT_EQ(position, c.positionAfter) << c.what;
  }
}

TEST(Blocks, ReadBlockIntoItsOwnSource) {
  std::string data;
  AppendBlock(data, "inner");
  data += "trailing";
  int32_t position = 1;
  // Source and target are the same string, so the block's bytes have to be taken out before the
  // target is overwritten.
  ASSERT_TRUE(ReadBlock(position, data, data));
  EXPECT_EQ(data, "inner");
}

TEST(CompressedText, EmptyInputMakesAWrappedLevelOneStream) {
  std::string data, errorText;
  ASSERT_TRUE(CompressText(data, errorText, kWrappedText));
  // Four bytes of count and two of zlib header are the least that the next checks touch.
  ASSERT_GE(data.size(), 6u);
  // The count covers the stream alone, not its own four bytes.
  EXPECT_EQ(BytesToInt(data), static_cast<int32_t>(data.size() - 4));
  // In the two-byte zlib header, 0x78 stands for deflate with a 32 KiB window and 0x01 for the
  // fastest level.
  EXPECT_EQ(data.substr(4, 2), Bytes({0x78, 0x01}));
  ASSERT_TRUE(DecompressText(data, errorText, kWrappedText, kAnySize));
  EXPECT_EQ(data, "");
}

TEST(CompressedText, RoundTripsInBothModes) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // The inputs cover nothing at all, each byte value once, leading zeros, data that hardly shrinks
  // and data that shrinks well.
  for (const std::string& original : {std::string(), all, Bytes({0, 0, 0xFF}), RandomBytes(100000, 1), Wordy(300000)}) {
    for (int mode : {kWrappedText, kBareText}) {
      // Both functions work in place, so every round starts from a fresh copy of the original.
      std::string data = original, errorText;
      ASSERT_TRUE(CompressText(data, errorText, mode));
      ASSERT_TRUE(DecompressText(data, errorText, mode, kAnySize)) << errorText;
      EXPECT_EQ(data, original) << "mode " << mode << ", " << original.size() << " bytes";
    }
  }
}

TEST(CompressedText, AgreesWithPythonZlib) {
  const std::string original = Wordy(50000) + RandomBytes(5000, 2);
  std::string ours = original, errorText;
  ASSERT_TRUE(CompressText(ours, errorText, kBareText));
  // A bare text is a plain zlib stream without the count in front, so Python can read it as it is.
  EXPECT_EQ(Python("zlib.decompress(d)", ours), original);
  // This asks for identical bytes, not just for a readable stream, so it also depends on both
  // sides using a deflate that makes the same choices at level 1.
  EXPECT_EQ(Python("zlib.compress(d, 1)", original), ours);

  // Level 9 gives a different stream than CompressText writes; reading must not depend on the
  // level used.
  std::string theirs = Python("zlib.compress(d, 9)", original);
  ASSERT_TRUE(DecompressText(theirs, errorText, kBareText, kAnySize));
  EXPECT_EQ(theirs, original);
}

TEST(CompressedText, StreamsCutShortOrFollowedByMoreAreAccepted) {
  const std::string original = Wordy(200000);
  const std::string stream = Python("zlib.compress(d, 1)", original);
  std::string errorText;

  // Half a stream has lost its end and its checksum. It still counts as success and yields the
  // text up to the cut, so a true result does not prove that the text is whole.
  std::string cut = stream.substr(0, stream.size() / 2);
  ASSERT_TRUE(DecompressText(cut, errorText, kBareText, kAnySize));
  EXPECT_GT(cut.size(), 0u);
  EXPECT_LT(cut.size(), original.size());
  EXPECT_EQ(cut, original.substr(0, cut.size()));

  std::string followed = stream + "bytes after the stream";
  ASSERT_TRUE(DecompressText(followed, errorText, kBareText, kAnySize));
  EXPECT_EQ(followed, original);

  std::string wrapped;
  // The count marks where the stream ends, so what follows the block never reaches the
  // decompressor.
  AppendBlock(wrapped, stream);
  wrapped += "a second block is ignored";
  ASSERT_TRUE(DecompressText(wrapped, errorText, kWrappedText, kAnySize));
  EXPECT_EQ(wrapped, original);
}

TEST(CompressedText, FailuresNameTheStepAndLeaveNothing) {
  std::string stream = Python("zlib.compress(d, 1)", Wordy(1000));
  std::string badChecksum = stream;
  // The last byte belongs to the checksum at the end of the stream: all the text inflates and only
  // the final comparison fails. Even then nothing of it may be handed out.
  badChecksum.back() ^= 1;
  std::string wrongHeader = stream;
  // The low half of the first byte names the method, 8 for deflate. With 0x79 it is 9, which zlib
  // refuses before inflating anything.
  wrongHeader[0] = 0x79;
  std::string incompleteBlock;
  AppendBlock(incompleteBlock, stream);
  // The count still announces the full stream, so one missing byte makes the block incomplete.
  incompleteBlock.pop_back();
  // The message tells which step failed: "Unknown format" when the block cannot be taken out, "Out
  // of memory" when its stream cannot be inflated. B8 0B 00 00 is 0x0BB8 = 3000, a count that fits
  // the random bytes behind it, so that case gets past the block and fails in the stream. FE FF FF
  // FF is -2.
  const struct {
    const char* what;
    std::string input;
    int mode;
    const char* errorText;
  } cases[] = {
      {"random bytes", RandomBytes(3000, 3), kBareText, "Out of memory"},
      {"random bytes in a block", Bytes({0xB8, 0x0B, 0, 0}) + RandomBytes(3000, 4), kWrappedText, "Out of memory"},
      {"bad checksum", badChecksum, kBareText, "Out of memory"},
      {"bad header", wrongHeader, kBareText, "Out of memory"},
      {"block shorter than its count", incompleteBlock, kWrappedText, "Unknown format"},
      {"negative count", Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x01}), kWrappedText, "Unknown format"},
  };
  for (const auto& c : cases) {
    std::string data = c.input, errorText;
    EXPECT_FALSE(DecompressText(data, errorText, c.mode, kAnySize)) << c.what;
    EXPECT_EQ(errorText, c.errorText) << c.what;
    EXPECT_EQ(data, "") << c.what;
  }

  // Two bytes are too few for a count and read as an empty block, and an empty block is an empty
  // text, not an error.
  std::string twoBytes = Bytes({0, 0}), errorText;
  EXPECT_TRUE(DecompressText(twoBytes, errorText, kWrappedText, kAnySize));
  EXPECT_EQ(twoBytes, "");
}

// A zlib stream that inflates to more than inflatedSize zeros: one independent deflate
// block of 1 MiB of zeros, repeated. Its checksum is never reached.
std::string ZeroBomb(int64_t inflatedSize) {
  z_stream stream{};
  // The negative window size asks for raw deflate without header or checksum; the header is put in
  // front once, below, because the block is repeated.
  deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::string zeros(1 << 20, '\0');
  std::string block(1 << 16, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
  stream.avail_in = static_cast<uInt>(zeros.size());
  stream.next_out = reinterpret_cast<Bytef*>(block.data());
  stream.avail_out = static_cast<uInt>(block.size());
  // A full flush ends on a byte boundary and forgets the history, so each copy can be decoded
  // after any other. As it does not mark the last block, the decoder goes on to the next copy.
  deflate(&stream, Z_FULL_FLUSH);
  // avail_out is the unused room, so only the bytes deflate wrote remain.
  block.resize(block.size() - stream.avail_out);
  deflateEnd(&stream);
  std::string bomb = Bytes({0x78, 0x01});
  // The <= makes one block more than an exact fit: for 64 MiB + 1, made runs from 0 to 64 MiB in 1
  // MiB steps, which gives 65 blocks.
  for (int64_t made = 0; made <= inflatedSize; made += static_cast<int64_t>(zeros.size())) bomb += block;
  return bomb;
}

TEST(CompressedText, NeverInflatesBeyondItsBound) {
  constexpr int64_t kBound = int64_t{64} << 20;
  std::string data = ZeroBomb(kBound + 1), errorText;
  // Less than 1 MiB of input stands for more than 64 MiB of output, so the size of the input says
  // nothing about the memory needed.
  EXPECT_LT(data.size(), 1u << 20);
  EXPECT_FALSE(DecompressText(data, errorText, kBareText, kBound));
  EXPECT_EQ(errorText, "Out of memory");
  EXPECT_EQ(data, "");

  const std::string original = Wordy(10000);
  // The bound is inclusive: 10000 bytes pass with a bound of 10000 and fail with 9999.
  for (const int64_t bound : {int64_t{10000}, int64_t{9999}}) {
    std::string exact = Python("zlib.compress(d, 1)", original);
    EXPECT_EQ(DecompressText(exact, errorText, kBareText, bound), bound == 10000) << bound;
  }
}

TEST(CompressedText, PrefixInflatesOnlyTheStart) {
  const std::string original = Wordy(100000);
  std::string wrapped = original, errorText, prefix;
  ASSERT_TRUE(CompressText(wrapped, errorText, kWrappedText));
  ASSERT_TRUE(DecompressPrefix(wrapped, errorText, kWrappedText, 138, prefix));
  EXPECT_EQ(prefix, original.substr(0, 138));
  // A limit beyond the end of the text is no error; the prefix is then the whole text. The second
  // call also shows that the first left its input unchanged.
  ASSERT_TRUE(DecompressPrefix(wrapped, errorText, kWrappedText, 1 << 20, prefix));
  EXPECT_EQ(prefix, original);

  // The stream stands for more than 1 GiB of zeros, so the call has to stop once it has its ten
  // bytes.
  ASSERT_TRUE(DecompressPrefix(ZeroBomb(kAnySize), errorText, kBareText, 10, prefix));
  EXPECT_EQ(prefix, std::string(10, '\0'));

  // The first ten bytes could still be inflated, but the block is checked against its count first
  // and the call fails.
  wrapped.pop_back();
  EXPECT_FALSE(DecompressPrefix(wrapped, errorText, kWrappedText, 10, prefix));
  EXPECT_EQ(errorText, "Unknown format");
  EXPECT_FALSE(DecompressPrefix(RandomBytes(100, 5), errorText, kBareText, 10, prefix));
  EXPECT_EQ(errorText, "Out of memory");
  // The prefix last held ten zeros, so a failure has to empty it.
  EXPECT_EQ(prefix, "");
}

}  // namespace
