// Opening files far larger than what they hold: a gigabyte of zeros under every extension the
// program reads is refused from its first bytes, and a small picture followed by a gigabyte
// of other bytes reads only what its header says it needs. The files are sparse (made with
// ftruncate), and peak memory is measured in a child process for each case.
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "common/ChildPeak.h"
#include "common/Oracle.h"
#include "engine/Formats.h"
#include "engine/Glintscribe.h"
#include "platform/Canvas.h"

namespace {
constexpr off_t kGiB = off_t{1} << 30;
constexpr long kPeakLimitKiB = 64 * 1024;

// Grows the file by extra bytes of zeros without writing them.
void Extend(const std::string& file, off_t extra) {
  const off_t size = static_cast<off_t>(ReadWholeFile(file).size());
  ASSERT_EQ(::truncate(file.c_str(), size + extra), 0) << file;
}

std::vector<TColor> PixelsOf(const TBitmap& bitmap) {
  std::vector<TColor> pixels;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) pixels.push_back(bitmap.Canvas().Pixel(x, y));
  return pixels;
}

// A picture of 7 x 5 in a few colours, so that the palette formats keep it exactly too.
void PaintSample(TBitmap& bitmap) {
  const TColor colours[4] = {clWhite, RGB(200, 30, 40), RGB(20, 90, 220), clBlack};
  bitmap.SetSize(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) bitmap.Canvas().SetPixel(x, y, colours[(x + 2 * y) % 4]);
}

class BoundedReads : public testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterPictureFormats(); }
  TempFolder folder;
};

// Eight formats and their other spellings: each reader refuses the zeros from their first
// bytes (the text formats at their first NUL byte), and so does the bitmap retry after it.
TEST_F(BoundedReads, AGigabyteOfZerosIsRefusedFromItsFirstBytes) {
  for (const char* extension :
       {"ppm", "pgm", "pbm", "bmp", "gif", "jpg", "jpeg", "ico", "xbm", "gsp", "omi", "htm", "html"}) {
    const std::string file = folder.File(std::string("zeros.") + extension);
    WriteWholeFile(file, "");
    Extend(file, kGiB);
    EXPECT_TRUE(RunsWithinPeak(
        [&] {
          TGlintscribe canvas;
          std::string error;
          return !canvas.Open(file, error) && error == "Unknown format";
        },
        kPeakLimitKiB))
        << extension;
  }
}

// A small picture with a gigabyte after it opens as it does without, reading no more than its
// header (or, for a signature, its tag) says it needs. The BMP kinds cover our own decoders
// (24 and 16 bits, run-length) and Qt's (8 bits with a palette); the PPM one is plain text.
TEST_F(BoundedReads, ASmallPictureFollowedByAGigabyteReadsOnlyWhatItNeeds) {
  TGlintscribe writer;
  PaintSample(writer.Picture());
  std::string error;
  ASSERT_TRUE(writer.SaveToFile(folder.File("sample.ppm"), error)) << error;
  const std::string sample = folder.File("sample.ppm");
  const std::vector<std::vector<std::string>> madeByImageMagick = {
      {"-compress", "RLE", "-type", "Palette", "BMP3:" + folder.File("rle8.bmp")},
      {"-define", "bmp:subtype=RGB565", folder.File("rgb565.bmp")},
      {"-compress", "None", "-type", "Palette", "BMP3:" + folder.File("palette8.bmp")},
      {"-compress", "None", "PPM:" + folder.File("plain.ppm")},
  };
  for (const auto& arguments : madeByImageMagick) {
    std::vector<std::string> command = {"/usr/bin/convert", sample};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ASSERT_EQ(RunTool(command).exitCode, 0) << arguments.back();
  }
  std::vector<std::string> files = {folder.File("rle8.bmp"), folder.File("rgb565.bmp"), folder.File("palette8.bmp"),
                                    folder.File("plain.ppm")};
  for (const char* name : {"true.bmp", "plain.jpg", "icon.ico", "raw.ppm", "raw.pgm", "picture.xbm", "text.gsp",
                           "picture.omi", "signature.htm", "picture.gif"}) {
    const std::string file = folder.File(name);
    ASSERT_TRUE(writer.SaveToFile(file, error)) << name << ": " << error;
    files.push_back(file);
  }
  for (const std::string& file : files) {
    TGlintscribe reader;
    ASSERT_TRUE(reader.Open(file, error)) << file << ": " << error;
    const std::vector<TColor> expected = PixelsOf(reader.Picture());
    ASSERT_FALSE(expected.empty()) << file;
    Extend(file, kGiB);
    EXPECT_TRUE(RunsWithinPeak(
        [&] {
          TGlintscribe canvas;
          std::string openError;
          return canvas.Open(file, openError) && PixelsOf(canvas.Picture()) == expected;
        },
        kPeakLimitKiB))
        << file;
  }
}
// The text formats have no signature at their first byte, so a NUL byte before their header
// (or a signature's image tag) is what tells them apart from a binary file: such a file is
// refused, where the same text without those bytes opens.
TEST_F(BoundedReads, TextFormatsRefuseBinaryBytesBeforeTheirHeader) {
  TGlintscribe writer;
  PaintSample(writer.Picture());
  std::string error;
  for (const char* name : {"picture.xbm", "text.gsp", "signature.htm"}) {
    const std::string file = folder.File(name);
    ASSERT_TRUE(writer.SaveToFile(file, error)) << name << ": " << error;
    const std::string text = ReadWholeFile(file);
    TGlintscribe reader;
    ASSERT_TRUE(reader.Open(file, error)) << name << ": " << error;
    WriteWholeFile(file, std::string(16, '\0') + "\r\n" + text);
    EXPECT_FALSE(reader.Open(file, error)) << name;
    EXPECT_EQ(error, "Unknown format") << name;
  }
}
}  // namespace
