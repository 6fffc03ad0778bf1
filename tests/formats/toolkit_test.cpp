// The picture I/O toolkit: pixel and palette helpers, the pixel cursor, the windowed byte
// stream with its parsers, and the common frame of the picture classes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "common/Oracle.h"
#include "formats/ByteImage.h"
#include "formats/ByteStream.h"
#include "formats/GeneralError.h"
#include "formats/Palette.h"
#include "formats/PictureFrame.h"
#include "platform/Canvas.h"
#include "platform/Tick.h"

namespace {
// The casts keep the low byte of each argument, so callers here pass values from 0 to 255.
TColorTriple Triple(int r, int g, int b) {
  TColorTriple t;
  SetTriple(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), t);
  return t;
}

// A bitmap whose pixel x, y has the colour index (y * width + x) % colours, each index
// its own colour.
void PaintIndexed(TBitmap& bitmap, int colours) {
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      bitmap.Canvas().SetPixel(x, y, RGB((y * bitmap.Width() + x) % colours, 1, 2));
}

// PopNumber takes numbers out of the buffer in the order they were parsed, so the buffer is
// drained afterwards and a second call would give an empty list.
std::vector<int> PopAll(TWordBuffer& numbers) {
  std::vector<int> out;
  int n;
  while (TByteStream::PopNumber(numbers, n)) out.push_back(n);
  return out;
}

// A stream that accepts at most `room` bytes in all, then refuses every write.
class TFullStream : public TMemoryStream {
 public:
  // The room is a total over the stream's life, not a limit per write. With room 2, a single write
  // of 3 bytes stores 2 and reports 2, and later writes report 0.
  explicit TFullStream(int64_t room) : room_(room) {}
  int64_t Write(const void* buffer, int64_t count) override {
    const int64_t n = std::min(count, room_);
    room_ -= n;
    // A short count is the only sign of the refusal; nothing is thrown, so the caller has to
    // compare the count with what it asked for.
    return n > 0 ? TMemoryStream::Write(buffer, n) : 0;
  }

 private:
  int64_t room_;
};

// The smallest picture class: "R", the width and height as one byte each, the pixels as
// bytes. Reading anything else fails with "Unknown format", writing a picture too large for
// the header with "Unexpected error"; Setting is the class's own field.
class TRawPicture : public TPictureFrame {
 public:
  // It has two uses: it shows whether AssignSettings ran, and it sets how many progress calls
  // WritePicture makes.
  int Setting = 0;

 protected:
  // The status is set before the step it describes, so whether that step returns false or throws,
  // the text left behind names the reason. A new step that can fail needs its own text set first.
  bool ReadPicture(TStream& stream, std::string& status) override {
    status = "Unknown format";
    uint8_t header[3];
    if (stream.Read(header, 3) != 3 || header[0] != 'R') return false;
    status = "Out of memory";
    Bitmap().SetSize(header[1], header[2]);
    // Rows are stored without padding, Width() * 3 bytes each. ReadBuffer throws when the stream
    // runs short, which leaves "Out of memory" as the status.
    for (int y = 0; y < Height(); ++y) stream.ReadBuffer(Bitmap().ScanLine(y), Width() * 3);
    return true;
  }
  bool WritePicture(TStream& stream, std::string& status) override {
    status = "Unexpected error";
    // The check comes before the first write because the header has one byte per dimension: a
    // width of 300 would be stored as 44.
    if (Width() > 255 || Height() > 255) return false;
    const uint8_t header[3] = {'R', static_cast<uint8_t>(Width()), static_cast<uint8_t>(Height())};
    stream.WriteBuffer(header, 3);
    for (int y = 0; y < Height(); ++y) stream.WriteBuffer(Bitmap().ScanLine(y), Width() * 3);
    for (int i = 0; i < Setting; ++i) ThrottledProgress(i, "Saving");
    return true;
  }
  // The cast is unchecked, so this relies on being called only with a source of the same class.
  // Sources of other kinds must be handled without it.
  void AssignSettings(const TPictureFrame& source) override {
    Setting = static_cast<const TRawPicture&>(source).Setting;
  }
};

struct ProgressLog {
  std::vector<std::pair<TProgressStage, std::string>> reports;
  // The handler captures this log by pointer, so the log must outlive the picture's use of the
  // handler.
  TProgressEvent Handler() {
    return [this](TObject*, TProgressStage stage, uint8_t, bool, const TRect&, const std::string& msg) {
      reports.emplace_back(stage, msg);
    };
  }
};
}  // namespace

TEST(PixelHelpers, TriplesAndColoursAgree) {
  TColorTriple t;
  TripleFromColor(RGB(10, 20, 30), t);
  EXPECT_EQ(t.Red, 10);
  EXPECT_EQ(t.Green, 20);
  EXPECT_EQ(t.Blue, 30);
  EXPECT_EQ(TripleToColor(t), RGB(10, 20, 30));
  EXPECT_TRUE(SameTriple(t, Triple(10, 20, 30)));
  EXPECT_FALSE(SameTriple(t, Triple(10, 20, 31)));
}

// The result is the smallest number of bits whose power of two reaches the count, and at least 1.
// So 5 colours need 3 bits (4 < 5 <= 8) and 8388609, one more than 2^23, needs 24. Above 2^24 the
// answer falls back to 1.
TEST(PixelHelpers, BitsForColors) {
  const std::pair<int64_t, int> cases[] = {{0, 1},  {1, 1},  {2, 1},   {3, 2},        {4, 2},         {5, 3},
                                           {64, 6}, {65, 7}, {256, 8}, {8388609, 24}, {16777216, 24}, {16777217, 1}};
  for (auto [count, bits] : cases) EXPECT_EQ(BitsForColors(count), bits) << count;
}

TEST(PixelHelpers, FullPaletteFindsPresentColoursAndRefusesNewOnes) {
  TPaletteTable palette;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(PaletteAdd(palette, Triple(i, 0, 0)), i);
  // A colour already present must be looked up before the table is judged full; otherwise this
  // would give -1 instead of the existing index.
  EXPECT_EQ(PaletteAdd(palette, Triple(77, 0, 0)), 77);
  EXPECT_EQ(PaletteAdd(palette, Triple(0, 1, 0)), -1);
  EXPECT_EQ(palette.Count, 256);
  EXPECT_EQ(palette.Colors[77], RGB(77, 0, 0));
  EXPECT_EQ(PaletteFind(palette, Triple(0, 1, 0)), -1);
}

TEST(PixelHelpers, PaletteFromBitmapListsColoursInScanOrderUpToTheLimit) {
  TBitmap many(30, 20);
  PaintIndexed(many, 600);
  TPaletteTable palette;
  // The limit of 300 is above what the table can hold, so the count stops at 256. Reaching the
  // limit still counts as success.
  ASSERT_TRUE(PaletteFromBitmap(&many, palette, 300));
  EXPECT_EQ(palette.Count, 256);

  TBitmap ten(5, 2);
  PaintIndexed(ten, 10);
  ASSERT_TRUE(PaletteFromBitmap(&ten, palette, 4));
  ASSERT_EQ(palette.Count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(palette.Colors[i], RGB(i, 1, 2));

  // The table still holds four entries from the call above, so a count of 0 shows that it is reset
  // even when there are no pixels to list. A null bitmap, in contrast, is reported as failure.
  TBitmap empty;
  EXPECT_TRUE(PaletteFromBitmap(&empty, palette, 64));
  EXPECT_EQ(palette.Count, 0);
  EXPECT_FALSE(PaletteFromBitmap(nullptr, palette, 64));
}

TEST(ByteImage, WritesInReadingOrderAndStopsAfterTheLastPixel) {
  TBitmap bitmap(2, 2);
  TByteImage image;
  image.SetBitmap(&bitmap);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(image.WritePixel(Triple(i, 0, 0))) << i;
  EXPECT_FALSE(image.WritePixel(Triple(9, 9, 9)));
  EXPECT_EQ(bitmap.Canvas().Pixel(1, 0), RGB(1, 0, 0));
  // With a width of 2, the third pixel written (index 2) wraps to the start of the second row.
  EXPECT_EQ(bitmap.Canvas().Pixel(0, 1), RGB(2, 0, 0));
  EXPECT_EQ(bitmap.Canvas().Pixel(1, 1), RGB(3, 0, 0));
}

TEST(ByteImage, ClaimedRowsFollowTheCursorInReadingOrder) {
  TBitmap bitmap(3, 2);
  TByteImage image;
  image.SetBitmap(&bitmap);
  ASSERT_TRUE(image.WritePixel(Triple(1, 0, 0)));
  int count = 0;
  // One pixel of the 3-pixel row is already written, so the claim covers the other two, which is
  // the 6 bytes cleared below. Claiming also moves the cursor past them, so the next WritePixel
  // lands at 0, 1.
  uint8_t* run = image.ClaimRow(count);
  ASSERT_EQ(count, 2);
  std::memset(run, 0, 6);
  EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), RGB(1, 0, 0));
  EXPECT_EQ(bitmap.Canvas().Pixel(2, 0), clBlack);
  ASSERT_TRUE(image.WritePixel(Triple(2, 0, 0)));
  EXPECT_EQ(bitmap.Canvas().Pixel(0, 1), RGB(2, 0, 0));
  // The second row has one pixel written, so two remain. After this claim the picture is used up,
  // and a further claim gives null with a count of 0.
  EXPECT_NE(image.ClaimRow(count), nullptr);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(image.ClaimRow(count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(image.WritePixel(Triple(3, 0, 0)));
}

TEST(ByteImage, OutsideThePictureNothingHappens) {
  TBitmap bitmap(2, 2);
  TByteImage image;
  image.SetBitmap(&bitmap);
  TColorTriple t = Triple(5, 6, 7);
  // The four points lie one step beyond the left, right, top and bottom edges of the 2 x 2
  // picture. GetPixel must leave its output untouched there, which the check on t confirms.
  for (auto [x, y] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}}) {
    image.GetPixel(x, y, t);
    image.SetPixel(x, y, Triple(1, 1, 1));
  }
  EXPECT_EQ(image.ScanLine(-1), nullptr);
  EXPECT_EQ(image.ScanLine(2), nullptr);
  EXPECT_TRUE(SameTriple(t, Triple(5, 6, 7)));

  // Coordinates are clamped and not rejected: x stops at -1, one before the row, and y at the last
  // row, 1. Writing from that position is refused.
  image.MoveTo(-5, 9);
  EXPECT_EQ(image.X(), -1);
  EXPECT_EQ(image.Y(), 1);
  EXPECT_FALSE(image.WritePixel(t));

  TByteImage none;
  none.SetBitmap(nullptr);
  EXPECT_EQ(none.MaxX(), 0);
  EXPECT_FALSE(none.WritePixel(t));
}

TEST(ByteImage, BitmapResizedBehindItsBackIsNotWritten) {
  TBitmap bitmap(8, 8);
  TByteImage image;
  image.SetBitmap(&bitmap);
  image.SetPixel(0, 0, Triple(1, 2, 3));
  // The image was set up for 8 x 8, and the resize may have released those rows. Pixel 7, 0 was
  // valid before, so the next call must notice the change and not write through an old row
  // pointer.
  bitmap.SetSize(1, 1);
  image.SetPixel(7, 0, Triple(1, 2, 3));
  EXPECT_FALSE(image.WritePixel(Triple(1, 2, 3)));
  // Row 0 still exists in the 1 x 1 bitmap, yet it is refused too: after a resize the image gives
  // out no rows at all.
  EXPECT_EQ(image.ScanLine(0), nullptr);
  // The count starts at 1 so that the check below proves ClaimRow sets it to 0 when it fails.
  int count = 1;
  EXPECT_EQ(image.ClaimRow(count), nullptr);
  EXPECT_EQ(count, 0);
}

TEST(ByteImage, AppendBitsMostSignificantFirst) {
  TByteBuffer bits;
  // 0xA1 is 1010 0001 in binary, and each bit becomes one whole byte of value 0 or 1.
  TByteImage::AppendBits(0xA1, bits);
  EXPECT_EQ(bits.Data, (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 1}));
}

TEST(ByteStream, ReadsWithinAndPastTheEndAndMovesItsWindow) {
  std::string bytes(6000, 'a');
  bytes[5000] = 'z';
  TMemoryStream memory(bytes);
  TByteStream stream;
  uint8_t b = 0;
  // Before Attach there is no stream, and a read reports false.
  EXPECT_FALSE(stream.ReadByte(0, b));
  stream.Attach(&memory);
  EXPECT_TRUE(stream.ReadByte(0, b));
  // Position 5000 is outside the first 2048 bytes, so the window has to be loaded again here.
  EXPECT_TRUE(stream.ReadByte(5000, b));
  EXPECT_EQ(b, 'z');
  EXPECT_TRUE(stream.ReadByte(5999, b));
  EXPECT_FALSE(stream.ReadByte(6000, b));
  EXPECT_FALSE(stream.ReadByte(-1, b));
  for (int mode : {1, 2}) {
    stream.SetReadMode(mode);
    EXPECT_TRUE(stream.ReadByte(3000, b)) << mode;
    EXPECT_TRUE(stream.ReadByte(5000, b)) << mode;
    EXPECT_EQ(b, 'z') << mode;
  }
}

TEST(ByteStream, WindowsHoldTheBytesFromThePositionToTheWindowEnd) {
  std::string bytes(6000, 'a');
  bytes[100] = 'b';
  bytes[5000] = 'z';
  TMemoryStream memory(bytes);
  TByteStream stream;
  EXPECT_TRUE(stream.WindowAt(0).empty());
  stream.Attach(&memory);
  EXPECT_EQ(stream.WindowAt(0).size(), 2048u);
  const auto within = stream.WindowAt(100);
  // Position 100 is already in the loaded window, so the span is what is left of it: 2048 - 100 =
  // 1948 bytes.
  EXPECT_EQ(within.size(), 1948u);
  EXPECT_EQ(within.front(), 'b');
  const auto last = stream.WindowAt(5000);
  // The stream ends before a full window does: 6000 - 5000 = 1000 bytes.
  EXPECT_EQ(last.size(), 1000u);
  EXPECT_EQ(last.front(), 'z');
  EXPECT_TRUE(stream.WindowAt(6000).empty());
  EXPECT_TRUE(stream.WindowAt(-1).empty());
}

TEST(ByteStream, WritesReachTheStreamOnFlushAndOnDestruction) {
  TMemoryStream memory;
  {
    // The inner scope destroys the byte stream while the memory stream still exists. That order
    // matters, since the destructor writes the pending bytes to the attached stream.
    TByteStream stream;
    stream.Attach(&memory);
    int64_t pos = 0;
    EXPECT_TRUE(stream.WriteText(pos, "abc"));
    EXPECT_EQ(pos, 3);
  }
  EXPECT_EQ(memory.Bytes(), "abc");

  TMemoryStream big(std::string(10000, '.'));
  TByteStream stream;
  stream.Attach(&big);
  EXPECT_TRUE(stream.WriteByte(10, 'x'));
  uint8_t b;
  // Reading far away replaces the window that holds the unsaved 'x', so the change must be written
  // out first. Reading position 10 again shows that it was.
  EXPECT_TRUE(stream.ReadByte(9000, b));
  EXPECT_TRUE(stream.ReadByte(10, b));
  EXPECT_EQ(b, 'x');
  int64_t pos = 10000;
  EXPECT_TRUE(stream.WriteText(pos, "end"));
  EXPECT_TRUE(stream.Flush());
  EXPECT_EQ(big.Bytes().size(), 10003u);
  // The four bytes are positions 8 to 11, so the 'x' written at 10 is the third.
  EXPECT_EQ(big.Bytes().substr(8, 4), "..x.");
  EXPECT_EQ(big.Bytes().substr(10000), "end");
}

TEST(ByteStream, FlushReportsALostWrite) {
  TFullStream full(2);
  TByteStream stream;
  stream.Attach(&full);
  int64_t pos = 0;
  // WriteText succeeds because the three bytes are only held in the window. The stream takes just
  // two of them, which shows up at Flush, so a caller must check its result to know the data
  // arrived.
  EXPECT_TRUE(stream.WriteText(pos, "abc"));
  EXPECT_FALSE(stream.Flush());
}

// Successive line ends count as one, so blank lines vanish: "a\n\n\nb" gives "a" and "b". Text
// ending in a line end still yields one last empty line, and empty text yields none.
TEST(ByteStream, ReadLine) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"ab\r\n\r\nc", {"ab", "c"}},
      {"ab\r\n", {"ab", ""}},
      {"a\n\n\nb\rc", {"a", "b", "c"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    TMemoryStream memory(c.text);
    TByteStream stream;
    stream.Attach(&memory);
    std::vector<std::string> lines;
    int64_t pos = 0, start, end, chPos;
    while (stream.ReadLine(pos, -1, start, end, 'b', chPos)) lines.push_back(stream.ReadText(start, end));
    EXPECT_EQ(lines, c.lines) << c.text;
  }
  TMemoryStream memory("xab\ncb");
  TByteStream stream;
  stream.Attach(&memory);
  int64_t pos = 0, start, end, chPos;
  ASSERT_TRUE(stream.ReadLine(pos, -1, start, end, 'b', chPos));
  // The 'b' of "xab" is at position 2, and pos moves past the line end to 4. The second search
  // looks only at "cb", so the 'x' of the first line is not found and the result is -1.
  EXPECT_EQ(chPos, 2);
  EXPECT_EQ(pos, 4);
  ASSERT_TRUE(stream.ReadLine(pos, -1, start, end, 'x', chPos));
  EXPECT_EQ(chPos, -1);
  EXPECT_EQ(pos, 6);
}

TEST(ByteStream, FindByteAndReadText) {
  TMemoryStream memory("hello world");
  TByteStream stream;
  stream.Attach(&memory);
  EXPECT_EQ(stream.FindByte('o', 0, 10), 4);
  EXPECT_EQ(stream.FindByte('o', 5, 10), 7);
  // The two matches are at 4 and 7, so a search from 8 finds nothing. A range whose end lies
  // before its start, as in the next check, also gives -1.
  EXPECT_EQ(stream.FindByte('o', 8, 10), -1);
  EXPECT_EQ(stream.FindByte('o', 5, 4), -1);
  // An end beyond the stream is cut back to the last byte, and a reversed range gives an empty
  // text.
  EXPECT_EQ(stream.ReadText(6, 100), "world");
  EXPECT_EQ(stream.ReadText(3, 2), "");
}

// Numbers are capped, not wrapped or dropped. A maximum of -1 means 65535, and a larger one such
// as 70000 is still held to 65535, so 65536 comes out as 65535. Leading zeros do not matter.
TEST(ByteStream, ParseNumbers) {
  struct Case {
    std::string text;
    int max;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"#define w 16", -1, {16}},
      {"12 3456789", -1, {12, 65535}},
      {"12 3456789", 100, {12, 100}},
      {"99999 100000", -1, {65535, 65535}},
      {"7,00065535;65536", 70000, {7, 65535, 65535}},
      {"no numbers", -1, {}},
  };
  for (const auto& c : cases) {
    TMemoryStream memory(c.text);
    TByteStream stream;
    stream.Attach(&memory);
    TWordBuffer numbers;
    // The second argument is the position of the last byte to read, not one past it, hence the
    // size less one. The result is true only if at least one number was found.
    EXPECT_EQ(stream.ParseNumbers(0, static_cast<int64_t>(c.text.size()) - 1, c.max, numbers), !c.numbers.empty());
    EXPECT_EQ(PopAll(numbers), c.numbers) << c.text;
  }
}

TEST(ByteStream, LongLinesAndArraysAreReadWhole) {
  std::string numbers;
  std::string hex;
  for (int i = 0; i < 3000; ++i) {
    numbers += std::to_string(i) + " ";
    hex += "0x" + std::string(1, "0123456789abcdef"[i % 16]) + "1, ";
  }
  // Both parts are much longer than a 2048-byte window (the numbers alone take 13890 bytes), so
  // some values are split between two windows and must be joined again.
  TMemoryStream memory(numbers + hex);
  TByteStream stream;
  stream.Attach(&memory);
  TWordBuffer parsed;
  ASSERT_TRUE(stream.ParseNumbers(0, static_cast<int64_t>(numbers.size()) - 1, -1, parsed));
  const std::vector<int> all = PopAll(parsed);
  ASSERT_EQ(all.size(), 3000u);
  EXPECT_EQ(all.back(), 2999);

  TByteBuffer bytes;
  ASSERT_TRUE(stream.ParseHexBytes(static_cast<int64_t>(numbers.size()), memory.Size() - 1, bytes));
  ASSERT_EQ(bytes.Count(), 3000);
  // 2999 % 16 is 7, so the last item was written as 0x71.
  EXPECT_EQ(bytes.Data[2999], 0x71);
}

// A byte is the two characters after an 'x' or 'X', and a character that is not a hex digit counts
// as 0: "0xg1" gives 1, and in "0xx12" the second 'x' is the high digit of 0x01. An incomplete
// pair at the end, as in "0x1", gives nothing.
TEST(ByteStream, ParseHexBytes) {
  const std::pair<std::string, std::vector<uint8_t>> cases[] = {
      {"0x0f, 0xA0,", {15, 160}}, {"0xg1", {1}}, {"X12x", {0x12}}, {"0x1", {}}, {"0xx12", {0x01}},
  };
  for (const auto& [text, expected] : cases) {
    TMemoryStream memory(text);
    TByteStream stream;
    stream.Attach(&memory);
    TByteBuffer bytes;
    EXPECT_EQ(stream.ParseHexBytes(0, static_cast<int64_t>(text.size()) - 1, bytes), !expected.empty()) << text;
    EXPECT_EQ(bytes.Data, expected) << text;
  }
}

TEST(ByteStream, AppendHexByte) {
  TByteBuffer text;
  for (uint8_t b : {0, 255, 171}) TByteStream::AppendHexByte(b, text);
  EXPECT_EQ(std::string(text.Data.begin(), text.Data.end()), "0x000xff0xab");
}

class PictureFrame : public testing::Test {
 protected:
  // The clock captures the fixture, so it must be removed before the fixture is destroyed, or
  // later tests would call into freed memory.
  void TearDown() override { SetTickSource({}); }
  uint32_t now_ = 1000;
  void UseClock() {
    SetTickSource([this] { return now_; });
  }
};

TEST_F(PictureFrame, ProgressIsThrottledToOneReportPer250Milliseconds) {
  UseClock();
  TRawPicture picture;
  // No handler is set yet, so this call must simply do nothing.
  picture.ThrottledProgress(50, "Saving");
  ProgressLog log;
  picture.OnFormatProgress = log.Handler();
  // The start report, at tick 1000, begins the interval. At 1249 a report is held back, at 1250
  // one goes out, and the next at the same tick is held back again, leaving two in the log.
  picture.ReportProgress(&picture, TProgressStage::psStarting, 0, false, TRect{}, "Saving");
  now_ += 249;
  picture.ThrottledProgress(10, "Saving");
  now_ += 1;
  picture.ThrottledProgress(20, "Saving");
  picture.ThrottledProgress(30, "Saving");
  ASSERT_EQ(log.reports.size(), 2u);
  EXPECT_EQ(log.reports[1].first, TProgressStage::psRunning);
  EXPECT_EQ(picture.LastProgressTick(), 1250u);
}

TEST_F(PictureFrame, StreamPassReportsStartAndEndAndRaisesTheFailedStep) {
  TRawPicture picture;
  ProgressLog log;
  picture.OnFormatProgress = [&](TObject*, TProgressStage stage, uint8_t, bool, const TRect&, const std::string& msg) {
    log.reports.emplace_back(stage, msg);
    // The handler throws on purpose after logging. The pass must swallow that, so that the error
    // raised is the one from reading.
    throw std::runtime_error("a handler that fails is ignored");
  };
  TMemoryStream bad("Q12");
  try {
    picture.LoadFromStream(bad);
    FAIL() << "no error raised";
  } catch (const EGeneralError& e) {
    EXPECT_STREQ(e.what(), "Unknown format");
  }
  EXPECT_EQ(picture.LastError(), "Unknown format");
  // A 2 x 2 picture needs 6 bytes for its first row and only 5 follow the header, so the failure
  // comes after the size has been set and carries that step's text.
  TMemoryStream cut(std::string("R\x02\x02") + std::string(5, '\0'));
  EXPECT_THROW(picture.LoadFromStream(cut), EGeneralError);
  EXPECT_EQ(picture.LastError(), "Out of memory");
  // Two failed reads give four reports: the end is reported even when the read fails.
  ASSERT_EQ(log.reports.size(), 4u);
  EXPECT_EQ(log.reports[0], std::pair(TProgressStage::psStarting, std::string("Loading")));
  EXPECT_EQ(log.reports[1], std::pair(TProgressStage::psEnding, std::string("Loading")));
}

TEST_F(PictureFrame, SavedPictureReadsBack) {
  TRawPicture picture;
  picture.Bitmap().SetSize(3, 2);
  picture.Bitmap().Canvas().SetPixel(2, 1, RGB(1, 2, 3));
  TMemoryStream memory;
  picture.SaveToStream(memory);
  TRawPicture copy;
  // Saving leaves the position at the end, so it must be set back before reading.
  memory.Seek(0);
  copy.LoadFromStream(memory);
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(copy.Bitmap().Canvas().Pixel(2, 1), RGB(1, 2, 3));
  EXPECT_EQ(copy.Bitmap().PixelFormat(), TPixelFormat::pf24bit);
}

TEST_F(PictureFrame, AssignCopiesSettingsFromItsOwnClassAndDrawsOthersOntoWhite) {
  TRawPicture source;
  source.Setting = 7;
  source.Bitmap().SetSize(2, 1);
  source.Bitmap().Canvas().SetPixel(0, 0, RGB(9, 9, 9));
  TRawPicture target;
  target.Assign(source);
  EXPECT_EQ(target.Setting, 7);
  EXPECT_EQ(target.Bitmap().Canvas().Pixel(0, 0), RGB(9, 9, 9));

  TBitmap keyed(3, 1);
  keyed.Canvas().Brush.Color = clBlack;
  keyed.Canvas().FillRect(Rect(0, 0, 3, 1));
  keyed.Canvas().SetPixel(1, 0, RGB(5, 5, 5));
  // Black is the transparent colour here, so the black pixels come out white and the 5, 5, 5 pixel
  // is kept.
  keyed.SetTransparent(true);
  keyed.SetTransparentMode(TTransparentMode::tmFixed);
  target.Assign(keyed);
  // A bitmap has no such setting to copy, so the 7 from the earlier Assign stays.
  EXPECT_EQ(target.Setting, 7);
  EXPECT_EQ(target.Width(), 3);
  EXPECT_EQ(target.Bitmap().Canvas().Pixel(0, 0), clWhite);
  EXPECT_EQ(target.Bitmap().Canvas().Pixel(1, 0), RGB(5, 5, 5));

  // Assigning a picture to itself must not clear the pixels before they are copied.
  target.Assign(target);
  EXPECT_EQ(target.Bitmap().Canvas().Pixel(1, 0), RGB(5, 5, 5));
}

TEST_F(PictureFrame, WriteToFileReplacesTheFileOrLeavesItAsItWas) {
  TempFolder folder;
  const std::string file = folder.File("picture.raw");
  WriteWholeFile(file, "old");
  TRawPicture picture;
  // 300 does not fit the one-byte width, so WritePicture refuses and the existing file must keep
  // its content.
  picture.Bitmap().SetSize(300, 1);
  EXPECT_FALSE(picture.WriteToFile(file));
  EXPECT_EQ(picture.LastError(), "Unexpected error");
  EXPECT_EQ(ReadWholeFile(file), "old");

  picture.Bitmap().SetSize(2, 1);
  EXPECT_TRUE(picture.WriteToFile(file));
  EXPECT_EQ(ReadWholeFile(file).size(), 3u + 6u);

  // On POSIX systems, replacing a file needs write permission for its folder, not for the file
  // itself, so a read-only file does not stop the write.
  chmod(file.c_str(), 0444);
  picture.Bitmap().SetSize(1, 1);
  EXPECT_TRUE(picture.WriteToFile(file)) << "a read-only file is replaced";
  EXPECT_EQ(ReadWholeFile(file).size(), 3u + 3u);

  EXPECT_FALSE(picture.WriteToFile(folder.File("missing/picture.raw")));
  EXPECT_EQ(picture.LastError(), "Bad filename");

  // A folder already has the target's name, so the file cannot take its place. This gives a
  // different error from the missing folder above.
  std::filesystem::create_directory(folder.File("taken"));
  EXPECT_FALSE(picture.WriteToFile(folder.File("taken")));
  EXPECT_EQ(picture.LastError(), "File in use");

  // The folder is searched after both successful and failed writes, so a temporary file left
  // behind by either would be found.
  std::string all;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    all += entry.path().filename().string() + " ";
  EXPECT_EQ(all.find(".tmp"), std::string::npos) << all;
}
