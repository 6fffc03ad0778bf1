// The icon writer: sizes and file lengths judged by icoutils, pixels and mask by netpbm's
// icon reader, and our icons read back through the platform's icon reader.
#include "platform/Icon.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/Oracle.h"
#include "common/PictureBytes.h"
#include "formats/ColorIcon.h"

namespace {
// The channels are ints so that a failed comparison prints numbers; uint8_t would be streamed as
// characters.
struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// A picture of a few colours: red on the left edge, a blue band, a grey ramp elsewhere.
void PaintSample(TBitmap& bitmap, int width, int height) {
  // The sample has seven colours at the sizes used here: red, blue and the greys 0, 60, 120, 180
  // and 240. They fit a 16-entry palette, so even a 4-bit icon must keep them exactly. Red stands
  // in column 0 alone, top-left pixel included, so transparency removes just that column.
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      uint8_t* p = row + 3 * x;
      if (x == 0) {
        p[0] = 0, p[1] = 0, p[2] = 255;
      } else if (y == 1) {
        p[0] = 255, p[1] = 0, p[2] = 0;
      } else {
        std::fill_n(p, 3, static_cast<uint8_t>((x + y) % 5 * 60));
      }
    }
  }
}

// Goes from the highest byte down, so A8 0C 00 00 gives 0xCA8 = 3240. The cast keeps bytes above
// 7F from being sign-extended into the result.
uint32_t LE32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

// The pixels of netpbm's reading of an icon, alpha 255 where its output has none.
std::vector<Rgba> WinIconPixels(const std::string& ico, int& width, int& height) {
  const ToolResult pam = RunTool({"winicontopam"}, ico);
  EXPECT_EQ(pam.exitCode, 0) << pam.err;
  std::istringstream in(pam.out);
  std::string key;
  int depth = 0;
  width = height = 0;
  // The header is read word by word, so values of other keys, such as MAXVAL's number, pass
  // through as unknown keys and are skipped.
  while (in >> key && key != "ENDHDR") {
    if (key == "WIDTH") in >> width;
    if (key == "HEIGHT") in >> height;
    if (key == "DEPTH") in >> depth;
  }
  // Takes the line end after ENDHDR; otherwise every pixel byte would be read one place late.
  in.get();
  std::vector<Rgba> pixels;
  // When the tool fails, both sizes stay 0 and the result is empty, so callers must check the
  // sizes before they index it.
  for (int i = 0; i < width * height; ++i) {
    uint8_t s[4] = {0, 0, 0, 255};
    in.read(reinterpret_cast<char*>(s), depth);
    pixels.push_back({s[0], s[1], s[2], depth == 4 ? s[3] : 255});
  }
  return pixels;
}

// Bitmap bytes lie blue, green, red, hence the reversed order. Alpha is fixed at 255 because the
// bitmap has none.
Rgba PixelOf(const TBitmap& bitmap, int x, int y) {
  const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
  return {p[2], p[1], p[0], 255};
}
}  // namespace

TEST(ColorIconWrite, SquareStandardSizesMatchIcoutils) {
  struct Case {
    int width, height, side;
    // A length is 62 header bytes, side rows of 3 * side colour bytes, and side mask rows of one
    // bit per pixel padded to four bytes. For 16: 62 + 768 + 64 = 894. For 72 a mask row is 9
    // bytes padded to 12: 62 + 15552 + 864 = 16478. The larger dimension picks the side, and 100
    // and 200 both end at 96.
    size_t fileLength;
  } cases[] = {{10, 10, 16, 894},   {32, 20, 32, 3262},   {40, 48, 48, 7358},   {64, 1, 64, 12862},
               {70, 70, 72, 16478}, {100, 20, 96, 28862}, {200, 150, 96, 28862}};
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    TBitmap source(c.width, c.height);
    TColorIcon icon;
    icon.Square = true;
    icon.Assign(source);
    const std::string path = folder.File("icon.ico");
    ASSERT_TRUE(icon.WriteToFile(path));
    EXPECT_EQ(ReadWholeFile(path).size(), c.fileLength);
    const std::string side = std::to_string(c.side);
    const ToolResult list = RunTool({"icotool", "-l", path});
    EXPECT_NE(list.out.find("--width=" + side + " --height=" + side), std::string::npos) << list.out << list.err;
  }
}

TEST(ColorIconWrite, WithoutSquareTheSideIsKeptUpTo127) {
  TBitmap source(200, 50);
  TColorIcon icon;
  icon.Assign(source);
  EXPECT_EQ(icon.Width(), 127);
  EXPECT_EQ(icon.Height(), 50);
  // Rows are padded to four bytes: 127 pixels take 381, so 384, and their mask bits take 16.
  EXPECT_EQ(SavedBytes(icon).size(), 62 + 384 * 50 + 16 * 50u);
}

TEST(ColorIconWrite, HeaderOfAnOpaque32Icon) {
  TBitmap source(32, 32);
  TColorIcon icon;
  icon.Square = true;
  icon.Assign(source);
  const std::string bytes = SavedBytes(icon);
  ASSERT_EQ(bytes.size(), 3262u);
  // Reserved 0, type 1 for an icon, one image. The explicit length is needed because the literal
  // contains zero bytes.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\0\0\1\0\1\0", 6));
  EXPECT_EQ(bytes[6], 32);
  EXPECT_EQ(bytes[7], 32);
  // The image's size in its directory entry: 40 header bytes, 3072 of colour and 128 of mask.
  EXPECT_EQ(LE32(bytes, 14), 3240u);
  // The image follows the 6-byte file header and its single 16-byte entry.
  EXPECT_EQ(LE32(bytes, 18), 22u);
  // The bitmap header counts colour and mask rows together, so a 32-pixel icon says 64.
  EXPECT_EQ(LE32(bytes, 30), 64u);
  // Colour and mask without the 40-byte header: 3072 + 128.
  EXPECT_EQ(LE32(bytes, 42), 3200u);
  // The mask comes last, 32 rows of 4 bytes; zero bits mean opaque.
  EXPECT_EQ(bytes.substr(bytes.size() - 128), std::string(128, '\0'));
}

TEST(ColorIconWrite, PixelsAndMaskAtEveryBitCount) {
  TBitmap source;
  // Nine pixels fill no row evenly at any depth (27, 9 and 5 bytes, 2 for the mask), so wrong
  // padding would shift the rows.
  PaintSample(source, 9, 5);
  for (bool transparent : {false, true}) {
    for (int bits : {24, 8, 4}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, transparent " << transparent);
      TColorIcon icon;
      TIconInfo info = icon.Info();
      info.BitCount = static_cast<uint8_t>(bits);
      icon.SetInfo(info);
      icon.Assign(source);
      // Comes after Assign, because switching transparency on takes the colour from the top-left
      // pixel of the picture then held.
      icon.SetIconTransparent(transparent);
      int width = 0, height = 0;
      const std::vector<Rgba> pixels = WinIconPixels(SavedBytes(icon), width, height);
      ASSERT_EQ(width, 9);
      ASSERT_EQ(height, 5);
      for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 9; ++x) {
          const Rgba expected = transparent && x == 0 ? Rgba{0, 0, 0, 0} : PixelOf(source, x, y);
          Rgba got = pixels[y * 9 + x];
          if (got.a == 0) got.r = got.g = got.b = 0;  // colour under a masked pixel is of no account
          EXPECT_EQ(got, expected) << x << "," << y;
        }
      }
    }
  }
}

TEST(ColorIconWrite, AnEightBitPaletteTakesTheFirstColoursAndTheRestBecomeIndexZero) {
  // 400 distinct colours, none black: pixel i is red i mod 256, green i div 256, blue 7.
  TBitmap source(20, 20);
  // Pixel 300, for example, is the first of row 15 with red 44 and green 1.
  for (int i = 0; i < 400; ++i) {
    uint8_t* p = source.ScanLine(i / 20) + 3 * (i % 20);
    p[0] = 7, p[1] = static_cast<uint8_t>(i >> 8), p[2] = static_cast<uint8_t>(i);
  }
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(testing::Message() << "transparent " << transparent);
    TColorIcon icon;
    TIconInfo info = icon.Info();
    info.BitCount = 8;
    icon.SetInfo(info);
    icon.Assign(source);
    icon.SetIconTransparent(transparent);
    const std::string bytes = SavedBytes(icon);
    // 256 palette entries of 4 bytes, then rows of 20 bytes that need no padding, then mask rows
    // of 20 bits padded to 4 bytes.
    ASSERT_EQ(bytes.size(), 62 + 1024 + 20 * 20 + 4 * 20u);
    EXPECT_EQ(bytes[8], 0);  // no colour count for 8 bits
    // Black first when transparent (the top-left colour is left out), then the colours in
    // reading order up to 256 entries.
    const auto entry = [&](int i) { return bytes.substr(62 + 4 * i, 4); };
    // Black takes the slot of the left-out top-left colour, so the entries after it are the same
    // in both runs.
    EXPECT_EQ(entry(0), transparent ? std::string(4, '\0') : std::string("\7\0\0\0", 4));
    for (int i = 1; i < 256; ++i)
      ASSERT_EQ(entry(i), std::string({7, static_cast<char>(i >> 8), static_cast<char>(i), 0}));
    // Rows bottom first; pixel 255 has its entry, pixel 256 and later colours take index 0.
    const auto index = [&](int i) { return static_cast<uint8_t>(bytes[62 + 1024 + 20 * (19 - i / 20) + i % 20]); };
    EXPECT_EQ(index(0), 0);
    EXPECT_EQ(index(1), 1);
    EXPECT_EQ(index(255), 255);
    // Pixel 256 is the first whose colour finds no room: entries 0 to 255 are taken by the pixels
    // before it.
    EXPECT_EQ(index(256), 0);
    EXPECT_EQ(index(399), 0);
    // Mask rows run bottom first too, so the top row is the 20th, at 4 * 19, and the leftmost
    // pixel is the highest bit of its byte.
    EXPECT_EQ(static_cast<uint8_t>(bytes[62 + 1024 + 400 + 4 * 19]), transparent ? 0x80 : 0);  // top-left mask bit
  }
}

TEST(ColorIconWrite, TransparencyTakesTheTopLeftColourOnceItIsSwitchedOn) {
  TBitmap source;
  PaintSample(source, 16, 16);
  TColorIcon icon;
  icon.Assign(source);
  icon.SetIconTransparent(true);
  EXPECT_EQ(TripleToColor(icon.Info().TransparentColor), RGB(255, 0, 0));
  // Setting the same value again does not read the colour anew.
  std::fill_n(icon.Bitmap().ScanLine(0), 3, 0);
  // The top-left pixel is black by now, so a fresh reading would give black instead of red.
  icon.SetIconTransparent(true);
  EXPECT_EQ(TripleToColor(icon.Info().TransparentColor), RGB(255, 0, 0));

  // Drawn over green, the red pixels let the green through, at the icon's own size.
  TBitmap canvas(40, 40);
  canvas.Canvas().Brush.Color = RGB(0, 255, 0);
  canvas.Canvas().FillRect(Rect(0, 0, 40, 40));
  // The rectangle is larger than the 16 x 16 icon; only its corner (2, 3) should count.
  icon.Draw(canvas.Canvas(), Rect(2, 3, 40, 40));
  // This is icon pixel (0, 1). Pixel (0, 0) would not do, as it was painted black above and no
  // longer matches the transparent colour.
  EXPECT_EQ(PixelOf(canvas, 2, 4), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(PixelOf(canvas, 3, 3), PixelOf(icon.Bitmap(), 1, 0));
  // The first column right of the icon; a stretched drawing would have covered it.
  EXPECT_EQ(PixelOf(canvas, 2 + 16, 3), (Rgba{0, 255, 0, 255}));
}

TEST(ColorIconRead, OurIconsReadBackThroughThePlatform) {
  TBitmap source;
  PaintSample(source, 20, 12);
  TColorIcon icon;
  icon.Square = true;
  icon.Assign(source);
  TMemoryStream stream(SavedBytes(icon));
  TIcon read;
  read.LoadFromStream(stream);
  ASSERT_EQ(read.Width(), 32);
  ASSERT_EQ(read.Height(), 32);
  // Compared with the icon's own bitmap, since the 20 x 12 source became 32 x 32 on Assign.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(PixelOf(read.Bitmap(), x, y), PixelOf(icon.Bitmap(), x, y)) << x << "," << y;
}

TEST(ColorIconRead, TransparentPixelsReadBackWhiteAtEveryBitCount) {
  TBitmap source;
  PaintSample(source, 9, 5);
  for (int bits : {24, 8, 4}) {
    SCOPED_TRACE(testing::Message() << bits << " bits");
    TColorIcon icon;
    TIconInfo info = icon.Info();
    info.BitCount = static_cast<uint8_t>(bits);
    icon.SetInfo(info);
    icon.Assign(source);
    icon.SetIconTransparent(true);
    TMemoryStream stream(SavedBytes(icon));
    TIcon read;
    read.LoadFromStream(stream);
    ASSERT_EQ(read.Width(), 9);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 9; ++x) {
        // The bitmap read back has no alpha, so masked pixels show as white; the red they had is
        // not restored.
        const Rgba expected = x == 0 ? Rgba{255, 255, 255, 255} : PixelOf(source, x, y);
        EXPECT_EQ(PixelOf(read.Bitmap(), x, y), expected) << x << "," << y;
      }
  }
}

TEST(ColorIconFile, AnEmptyPictureGivesNoIconAndKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.File("old.ico");
  WriteWholeFile(path, "keep me");
  TBitmap empty;
  TColorIcon icon;
  icon.Assign(empty);
  // The refusal must come before the target is opened for writing, or the old content would be
  // lost.
  EXPECT_FALSE(icon.WriteToFile(path));
  EXPECT_EQ(icon.LastError(), "Unexpected error");
  EXPECT_EQ(ReadWholeFile(path), "keep me");
  TMemoryStream stream("\0\0\1\0");
  EXPECT_ANY_THROW(icon.LoadFromStream(stream));
}
