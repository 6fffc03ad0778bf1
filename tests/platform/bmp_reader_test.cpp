// Our BMP decoders against independent readers: run-length files made by ImageMagick against
// Qt's reader, small hand-made ones for the escapes it never writes, 16-bit files against
// netpbm's bmptopnm and ImageMagick, and 24-bit files read from a stream against Qt's reader.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <cstdlib>
#include <vector>

#include "common/Oracle.h"
#include "common/PpmPixels.h"
#include "platform/BmpReader.h"
#include "platform/ImageReaderLimits.h"
#include "platform/LittleEndian.h"

namespace {
// The picture Qt's own BMP reader makes of the bytes.
RgbPicture QtPixels(const std::string& bytes) {
  QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  const QImage image = reader.read().convertToFormat(QImage::Format_RGB888);
  RgbPicture picture{image.width(), image.height(), {}};
  for (int y = 0; y < image.height(); ++y)
    picture.rgb.append(reinterpret_cast<const char*>(image.constScanLine(y)), static_cast<size_t>(image.width()) * 3);
  return picture;
}

RgbPicture OurPixels(const std::string& bytes) {
  TBitmap bitmap;
  ReadBmpFile(bytes, bitmap);
  return RgbOf(bitmap);
}

// The colour of index i in the palettes of RunLengthFile.
uint32_t PaletteColour(int i) { return static_cast<uint32_t>(0x10305 * (i + 1) * 37) & 0xFFFFFF; }

// A run-length BMP file of the size and depth (8 or 4) with a palette of `colours`
// distinct colours and the given coded data.
std::string RunLengthFile(int width, int height, int bits, int colours, const std::string& data) {
  std::string file = "BM";
  AppendLittleEndian(file, static_cast<uint32_t>(54 + 4 * colours + data.size()), 4);
  AppendLittleEndian(file, 0, 4);
  AppendLittleEndian(file, static_cast<uint32_t>(54 + 4 * colours), 4);
  AppendLittleEndian(file, 40, 4);
  AppendLittleEndian(file, static_cast<uint32_t>(width), 4);
  AppendLittleEndian(file, static_cast<uint32_t>(height), 4);
  AppendLittleEndian(file, 1, 2);
  AppendLittleEndian(file, static_cast<uint32_t>(bits), 2);
  AppendLittleEndian(file, bits == 8 ? 1 : 2, 4);
  AppendLittleEndian(file, static_cast<uint32_t>(data.size()), 4);
  AppendLittleEndian(file, 2835, 4);
  AppendLittleEndian(file, 2835, 4);
  AppendLittleEndian(file, static_cast<uint32_t>(colours), 4);
  AppendLittleEndian(file, 0, 4);
  for (int i = 0; i < colours; ++i) AppendLittleEndian(file, PaletteColour(i), 4);
  return file + data;
}

// An uncompressed 24-bit file, rows bottom-up for a positive height and top-down for a
// negative one, each row's padding filled with a byte that must never show.
std::string TrueColourFile(int width, int height) {
  const int rows = std::abs(height);
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  std::string file = "BM";
  AppendLittleEndian(file, static_cast<uint32_t>(54 + rowBytes * rows), 4);
  AppendLittleEndian(file, 0, 4);
  AppendLittleEndian(file, 54, 4);
  AppendLittleEndian(file, 40, 4);
  AppendLittleEndian(file, static_cast<uint32_t>(width), 4);
  AppendLittleEndian(file, static_cast<uint32_t>(height), 4);
  AppendLittleEndian(file, 1, 2);
  AppendLittleEndian(file, 24, 2);
  for (int i = 0; i < 6; ++i) AppendLittleEndian(file, 0, 4);
  for (int row = 0; row < rows; ++row) {
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) file += static_cast<char>(row * 41 + x * 13 + c * 87);
    file.append(static_cast<size_t>(rowBytes - 3 * width), '\xAB');
  }
  return file;
}

RgbPicture StreamPixels(const std::string& bytes) {
  TMemoryStream stream(bytes);
  TBitmap bitmap;
  ReadBmpStream(stream, bitmap);
  return RgbOf(bitmap);
}

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (const int v : values) bytes += static_cast<char>(v);
  return bytes;
}

TEST(BmpReader, RunLengthFilesOfImageMagickReadAsQtReadsThem) {
  TempFolder folder;
  const std::vector<std::vector<std::string>> pictures = {
      {"-size", "37x23", "gradient:red-blue"},
      {"-size", "64x9", "xc:black", "-fill", "white", "-draw", "rectangle 3,2 40,6"},
      {"-size", "300x5", "plasma:fractal", "-colors", "12"},
  };
  for (const auto& picture : pictures) {
    std::vector<std::string> command = {"/usr/bin/convert"};
    command.insert(command.end(), picture.begin(), picture.end());
    for (const char* option : {"-type", "Palette", "-compress", "RLE"}) command.push_back(option);
    command.push_back("bmp3:" + folder.File("rle.bmp"));
    ASSERT_EQ(RunTool(command).exitCode, 0) << picture.back();
    const std::string bytes = ReadWholeFile(folder.File("rle.bmp"));
    ASSERT_EQ(bytes[30], 1) << picture.back() << ": not run-length coded";
    EXPECT_EQ(OurPixels(bytes), QtPixels(bytes)) << picture.back();
  }
}

// The picture of rows of palette indices, top row first; '.' is black.
RgbPicture IndexPicture(const std::vector<std::string>& rows) {
  RgbPicture picture{static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), {}};
  for (const std::string& row : rows)
    for (const char index : row) {
      const uint32_t colour = index == '.' ? 0 : PaletteColour(index - '0');
      picture.rgb += {static_cast<char>(colour >> 16), static_cast<char>(colour >> 8), static_cast<char>(colour)};
    }
  return picture;
}

// The escapes ImageMagick never writes: jumps, rows ended early, a picture ended early or
// never ended, runs past the right edge, stretches of odd length, and an index beyond the
// colour table. Rows are stored bottom row first; pixels never reached stay black.
TEST(BmpReader, RunLengthEscapes) {
  const struct {
    const char* what;
    int bits;
    std::string data;
    std::vector<std::string> picture;
  } cases[] = {
      {"jump and early row ends",
       8,
       Bytes({3, 1, 0, 2, 2, 1, 2, 3, 0, 0, 4, 0, 0, 0, 0, 1}),
       {"......", "0000..", ".....3", "111..."}},
      {"no end of picture", 8, Bytes({5, 1, 0, 0, 2, 2}), {"......", "......", "22....", "11111."}},
      {"run past the edge is cut there", 8, Bytes({9, 1, 0, 0, 2, 2, 0, 1}), {"......", "......", "22....", "111111"}},
      {"odd stretch padded, then a run",
       8,
       Bytes({0, 3, 1, 2, 0, 0, 2, 1, 0, 1}),
       {"......", "......", "......", "12011."}},
      {"index beyond the table", 8, Bytes({2, 7, 1, 3, 0, 1}), {"......", "......", "......", "..3..."}},
      {"4 bits: runs of two indices",
       4,
       Bytes({5, 0x12, 0, 0, 3, 0x30, 0, 1}),
       {"......", "......", "303...", "12121."}},
      {"4 bits: odd stretch and jump",
       4,
       Bytes({0, 3, 0x12, 0x30, 0, 2, 1, 1, 2, 0x11, 0, 1}),
       {"......", "......", "....11", "123..."}},
      {"cut inside a stretch", 8, Bytes({0, 6, 1, 2}), {"......", "......", "......", "12...."}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OurPixels(RunLengthFile(6, 4, c.bits, 4, c.data)), IndexPicture(c.picture)) << c.what;
}

// ImageMagick's 16-bit files of both kinds, read as netpbm and ImageMagick read them:
// every channel widened to the full range, so white stays white.
TEST(BmpReader, SixteenBitFilesWidenToTheFullRange) {
  TempFolder folder;
  for (const char* subtype : {"RGB565", "RGB555"}) {
    const std::string file = folder.File(std::string(subtype) + ".bmp");
    ASSERT_EQ(RunTool({"/usr/bin/convert", "-size", "33x5", "gradient:white-navy", "-define",
                       std::string("bmp:subtype=") + subtype, file})
                  .exitCode,
              0);
    const ToolResult netpbm = RunTool({"bmptopnm", file});
    const ToolResult magick = RunTool({"/usr/bin/convert", file, "ppm:-"});
    ASSERT_EQ(netpbm.exitCode, 0) << netpbm.err;
    const RgbPicture ours = OurPixels(ReadWholeFile(file));
    EXPECT_EQ(ours, ParsePpm(netpbm.out)) << subtype;
    EXPECT_EQ(ours, ParsePpm(magick.out)) << subtype;
    EXPECT_EQ(ours.rgb.substr(0, 3), "\xFF\xFF\xFF") << subtype;
  }
}

// A one-row 16-bit file with its own colour masks (red, green, blue) and pixels.
std::string BitFieldsFile(const uint32_t (&masks)[3], const std::vector<uint16_t>& pixels) {
  const auto rowBytes = static_cast<uint32_t>((pixels.size() * 2 + 3) / 4 * 4);
  std::string file = "BM";
  AppendLittleEndian(file, 66 + rowBytes, 4);
  AppendLittleEndian(file, 0, 4);
  AppendLittleEndian(file, 66, 4);
  AppendLittleEndian(file, 40, 4);
  AppendLittleEndian(file, static_cast<uint32_t>(pixels.size()), 4);
  AppendLittleEndian(file, 1, 4);
  AppendLittleEndian(file, 1, 2);
  AppendLittleEndian(file, 16, 2);
  AppendLittleEndian(file, 3, 4);
  for (int i = 0; i < 5; ++i) AppendLittleEndian(file, 0, 4);
  for (const uint32_t mask : masks) AppendLittleEndian(file, mask, 4);
  for (const uint16_t pixel : pixels) AppendLittleEndian(file, pixel, 2);
  file.resize(66 + rowBytes, '\0');
  return file;
}

// Masks no encoder writes: bits beyond the pixel's 16 are not there, and a mask with gaps
// still reads its set bits as one value, all set for the full channel.
TEST(BmpReader, OddColourMasksStayWithinThePixel) {
  const struct {
    const char* what;
    uint32_t masks[3];
    std::vector<uint16_t> pixels;
    std::string rgb;
  } cases[] = {
      {"wider than the pixel", {0xFFFFFFFF, 0xFFFF0000, 0x001F}, {0xFFFF, 0x0001}, Bytes({255, 0, 255, 0, 0, 8})},
      {"gaps", {0x8001, 0x0000, 0x7C00}, {0xFFFF, 0x8000, 0x0001}, Bytes({255, 0, 255, 0xAA, 0, 0, 0x55, 0, 0})},
  };
  for (const auto& c : cases) EXPECT_EQ(OurPixels(BitFieldsFile(c.masks, c.pixels)).rgb, c.rgb) << c.what;
}

// Rows read from a stream straight into the bitmap give Qt's picture in either row order and
// at every padding, and the bitmap's own padding stays zero for the BMP writer.
TEST(BmpReader, TrueColourFilesFromAStreamReadAsQtReadsThem) {
  for (int width : {1, 2, 3, 4, 5, 17}) {
    for (int height : {3, -3}) {
      SCOPED_TRACE(testing::Message() << width << " x " << height);
      const std::string file = TrueColourFile(width, height);
      const RgbPicture ours = StreamPixels(file);
      EXPECT_EQ(ours.rgb, QtPixels(file).rgb);
      EXPECT_EQ(ours.rgb, OurPixels(file).rgb);
      TMemoryStream stream(file);
      TBitmap bitmap;
      ReadBmpStream(stream, bitmap);
      for (int y = 0; y < bitmap.Height(); ++y)
        for (int i = 3 * width; i < bitmap.RowBytes(); ++i) EXPECT_EQ(bitmap.ScanLine(y)[i], 0);
    }
  }
  // Other kinds go the whole-file way from the stream's position.
  const std::string runLength = RunLengthFile(3, 2, 8, 4, Bytes({3, 1, 0, 0, 3, 2, 0, 1}));
  EXPECT_EQ(StreamPixels(runLength).rgb, OurPixels(runLength).rgb);
}

TEST(BmpReader, ShortOrOversizedFilesFailAndKeepThePicture) {
  TempFolder folder;
  ASSERT_EQ(
      RunTool({"/usr/bin/convert", "-size", "40x30", "xc:white", "-define", "bmp:subtype=RGB565", folder.File("w.bmp")})
          .exitCode,
      0);
  const std::string whole = ReadWholeFile(folder.File("w.bmp"));
  std::string huge = RunLengthFile(6, 4, 8, 4, Bytes({0, 1}));
  huge[18] = huge[19] = huge[22] = huge[23] = '\xFF';
  const std::pair<const char*, std::string> cases[] = {
      {"16-bit rows cut short", whole.substr(0, whole.size() - 1)},
      {"palette cut short", RunLengthFile(6, 4, 8, 4, "").substr(0, 60)},
      {"beyond the pixel budget", huge},
  };
  const std::string trueColour = TrueColourFile(5, 4);
  std::string hugeTrueColour = trueColour;
  hugeTrueColour[18] = hugeTrueColour[19] = hugeTrueColour[22] = hugeTrueColour[23] = '\x7F';
  const std::pair<const char*, std::string> streamCases[] = {
      {"24-bit rows cut short", trueColour.substr(0, trueColour.size() - 1)},
      {"24-bit beyond the pixel budget", hugeTrueColour},
  };
  for (const auto& [what, bytes] : cases) {
    TBitmap bitmap(2, 3);
    EXPECT_ANY_THROW(ReadBmpFile(bytes, bitmap)) << what;
    EXPECT_EQ(bitmap.Width(), 2) << what;
  }
  std::vector<std::pair<const char*, std::string>> fromStreams(std::begin(cases), std::end(cases));
  fromStreams.insert(fromStreams.end(), std::begin(streamCases), std::end(streamCases));
  for (const auto& [what, bytes] : fromStreams) {
    TMemoryStream stream(bytes);
    TBitmap bitmap(2, 3);
    EXPECT_ANY_THROW(ReadBmpStream(stream, bitmap)) << what;
    EXPECT_EQ(bitmap.Width(), 2) << what;
  }
}
}  // namespace

// The allocation limit of Qt's readers is the program's, set once at start-up (the test main
// sets it as the program's main does); a file that goes through Qt's reader, from memory or
// from a stream, reads without changing it.
TEST(BmpReader, ReadsThroughQtLeaveTheAllocationLimitAsTheProgramSetIt) {
  EXPECT_EQ(QImageReader::allocationLimit(), kImageReaderLimitMiB);
  std::string palette8 = RunLengthFile(2, 1, 8, 2, Bytes({0, 1, 0, 0}));
  palette8.replace(30, 4, std::string(4, '\0'));
  const int setByAnotherPart = kImageReaderLimitMiB / 2;
  QImageReader::setAllocationLimit(setByAnotherPart);
  const RgbPicture fromMemory = OurPixels(palette8), fromStream = StreamPixels(palette8);
  EXPECT_EQ(QImageReader::allocationLimit(), setByAnotherPart);
  SetImageReaderLimits();
  EXPECT_EQ(fromMemory.rgb, QtPixels(palette8).rgb);
  EXPECT_EQ(fromStream.rgb, QtPixels(palette8).rgb);
  EXPECT_EQ(fromMemory.width, 2);
}
