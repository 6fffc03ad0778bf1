// Opening files far larger than what they hold: a gigabyte of zeros under every extension the
// program reads is refused from its first bytes, and a small picture followed by a gigabyte
// of other bytes reads only what its header says it needs. The files are sparse (made with
// ftruncate), and peak memory is measured in a child process for each case.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <vector>

#include "common/ChildPeak.h"
#include "common/Oracle.h"
#include "engine/Formats.h"
#include "engine/Glintscribe.h"
#include "formats/BitmapEnhanced.h"
#include "formats/gif/GifWriter.h"
#include "platform/Canvas.h"
#include "platform/Stream.h"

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

// The file opens with the expected pixels, its peak memory within the limit.
bool OpensWithinPeak(const std::string& file, const std::vector<TColor>& expected) {
  return RunsWithinPeak(
      [&] {
        TGlintscribe canvas;
        std::string error;
        return canvas.Open(file, error) && PixelsOf(canvas.Picture()) == expected;
      },
      kPeakLimitKiB);
}

// A picture of 7 x 5 in a few colours, so that the palette formats keep it exactly too.
void PaintSample(TBitmap& bitmap) {
  const TColor colours[4] = {clWhite, RGB(200, 30, 40), RGB(20, 90, 220), clBlack};
  bitmap.SetSize(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) bitmap.Canvas().SetPixel(x, y, colours[(x + 2 * y) % 4]);
}

// Appends count sub-blocks of 255 bytes each, written a block at a time.
void AppendSubBlocks(const std::string& file, int64_t count) {
  std::ofstream out(file, std::ios::binary | std::ios::app);
  const std::string subBlock = "\xFF" + std::string(255, 'x');
  for (int64_t i = 0; i < count; ++i) out << subBlock;
  ASSERT_TRUE(out.flush()) << file;
}

void AppendBytes(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::app);
  ASSERT_TRUE(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) << file;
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
       {"ppm", "pgm", "pbm", "bmp", "gif", "jpg", "jpeg", "ico", "xbm", "gsp", "omi", "htm", "html", "GIF89a"}) {
    // The last case is a GIF signature and a 1 x 1 screen: the zeros after it are walked as
    // the gaps between blocks, and the file holds no image.
    const bool signature = std::string(extension) == "GIF89a";
    const std::string file = folder.File(signature ? "signature.gif" : std::string("zeros.") + extension);
    WriteWholeFile(file, signature ? std::string("GIF89a\x01\0\x01\0\0\0\0", 13) : "");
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
    EXPECT_TRUE(OpensWithinPeak(file, expected)) << file;
  }
}
// What the GIF reader passes over, before the first image or after its end code, is read once
// and never held: a sparse gigabyte of zero bytes, a long comment after the graphic control
// extension, or filler sub-blocks after the end code leave the transparent picture as it is
// without them, within the same small peak.
TEST_F(BoundedReads, WhatTheGifReaderPassesOverIsNotHeld) {
  tbitmapenhanced sample;
  PaintSample(sample);
  sample.SetPixelFormat(TPixelFormat::pf24bit);
  InitAnimationInformation(sample.Animation);
  sample.Animation.Transparent = true;
  TMemoryStream stream;
  std::string error;
  ASSERT_TRUE(WriteGifToStream(sample, &sample.Animation, stream, error)) << error;
  const std::string gif = stream.Bytes();
  // The header and its colour table, then the graphic control extension, the image and "\0;".
  const size_t headerEnd = 13 + ((gif[10] & 0x80) ? 3 * (size_t{2} << (gif[10] & 7)) : 0);
  const size_t imageStart = headerEnd + 8;
  ASSERT_EQ(gif.substr(headerEnd, 2), "\x21\xF9");
  ASSERT_EQ(gif[imageStart], '\x2C');
  const size_t imageDataEnd = gif.size() - 2;
  ASSERT_EQ(gif.substr(imageDataEnd), std::string("\0;", 2));

  const std::string plain = folder.File("plain.gif");
  WriteWholeFile(plain, gif);
  TGlintscribe reader;
  ASSERT_TRUE(reader.Open(plain, error)) << error;
  const std::vector<TColor> expected = PixelsOf(reader.Picture());
  ASSERT_EQ(reader.Picture().Canvas().Pixel(0, 0), clWhite);

  constexpr int64_t kLongRun = (int64_t{96} << 20) / 256;  // 96 MiB of sub-blocks
  const struct {
    const char* name;
    size_t at;  // where the filler goes in
    std::function<void(const std::string&)> filler;
  } cases[] = {
      {"zeros before the image", headerEnd, [](const std::string& file) { Extend(file, kGiB); }},
      {"a comment before the image", imageStart,
       [](const std::string& file) {
         AppendBytes(file, "\x21\xFE");
         AppendSubBlocks(file, kLongRun);
         AppendBytes(file, std::string(1, '\0'));
       }},
      {"sub-blocks after the end code", imageDataEnd, [](const std::string& file) { AppendSubBlocks(file, kLongRun); }},
  };
  for (const auto& c : cases) {
    const std::string file = folder.File("padded.gif");
    WriteWholeFile(file, gif.substr(0, c.at));
    c.filler(file);
    AppendBytes(file, gif.substr(c.at));
    EXPECT_TRUE(OpensWithinPeak(file, expected)) << c.name;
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
