// JPEG through libjpeg, judged by libjpeg-turbo's own cjpeg and djpeg: our files equal
// cjpeg's at the same quality, our decoding equals djpeg's, and damaged files fail cleanly.
#include "platform/Jpeg.h"

#include <gtest/gtest.h>

#include "common/Oracle.h"
#include "common/PpmPixels.h"
#include "platform/Canvas.h"
#include "platform/PictureRegistry.h"

namespace {
// A small picture with gradients and hard edges, so every quality gives different bytes.
TBitmap& Sample() {
  static TBitmap bitmap(23, 17);
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      bitmap.Canvas().SetPixel(x, y, RGB(x * 11, (x + y) % 3 == 0 ? 250 : y * 15, (x * y * 7) % 256));
  return bitmap;
}

std::string Compressed(int quality) {
  std::string jpeg, error;
  EXPECT_TRUE(CompressJpeg(Sample(), quality, jpeg, error)) << error;
  return jpeg;
}

// Offset of the frame header's height field (after FF C0, length and precision).
size_t FrameHeightOffset(const std::string& jpeg) { return jpeg.find("\xFF\xC0") + 5; }
}  // namespace

TEST(Jpeg, EqualsCjpegBaselineByteForByte) {
  for (int quality : {1, 20, 70, 90, 100}) {
    const ToolResult cjpeg = RunTool({"cjpeg", "-baseline", "-quality", std::to_string(quality)}, ToPpm(Sample()));
    ASSERT_EQ(cjpeg.exitCode, 0) << cjpeg.err;
    EXPECT_EQ(Compressed(quality), cjpeg.out) << "quality " << quality;
  }
}

// Written to a stream in blocks, a file of several blocks has cjpeg's bytes; a stream that
// stops taking bytes fails the write with a text.
TEST(Jpeg, WritingToAStreamGivesTheSameFileOrFails) {
  TBitmap noise(640, 480);
  for (int y = 0; y < noise.Height(); ++y)
    for (int x = 0; x < noise.Width() * 3; ++x)
      noise.ScanLine(y)[x] = static_cast<uint8_t>((x * 7919 + y * 104729) >> 3);
  const ToolResult cjpeg = RunTool({"cjpeg", "-baseline", "-quality", "95"}, ToPpm(noise));
  ASSERT_EQ(cjpeg.exitCode, 0) << cjpeg.err;
  ASSERT_GT(cjpeg.out.size(), 2u * 65536);
  TMemoryStream stream;
  std::string error;
  ASSERT_TRUE(WriteJpeg(noise, 95, stream, error)) << error;
  EXPECT_EQ(stream.Bytes(), cjpeg.out);

  struct TFullStream : TMemoryStream {
    int64_t Write(const void* buffer, int64_t count) override {
      return Size() + count > 100000 ? 0 : TMemoryStream::Write(buffer, count);
    }
  } full;
  EXPECT_FALSE(WriteJpeg(noise, 95, full, error));
  EXPECT_FALSE(error.empty());
}

TEST(Jpeg, QualityIsLimitedToOneToHundred) {
  EXPECT_EQ(Compressed(0), Compressed(1));
  EXPECT_EQ(Compressed(250), Compressed(100));
}

TEST(Jpeg, DecodingEqualsDjpeg) {
  const std::string jpeg = Compressed(75);
  const ToolResult djpeg = RunTool({"djpeg", "-pnm"}, jpeg);
  ASSERT_EQ(djpeg.exitCode, 0) << djpeg.err;
  TBitmap decoded;
  std::string error;
  ASSERT_TRUE(DecompressJpeg(jpeg, decoded, error)) << error;
  EXPECT_EQ(decoded.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(ToPpm(decoded), djpeg.out);
}

// A CMYK file as print software writes it (inverted inks, Adobe marker), made by ImageMagick,
// opens as the RGB picture that ImageMagick itself makes of it, to within 1 a channel.
TEST(Jpeg, CmykFilesDecodeToRgb) {
  TempFolder folder;
  WriteWholeFile(folder.File("in.ppm"), ToPpm(Sample()));
  ASSERT_EQ(
      RunTool({"/usr/bin/convert", folder.File("in.ppm"), "-colorspace", "CMYK", folder.File("cmyk.jpg")}).exitCode, 0);
  const ToolResult theirs = RunTool({"/usr/bin/convert", folder.File("cmyk.jpg"), "-colorspace", "sRGB", "ppm:-"});
  ASSERT_EQ(theirs.exitCode, 0) << theirs.err;
  TBitmap decoded;
  std::string error;
  ASSERT_TRUE(DecompressJpeg(ReadWholeFile(folder.File("cmyk.jpg")), decoded, error)) << error;
  const RgbPicture ours = RgbOf(decoded), expected = ParsePpm(theirs.out);
  ASSERT_EQ(ours.width, expected.width);
  ASSERT_EQ(ours.height, expected.height);
  int worst = 0;
  for (size_t i = 0; i < ours.rgb.size(); ++i)
    worst = std::max(worst,
                     std::abs(static_cast<unsigned char>(ours.rgb[i]) - static_cast<unsigned char>(expected.rgb[i])));
  EXPECT_LE(worst, 1);
}

TEST(Jpeg, DamagedFilesFailWithATextAndKeepThePicture) {
  const std::string good = Compressed(75);
  std::string huge = good;
  huge[FrameHeightOffset(good)] = '\xEA';
  huge[FrameHeightOffset(good) + 2] = '\xEA';
  std::string noComponents = good;
  noComponents[FrameHeightOffset(good) + 4] = '\0';
  const std::pair<std::string, std::string> cases[] = {
      {"", "Unknown format"},  {"not a picture at all", "Unknown format"}, {good.substr(0, 30), "Unknown format"},
      {huge, "Out of memory"}, {noComponents, "Unknown format"},
  };
  for (const auto& [bytes, text] : cases) {
    TBitmap bitmap(2, 3);
    std::string error;
    EXPECT_FALSE(DecompressJpeg(bytes, bitmap, error)) << bytes.size();
    EXPECT_EQ(error, text);
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Height(), 3);
  }
}

TEST(Jpeg, ACutScanStillGivesAPicture) {
  const std::string good = Compressed(75);
  TBitmap bitmap;
  std::string error;
  EXPECT_TRUE(DecompressJpeg(good.substr(0, good.size() - 40), bitmap, error)) << error;
  EXPECT_EQ(bitmap.Width(), 23);
}

TEST(Jpeg, PictureFilesOpenByExtension) {
  TempFolder folder;
  TJPEGImage image;
  image.Assign(Sample());
  image.SetCompressionQuality(60);
  image.SaveToFile(folder.File("sample.JpG"));
  EXPECT_EQ(ReadWholeFile(folder.File("sample.JpG")), Compressed(60));

  TPicture picture;
  picture.LoadFromFile(folder.File("sample.JpG"));
  ASSERT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 23);

  WriteWholeFile(folder.File("broken.jpg"), "broken");
  EXPECT_THROW(picture.LoadFromFile(folder.File("broken.jpg")), EInvalidGraphic);
  EXPECT_EQ(picture.Width(), 23);
}
