// JPEG through libjpeg, judged by libjpeg-turbo's own cjpeg and djpeg: our files equal
// cjpeg's at the same quality, our decoding equals djpeg's, and damaged files fail cleanly.
#include "platform/Jpeg.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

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

// A CMYK file of the sample's size written by libjpeg with the inks as they stand and no
// Adobe marker, as some programs write them.
std::string CmykWithoutAdobeMarker() {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&cinfo, &out, &outSize);
  cinfo.image_width = static_cast<JDIMENSION>(Sample().Width());
  cinfo.image_height = static_cast<JDIMENSION>(Sample().Height());
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, JCS_CMYK);
  cinfo.write_Adobe_marker = FALSE;
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(4 * cinfo.image_width);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint8_t* bgr = Sample().ScanLine(static_cast<int>(cinfo.next_scanline));
    for (JDIMENSION x = 0; x < cinfo.image_width; ++x)
      for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<JSAMPLE>(i < 3 ? bgr[3 * x + i] : 255 - x * 9);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string jpeg(reinterpret_cast<const char*>(out), outSize);
  std::free(out);
  return jpeg;
}

int WorstDifference(const RgbPicture& ours, const RgbPicture& theirs) {
  if (ours.width != theirs.width || ours.height != theirs.height) return 256;
  int worst = 0;
  for (size_t i = 0; i < ours.rgb.size(); ++i)
    worst =
        std::max(worst, std::abs(static_cast<unsigned char>(ours.rgb[i]) - static_cast<unsigned char>(theirs.rgb[i])));
  return worst;
}

// CMYK files with the Adobe marker (as ImageMagick and print software write them, inks
// inverted) and without it open as the RGB pictures that djpeg and ImageMagick make of them,
// to within 1 a channel: both tools take the inks as inverted either way.
TEST(Jpeg, CmykFilesDecodeToRgbAsDjpegAndImageMagickReadThem) {
  TempFolder folder;
  WriteWholeFile(folder.File("in.ppm"), ToPpm(Sample()));
  ASSERT_EQ(
      RunTool({"/usr/bin/convert", folder.File("in.ppm"), "-colorspace", "CMYK", folder.File("marked.jpg")}).exitCode,
      0);
  WriteWholeFile(folder.File("unmarked.jpg"), CmykWithoutAdobeMarker());
  for (const char* name : {"marked.jpg", "unmarked.jpg"}) {
    SCOPED_TRACE(name);
    const std::string file = folder.File(name);
    const ToolResult magick = RunTool({"/usr/bin/convert", file, "-colorspace", "sRGB", "ppm:-"});
    const ToolResult djpeg = RunTool({"djpeg", "-pnm", file});
    ASSERT_EQ(magick.exitCode, 0) << magick.err;
    ASSERT_EQ(djpeg.exitCode, 0) << djpeg.err;
    TBitmap decoded;
    std::string error;
    ASSERT_TRUE(DecompressJpeg(ReadWholeFile(file), decoded, error)) << error;
    EXPECT_LE(WorstDifference(RgbOf(decoded), ParsePpm(magick.out)), 1);
    EXPECT_LE(WorstDifference(RgbOf(decoded), ParsePpm(djpeg.out)), 1);
  }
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
