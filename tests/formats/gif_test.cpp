// The GIF writer and reader: our files read back by giflib's and netpbm's tools, files of
// netpbm, giflib and ImageMagick read by us, and crafted files for the decoder's edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <ostream>
#include <random>
#include <vector>

#include "common/Oracle.h"
#include "formats/BitmapEnhanced.h"
#include "formats/HashTable.h"
#include "formats/gif/GifLzwEncoder.h"
#include "formats/gif/GifPalette.h"
#include "formats/gif/GifPicture.h"
#include "formats/gif/GifQuantiser.h"
#include "formats/gif/GifReader.h"
#include "formats/gif/GifSource.h"
#include "formats/gif/GifWriter.h"
#include "platform/Stream.h"

namespace {
using Paint = std::function<TColor(int x, int y)>;

// A picture as red, green, blue bytes, row by row.
struct RgbPicture {
  int width = 0;
  int height = 0;
  // Three bytes a pixel with no padding between rows, so a picture of 5 x 3 holds 45 bytes and
  // compares directly with the raw output of the tools.
  std::string rgb;
  bool operator==(const RgbPicture&) const = default;
};

// GoogleTest finds this overload by the argument's namespace and uses it when a comparison of two
// pictures fails. Without it, the failure text would not show the size and first pixels in
// readable form.
void PrintTo(const RgbPicture& picture, std::ostream* os) {
  *os << picture.width << " x " << picture.height << ":";
  // Stops after 24 bytes, which is eight pixels, so a failure on a large picture stays readable.
  // The cast through unsigned char makes 0xFF print as 255 where plain char is signed.
  for (size_t i = 0; i < std::min<size_t>(picture.rgb.size(), 24); ++i)
    *os << " " << static_cast<int>(static_cast<unsigned char>(picture.rgb[i]));
}

// Resizes the bitmap and then fills it at three bytes a pixel, so the bitmap must hold 24-bit
// rows. The paint function is called again elsewhere to build the expected picture, so it has to
// return the same colour for the same x and y each time.
void PaintBitmap(TBitmap& bitmap, int width, int height, const Paint& paint) {
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const TColor c = paint(x, y);
      // Scan lines hold blue, green, red, the reverse of the order in RgbPicture. PictureOf(const
      // TBitmap&) undoes this swap with the same offsets, so the two must change together.
      row[3 * x] = static_cast<uint8_t>(GetBValue(c));
      row[3 * x + 1] = static_cast<uint8_t>(GetGValue(c));
      row[3 * x + 2] = static_cast<uint8_t>(GetRValue(c));
    }
  }
}

// Builds the expected picture from the paint function alone, without a TBitmap in between, so a
// mistake in the bitmap path shows up as a difference.
RgbPicture PictureOf(int width, int height, const Paint& paint) {
  RgbPicture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const TColor c = paint(x, y);
      picture.rgb +=
          {static_cast<char>(GetRValue(c)), static_cast<char>(GetGValue(c)), static_cast<char>(GetBValue(c))};
    }
  }
  return picture;
}

RgbPicture PictureOf(const TBitmap& bitmap) {
  RgbPicture picture{bitmap.Width(), bitmap.Height(), {}};
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      picture.rgb +=
          {static_cast<char>(row[3 * x + 2]), static_cast<char>(row[3 * x + 1]), static_cast<char>(row[3 * x])};
    }
  }
  return picture;
}

std::string Ppm(const RgbPicture& picture) {
  return "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n" + picture.rgb;
}

// A raw PPM as netpbm writes it (no comments).
RgbPicture ParsePpm(const std::string& ppm) {
  RgbPicture picture;
  int maxval = 0;
  int consumed = 0;
  // %n does not count towards sscanf's result, so a full header gives 3. The header "P6\n5
  // 3\n255\n" leaves consumed at 10, and the pixels start at 11. Exactly one separator is skipped,
  // because a first pixel byte of 10 or 32 would itself look like white space. A header that does
  // not parse gives an empty picture, which then fails the caller's comparison.
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &picture.width, &picture.height, &maxval, &consumed) != 3) return {};
  picture.rgb = ppm.substr(static_cast<size_t>(consumed) + 1);
  return picture;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed save is
// reported here, and the caller goes on with whatever data holds.
std::string WriteGif(TBitmap& bitmap) {
  std::string data, error;
  EXPECT_TRUE(SaveGifToString(&bitmap, data, error)) << error;
  return data;
}

RgbPicture ReadGif(const std::string& data) {
  TBitmap bitmap;
  std::string error;
  EXPECT_TRUE(LoadGifFromString(&bitmap, data, error)) << error;
  return PictureOf(bitmap);
}

// What giftopnm and gif2rgb make of a GIF file.
RgbPicture ThroughGiftopnm(const TempFolder& folder, const std::string& gif) {
  // The same file name is overwritten at each call, so one folder can serve a whole loop of cases,
  // one call after the other.
  WriteWholeFile(folder.File("in.gif"), gif);
  const ToolResult result = RunTool({"giftopnm", folder.File("in.gif")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return ParsePpm(result.out);
}

// With -1 the tool writes one stream of red, green, blue bytes without a size header. Callers
// therefore compare it with RgbPicture::rgb and not with the whole picture.
std::string ThroughGif2rgb(const TempFolder& folder, const std::string& gif) {
  WriteWholeFile(folder.File("in.gif"), gif);
  const ToolResult result = RunTool({"gif2rgb", "-1", folder.File("in.gif")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return result.out;
}

std::string Giftext(const TempFolder& folder, const std::string& gif) {
  WriteWholeFile(folder.File("in.gif"), gif);
  const ToolResult result = RunTool({"giftext", folder.File("in.gif")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return result.out;
}

// Pictures of the cases below, each with its own colours.
TColor FewColours(int x, int y) { return RGB((x / 3) * 40 % 256, (y / 4) * 60 % 256, (x + y) % 2 * 100); }
TColor NoisyPhoto(int x, int y) {
  // Unsigned arithmetic wraps by definition, so the noise is the same on every run and platform.
  // Different bits of the hash disturb each channel, which yields far more colours than a palette
  // can take.
  const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  return RGB((x * 255 / 97 + h % 9) % 256, (y * 255 / 61 + (h >> 8) % 7) % 256, ((x + y) * 2 + (h >> 16) % 5) % 256);
}

// The sub-blocks of the image data starting at position (the minimum code size byte).
std::vector<int> SubBlockLengths(const std::string& gif, size_t position) {
  std::vector<int> lengths;
  // The byte at position is the code size, so the first length is one further on. The terminator's
  // 0 is included in the result, and a list that does not end in 0 means the data ran out first.
  for (size_t p = position + 1; p < gif.size();) {
    const int length = static_cast<unsigned char>(gif[p]);
    lengths.push_back(length);
    if (length == 0) break;
    p += static_cast<size_t>(length) + 1;
  }
  return lengths;
}
}  // namespace

// --- the writer ---

TEST(GifWriter, OneFrameFromTheCanvasHasTheFixedLayout) {
  for (bool transparent : {false, true}) {
    tbitmapenhanced bitmap;
    InitAnimationInformation(bitmap.Animation);
    bitmap.Animation.Transparent = transparent;
    PaintBitmap(bitmap, 5, 3, FewColours);
    const std::string gif = WriteGif(bitmap);
    // The offsets used below add up from the parts: 6 bytes of signature and 7 of screen
    // descriptor make 13, 768 of colour table lead to 781, 8 of control block to 789, and 10 of
    // image descriptor to 799, where the code size byte stands.
    ASSERT_GT(gif.size(), 13u + 768 + 8 + 10);
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    // Width and height are little-endian words. In 0xB7 the top bit announces a global table, and
    // the low three bits are 7, meaning 2 << 7 = 256 entries. The explicit length is needed
    // because the text contains zero bytes, at which a plain literal would end.
    EXPECT_EQ(gif.substr(6, 7), std::string("\x05\x00\x03\x00\xB7\x00\x00", 7));
    // Entry 0 is white whatever the picture contains; the colours of the pixels follow from entry
    // 1 on.
    EXPECT_EQ(gif.substr(13, 3), "\xFF\xFF\xFF");
    // The flags 0x08 are disposal mode 2 shifted left by two, and bit 0 makes 0x09 when the
    // picture is transparent. The delay word is 2 hundredths of a second, and the transparent
    // index is 0 in both cases.
    const std::string control =
        std::string("\x21\xF9\x04", 3) + (transparent ? '\x09' : '\x08') + std::string("\x02\x00\x00\x00", 4);
    EXPECT_EQ(gif.substr(781, 8), control);
    EXPECT_EQ(gif.substr(789, 10), std::string("\x2C\0\0\0\0\x05\0\x03\0\0", 10));
    EXPECT_EQ(gif[799], '\x08');
    EXPECT_EQ(gif.back(), '\x3B');
    EXPECT_EQ(gif.find("NETSCAPE2.0"), std::string::npos);
  }
}

TEST(GifWriter, ToolsReadOurFilesPixelForPixel) {
  struct Case {
    const char* name;
    int width, height;
    Paint paint;
  };
  // White has a fixed entry, so 254 other colours bring the palette to 255 entries, the most it
  // takes before colours are rounded. That case must come back exactly. The smallest pictures test
  // a stream that has hardly any codes between the clear and end codes.
  const Case cases[] = {
      {"few colours", 37, 23, FewColours},
      {"one pixel", 1, 1, [](int, int) { return RGB(10, 200, 30); }},
      {"two pixels", 1, 2, [](int, int y) { return y ? clWhite : RGB(1, 2, 3); }},
      {"254 colours besides white", 255, 3,
       [](int x, int y) { return y == 1 && x == 254 ? clWhite : RGB(x % 254, 7, 0); }},
      {"a long flat run", 400, 300, [](int, int) { return RGB(5, 6, 7); }},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bitmap;
    PaintBitmap(bitmap, c.width, c.height, c.paint);
    const std::string gif = WriteGif(bitmap);
    const RgbPicture expected = PictureOf(c.width, c.height, c.paint);
    // Two foreign decoders are asked as well as our own reader, since a mistake shared by our
    // writer and reader would cancel out in a round trip.
    EXPECT_EQ(ThroughGiftopnm(folder, gif), expected);
    EXPECT_EQ(ThroughGif2rgb(folder, gif), expected.rgb);
    EXPECT_EQ(ReadGif(gif), expected);
  }
}

TEST(GifWriter, ManyStringsGiveClearCodesAndFullSubBlocks) {
  // Noise creates new strings at nearly every pixel, so the table fills up many times over.
  std::mt19937 random(7);
  std::vector<TColor> colours(200);
  // Red stays below 255, so none of these colours is white. With at most 200 of them the palette
  // needs no rounding, and the pixels must survive unchanged.
  for (auto& c : colours) c = RGB(random() % 255, random() % 256, random() % 256);
  std::vector<int> pick(300 * 200);
  for (int& p : pick) p = static_cast<int>(random() % colours.size());
  const Paint paint = [&](int x, int y) { return colours[pick[y * 300 + x]]; };
  TBitmap bitmap;
  PaintBitmap(bitmap, 300, 200, paint);
  const std::string gif = WriteGif(bitmap);
  TempFolder folder;
  EXPECT_EQ(ThroughGiftopnm(folder, gif), PictureOf(300, 200, paint));
  const std::vector<int> lengths = SubBlockLengths(gif, 799);
  ASSERT_GT(lengths.size(), 3u);
  // The last two lengths are left out: the final data block may be shorter, and the terminator is
  // 0. Each one before them has to be a full 255 bytes.
  for (size_t i = 0; i + 2 < lengths.size(); ++i) ASSERT_EQ(lengths[i], 255) << i;
  EXPECT_EQ(lengths.back(), 0);
  EXPECT_EQ(gif.back(), '\x3B');
}

namespace {
// The palette as the plain passes over every pixel build it, entries in pixel byte order
// (blue, green, red), each colour searched entry by entry.
struct ReferencePalette {
  // Entries from count on are still part of the file, since all 256 are written. They hold zeros
  // or colours left by an earlier, failed step, and the writer is expected to leave the same bytes
  // there.
  std::array<std::array<uint8_t, 3>, 256> entries{};
  int count = 1;
  int step = 1;
};

std::array<uint8_t, 3> QuantisedPixel(const TBitmap& bitmap, int x, int y, int step) {
  std::array<uint8_t, 3> p;
  std::memcpy(p.data(), bitmap.ScanLine(y) + 3 * x, 3);
  // Pure white is exempt from rounding. At step 2 it would become 254 and lose its match with
  // entry 0. Other values round down: at step 7 a channel of 255 becomes 36 * 7 = 252.
  if (step >= 2 && p != std::array<uint8_t, 3>{255, 255, 255})
    for (auto& c : p) c = static_cast<uint8_t>(c / step * step);
  return p;
}

ReferencePalette PaletteByEveryPixel(const TBitmap& bitmap) {
  ReferencePalette palette;
  palette.entries[0] = {255, 255, 255};
  // Tries step 1, 2, 3 and so on until the colours fit. The loop ends at step 128 at the latest,
  // where each channel can only be 0 or 128, giving eight colours besides white. Only count is
  // reset between steps, not the entries.
  for (palette.step = 1;; ++palette.step) {
    palette.count = 1;
    bool complete = true;
    for (int y = 0; y < bitmap.Height() && complete; ++y) {
      for (int x = 0; x < bitmap.Width() && complete; ++x) {
        const std::array<uint8_t, 3> p = QuantisedPixel(bitmap, x, y, palette.step);
        int i = 0;
        while (i < palette.count && palette.entries[i] != p) ++i;
        if (i < palette.count) continue;
        // A new colour that finds 255 entries taken ends both pixel loops at once and moves on to
        // the next step. The last index in use is therefore at most 254.
        if (palette.count == 255)
          complete = false;
        else
          palette.entries[palette.count++] = p;
      }
    }
    if (complete) return palette;
  }
}

// Turns each entry from blue, green, red into the file's red, green, blue, and writes all 256
// whatever count says, which gives the fixed 768 bytes.
std::string ColourTableOf(const ReferencePalette& palette) {
  std::string table;
  for (const auto& entry : palette.entries) table += {char(entry[2]), char(entry[1]), char(entry[0])};
  return table;
}

// The image data as the encoder's steps describe it: each code written on its own through
// the string table alone, the bytes collected one at a time into sub-blocks.
std::string LzwByTheSteps(const std::vector<uint8_t>& indices) {
  // The leading 0x08 is the minimum code size. It makes 256 the clear code, 257 the end code and
  // 258 the first free code, and codes start at 9 bits.
  std::string data = "\x08", block;
  uint32_t pending = 0;
  int bits = 0, width = 9, largest = 511, next = 258;
  auto collect = [&](uint8_t byte) {
    // A block is flushed as soon as it reaches 255 bytes, the most its one length byte can state.
    // Data that ends exactly there leaves block empty.
    block.push_back(static_cast<char>(byte));
    if (block.size() < 255) return;
    data += '\xFF' + block;
    block.clear();
  };
  auto write = [&](int code) {
    // Fewer than 8 bits are left over between calls, so a code of at most 12 bits always fits into
    // the 32-bit buffer. The low bits of a code go out first.
    pending |= static_cast<uint32_t>(code) << bits;
    for (bits += width; bits >= 8; bits -= 8, pending >>= 8) collect(static_cast<uint8_t>(pending));
    // The clear code itself still goes out at the old width; only the codes after it have 9 bits.
    // This branch must come first, because next is reset by the caller after the call and may
    // still be above largest here.
    if (code == 256) {
      width = 9;
      largest = 511;
    } else if (next > largest) {
      // The test sees next before the current string is inserted. When next is 512 the code just
      // written still had 9 bits, and the following ones have 10. At 12 bits largest becomes 4096,
      // which next does not reach, so the width stops growing.
      ++width;
      largest = width == 12 ? 4096 : (1 << width) - 1;
    }
  };
  thashtable table;
  write(256);
  int prefix = indices[0];
  for (size_t i = 1; i < indices.size(); ++i) {
    // The prefix is at most 4094 and the index at most 255, so each pair has its own key of 20
    // bits, the largest being 0xFFEFF.
    const uint32_t key = static_cast<uint32_t>(prefix) << 8 | indices[i];
    const int code = table.Lookup(key);
    // A known string is only extended; nothing is written until a pixel breaks the match.
    if (code >= 0) {
      prefix = code;
      continue;
    }
    write(prefix);
    // With 4095 reached, the new string is dropped and the table starts afresh, so 4094 is the
    // highest code ever inserted. The prefix must go out before the clear code, as it refers to
    // the old table.
    if (next >= 4095) {
      write(256);
      table.Clear();
      next = 258;
    } else {
      table.Insert(key, next++);
    }
    prefix = indices[i];
  }
  // The loop leaves one string unwritten, even for a single pixel. It goes out before the end
  // code, and the remaining bits are then padded with zeros to a whole byte.
  write(prefix);
  write(257);
  if (bits > 0) collect(static_cast<uint8_t>(pending));
  // An empty last block is skipped, as its length of 0 would be read as the terminator that the
  // next line adds.
  if (!block.empty()) data += static_cast<char>(block.size()) + block;
  return data + '\0';
}

// The whole file of a plain bitmap, every pixel's index found by searching the palette.
std::string GifByTheSteps(const TBitmap& bitmap) {
  const ReferencePalette palette = PaletteByEveryPixel(bitmap);
  std::vector<uint8_t> indices;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::array<uint8_t, 3> p = QuantisedPixel(bitmap, x, y, palette.step);
      int i = 0;
      while (i < palette.count && palette.entries[i] != p) ++i;
      indices.push_back(static_cast<uint8_t>(i < palette.count ? i : 0));
    }
  }
  const std::string w{char(bitmap.Width() & 0xFF), char(bitmap.Width() >> 8)};
  const std::string h{char(bitmap.Height() & 0xFF), char(bitmap.Height() >> 8)};
  // The 13 bytes are a control block of 8 with flags, delay and index all zero, then the image
  // separator and a left and top of zero. The zero byte after the size is the image's flags: no
  // local table and no interlacing.
  return "GIF89a" + w + h + std::string("\xB7\0\0", 3) + ColourTableOf(palette) +
         std::string("\x21\xF9\x04\0\0\0\0\0\x2C\0\0\0\0", 13) + w + h + '\0' + LzwByTheSteps(indices) + '\x3B';
}

TColor GrainyShading(int x, int y) {
  // The top three bits of the hash give 0 to 7, so the grain runs from -4 to 3. The sum can leave
  // the byte range at either end, hence the clamp below.
  const int grain =
      static_cast<int>((static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u) >> 29) - 4;
  auto channel = [&](int v) { return std::clamp(v + grain, 0, 255); };
  return RGB(channel(x * 255 / 150), channel(y * 255 / 90), channel((x + y) * 255 / 240));
}
}  // namespace

TEST(GifWriter, QuantisesAPictureOfManyColoursAsAPassOverEveryPixelWould) {
  for (const Paint& paint : {Paint(NoisyPhoto), Paint([](int x, int y) { return RGB(x, y, 0); }),
                             Paint([](int x, int y) { return x == 3 && y == 4 ? clWhite : RGB(x % 255, 9, 9); })}) {
    TBitmap bitmap;
    PaintBitmap(bitmap, 256, 40, paint);
    const ReferencePalette reference = PaletteByEveryPixel(bitmap);
    const int step = reference.step;
    const std::string gif = WriteGif(bitmap);
    EXPECT_EQ(gif.substr(13, 768), ColourTableOf(reference)) << step;
    // The expected picture repeats the rounding on the painted colours. The third paint has 255
    // colours besides white, one too many, so it needs step 2: RGB(5, 9, 9) becomes (4, 8, 8)
    // while the single white pixel stays 255.
    const RgbPicture expected = PictureOf(256, 40, [&](int x, int y) {
      const TColor c = paint(x, y);
      if (c == clWhite || step == 1) return c;
      return RGB(GetRValue(c) / step * step, GetGValue(c) / step * step, GetBValue(c) / step * step);
    });
    TempFolder folder;
    EXPECT_EQ(ThroughGiftopnm(folder, gif), expected) << step;
  }
}

TEST(GifWriter, EveryByteIsWhatThePlainStepsGive) {
  std::mt19937 random(11);
  std::vector<TColor> colours(200);
  for (auto& c : colours) c = RGB(random() % 255, random() % 256, random() % 256);
  std::vector<int> pick(300 * 200);
  for (int& p : pick) p = static_cast<int>(random() % colours.size());
  struct Case {
    const char* name;
    int width, height;
    Paint paint;
  };
  const Case cases[] = {
      {"noise of 200 colours, many clear codes", 300, 200, [&](int x, int y) { return colours[pick[y * 300 + x]]; }},
      {"grainy shading, quantised", 150, 90, GrainyShading},
      {"few colours with white", 37, 23, [](int x, int y) { return (x * y) % 7 ? FewColours(x, y) : clWhite; }},
      {"a long flat run", 400, 300, [](int, int) { return RGB(5, 6, 7); }},
      {"three pixels", 3, 1, [](int x, int) { return RGB(x, 0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bitmap;
    PaintBitmap(bitmap, c.width, c.height, c.paint);
    const std::string expected = GifByTheSteps(bitmap);
    const std::string gif = WriteGif(bitmap);
    // Equal sizes are required first because std::mismatch below is given no end for the second
    // file and would run past it.
    ASSERT_EQ(gif.size(), expected.size());
    // Compares inside EXPECT_TRUE so that a failure prints the position of the first difference
    // instead of two whole binary files.
    EXPECT_TRUE(gif == expected) << "first difference at "
                                 << std::mismatch(gif.begin(), gif.end(), expected.begin()).first - gif.begin();
  }
}

TEST(GifWriter, BuildGifPaletteQuantisesThePixelsAndFindsEachColour) {
  TBitmap bitmap;
  // The first row has 256 different colours, more than fit beside white, which forces rounding.
  // The second row is white and must keep index 0.
  PaintBitmap(bitmap, 300, 2, [](int x, int y) { return y ? clWhite : RGB(x % 256, 255 - x % 256, 1); });
  TGifPalette palette;
  std::string error;
  ASSERT_TRUE(BuildGifPalette(&bitmap, palette, error)) << error;
  EXPECT_TRUE(palette.Swapped);
  EXPECT_LE(palette.Count, 255);
  // Red and green differ in every entry, so a lookup that mixes up channels finds nothing.
  for (int x = 0; x < 300; x += 17) {
    // The pixels are read after the call, as the bitmap then holds the rounded colours. The lookup
    // has to find each one exactly in the palette.
    const uint8_t* p = bitmap.ScanLine(0) + 3 * x;
    const TColorTriple pixel{p[0], p[1], p[2]};
    const auto& entry = palette.Colors[FindGifPaletteIndex(palette, pixel)];
    EXPECT_EQ(entry[0], pixel.Red);
    EXPECT_EQ(entry[1], pixel.Green);
    EXPECT_EQ(entry[2], pixel.Blue);
  }
  EXPECT_EQ(FindGifPaletteIndex(palette, TColorTriple{255, 255, 255}), 0);
}

TEST(GifWriter, TransparentTopLeftColourBecomesIndexZero) {
  TempFolder folder;
  const Paint paint = [](int x, int y) { return (x + y) % 3 == 0 ? RGB(200, 0, 0) : x == 1 ? clWhite : RGB(0, 0, 90); };
  tbitmapenhanced bitmap;
  bitmap.Animation.Transparent = true;
  PaintBitmap(bitmap, 6, 4, paint);
  const std::string gif = WriteGif(bitmap);
  const std::string text = Giftext(folder, gif);
  EXPECT_NE(text.find("Transparency on: yes"), std::string::npos);
  EXPECT_NE(text.find("Transparent Index: 0"), std::string::npos);
  EXPECT_NE(text.find("Disposal Mode: 2"), std::string::npos);
  // Index 0 is white in the table, so the key colour reads back white and white as 254.
  const RgbPicture expected = PictureOf(6, 4, [&](int x, int y) {
    const TColor c = paint(x, y);
    return c == RGB(200, 0, 0) ? clWhite : c == clWhite ? RGB(254, 254, 254) : c;
  });
  EXPECT_EQ(ThroughGiftopnm(folder, gif), expected);
  EXPECT_EQ(ReadGif(gif), expected);

  // A white top-left pixel leaves the picture as it is: white is the transparent colour.
  tbitmapenhanced whiteKey;
  whiteKey.Animation.Transparent = true;
  // The diagonal starts with a white pixel at the top left. The key colour and white are then the
  // same, so no pixel has to move to 254.
  const Paint whiteFirst = [](int x, int y) { return x == y ? clWhite : RGB(3, 4, 5); };
  PaintBitmap(whiteKey, 3, 3, whiteFirst);
  EXPECT_EQ(ThroughGiftopnm(folder, WriteGif(whiteKey)), PictureOf(3, 3, whiteFirst));
}

TEST(GifWriter, FramesOfAStripFollowTheLoopBlock) {
  tbitmapenhanced strip;
  strip.Animation.FrameCount = 2;
  strip.Animation.Delay = 500;
  // The colour changes at x = 4, exactly where the first of two frames ends in a strip 8 pixels
  // wide. A wrong cut would therefore show blue in the first frame.
  const Paint paint = [](int x, int) { return x < 4 ? RGB(255, 0, 0) : RGB(0, 0, 255); };
  PaintBitmap(strip, 8, 3, paint);
  const std::string gif = WriteGif(strip);
  // The loop block takes 3 + 11 + 5 = 19 bytes from 781, so the first frame's control block starts
  // at 800 instead of 781.
  EXPECT_EQ(gif.substr(781, 19), std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19));
  TempFolder folder;
  const std::string text = Giftext(folder, gif);
  EXPECT_NE(text.find("Image #2"), std::string::npos);
  EXPECT_NE(text.find("Left = 0, Top = 0, Width = 4, Height = 3"), std::string::npos);
  EXPECT_EQ(text.find("Image #3"), std::string::npos);
  // The delay of 500 is stored as 0x32, which is 50 hundredths of a second.
  EXPECT_EQ(gif.substr(800, 8), std::string("\x21\xF9\x04\x08\x32\0\0\0", 8));
  // Reading gives only the first frame, 4 x 3 pixels, all red.
  EXPECT_EQ(ReadGif(gif), PictureOf(4, 3, paint));
}

TEST(GifWriter, RefusesNoBitmapAndEmptyPictures) {
  std::string data = "old", error;
  EXPECT_FALSE(SaveGifToString(nullptr, data, error));
  EXPECT_EQ(error, "Unexpected error");
  TBitmap empty(0, 5);
  EXPECT_FALSE(SaveGifToString(&empty, data, error));
  EXPECT_EQ(error, "Unexpected error");
  // The text set at the start is gone: a refused save leaves no old data behind.
  EXPECT_TRUE(data.empty());
  EXPECT_FALSE(EncodeLzw("", data, error));
}

TEST(GifWriter, StringTableFindsWhatWasInserted) {
  thashtable table;
  // Codes 258 to 4094 are the 3837 strings the table holds at its fullest between two clear codes.
  // The keys go from 0 to 3836 * 37 = 141932, so they are all different, and the unused key
  // 0xFFEFE looked up below must give -1. Key 0 is a valid key too.
  for (int code = 258; code < 4095; ++code) table.Insert(static_cast<uint32_t>(code - 258) * 37 % 0xFFEFF, code);
  for (int code = 258; code < 4095; ++code)
    ASSERT_EQ(table.Lookup(static_cast<uint32_t>(code - 258) * 37 % 0xFFEFF), code);
  EXPECT_EQ(table.Lookup(0xFFEFE), -1);
  table.Clear();
  EXPECT_EQ(table.Lookup(37), -1);
  EXPECT_EQ(thashtable::NextHashKey(0), 8008);
  EXPECT_EQ(thashtable::NextHashKey(5000), 1991);
}

// --- files of other programs read by us ---

namespace {
// The top-left pixel is red, while green and white occur further on. The transparency test relies
// on this: the top-left pixel there turns white although it does not have the transparent colour.
TColor Scene(int x, int y) {
  static const TColor colours[] = {RGB(255, 0, 0), RGB(0, 128, 0), clWhite, RGB(10, 20, 30), RGB(0, 0, 0)};
  return colours[(x * 3 + y * 7) / 4 % 5];
}

RgbPicture ReadToolGif(const std::vector<std::string>& command, const std::string& input) {
  const ToolResult result = RunTool(command, input);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.substr(0, 3), "GIF");
  return ReadGif(result.out);
}
}  // namespace

TEST(GifReader, ReadsNetpbmFilesPlainAndInterlaced) {
  TempFolder folder;
  const RgbPicture scene = PictureOf(29, 17, Scene);
  for (const char* interlace : {"", "-interlace"}) {
    std::vector<std::string> command{"ppmtogif"};
    // The option is left out for the plain case, since an empty string would still reach the tool
    // as an argument.
    if (*interlace) command.push_back(interlace);
    EXPECT_EQ(ReadToolGif(command, Ppm(scene)), scene) << interlace;
  }
}

TEST(GifReader, ReadsATransparentColourOfNetpbmAndImageMagick) {
  TempFolder folder;
  // Green is transparent: its pixels and the top-left one become white, white becomes 254.
  const RgbPicture expected = PictureOf(29, 17, [](int x, int y) {
    const TColor c = Scene(x, y);
    if (x == 0 && y == 0) return clWhite;
    return c == RGB(0, 128, 0) ? clWhite : c == clWhite ? RGB(254, 254, 254) : c;
  });
  const std::string ppm = Ppm(PictureOf(29, 17, Scene));
  EXPECT_EQ(ReadToolGif({"ppmtogif", "-transparent=rgb:00/80/00"}, ppm), expected);
  WriteWholeFile(folder.File("scene.ppm"), ppm);
  EXPECT_EQ(ReadToolGif({"/usr/bin/convert", folder.File("scene.ppm"), "-transparent", "rgb(0,128,0)", "gif:-"}, ""),
            expected);
}

TEST(GifReader, ReadsImageMagickFilesInterlaced) {
  TempFolder folder;
  const RgbPicture scene = PictureOf(29, 17, Scene);
  WriteWholeFile(folder.File("scene.ppm"), Ppm(scene));
  for (const char* interlace : {"None", "Line"}) {
    EXPECT_EQ(ReadToolGif({"/usr/bin/convert", folder.File("scene.ppm"), "-interlace", interlace, "gif:-"}, ""), scene)
        << interlace;
  }
}

TEST(GifReader, ReadsALocalColourTableAndAnImageOffTheScreenEdge) {
  // giflib's gifbuild: a screen of 5 x 4 with an interlaced 3 x 2 image at 1, 1 using its own
  // table; the rest of the screen takes entry 0 of that table, made opaque.
  TempFolder folder;
  WriteWholeFile(folder.File("local.txt"),
                 "screen width 5\nscreen height 4\nscreen colors 2\nscreen background 0\npixel aspect byte 0\n"
                 "screen map\n\trgb 000 000 000 is 0\n\trgb 255 255 255 is 1\nend\n"
                 "image # 1\nimage left 1\nimage top 1\nimage interlaced\nimage map\n"
                 "\trgb 255 255 255 is 0\n\trgb 000 200 000 is 1\n\trgb 000 000 200 is 2\n\trgb 010 020 030 is 3\nend\n"
                 "image bits 3 by 2\n012\n321\n");
  const ToolResult built = RunTool({"gifbuild", folder.File("local.txt")});
  ASSERT_EQ(built.exitCode, 0) << built.err;
  const TColor table[] = {clWhite, RGB(0, 200, 0), RGB(0, 0, 200), RGB(10, 20, 30)};
  const int image[2][3] = {{0, 1, 2}, {3, 2, 1}};
  EXPECT_EQ(ReadGif(built.out), PictureOf(5, 4, [&](int x, int y) {
              // The image covers columns 1 to 3 and rows 1 to 2. The pixel at 3, 2 is image[1][2]
              // = 1, green, while 4, 2 lies outside and takes the fill, which is white made 254.
              if (x < 1 || x > 3 || y < 1 || y > 2) return RGB(254, 254, 254);
              return table[image[y - 1][x - 1]];
            }));
}

// --- crafted files ---

namespace {
// Codes packed least significant bit first, each with its width.
std::string PackCodes(const std::vector<std::pair<int, int>>& codes) {
  std::string bytes;
  uint32_t pending = 0;
  int bits = 0;
  for (auto [code, width] : codes) {
    // For the codes 4, 0 and 1 of 3 bits each, the first byte is 4 | 0 << 3 | 1 << 6 = 0x44, and
    // one bit is carried into the next byte.
    pending |= static_cast<uint32_t>(code) << bits;
    for (bits += width; bits >= 8; bits -= 8, pending >>= 8) bytes.push_back(static_cast<char>(pending & 0xFF));
  }
  if (bits > 0) bytes.push_back(static_cast<char>(pending));
  return bytes;
}

// Bytes cut into sub-blocks of at most blockSize, with the terminator.
std::string SubBlocks(const std::string& bytes, size_t blockSize) {
  std::string out;
  // blockSize must be from 1 to 255 to fit the length byte and to let the loop advance. Without
  // any bytes only the terminator is written.
  for (size_t p = 0; p < bytes.size(); p += blockSize) {
    const std::string piece = bytes.substr(p, blockSize);
    out += static_cast<char>(piece.size());
    out += piece;
  }
  return out + '\0';
}

std::string Word(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// A GIF89a file with a global table of four colours (red, green, blue, white).
std::string CraftGif(int screenWidth, int screenHeight, const std::string& blocks) {
  // In 0x81 the low bits are 1, so the table has 2 << 1 = 4 entries, or 12 bytes. The blocks thus
  // begin at offset 13 + 12 = 25, which the tests of cut-off files count on.
  return "GIF89a" + Word(screenWidth) + Word(screenHeight) + std::string("\x81\0\0", 3) +
         std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF", 12) + blocks + "\x3B";
}

std::string ImageBlock(int width, int height, int codeSize, const std::string& subBlocks, int left = 0, int top = 0) {
  // The flags byte is zero: the image uses the global table and its rows are in plain order. The
  // zero is built with a count because a literal "\0" would add nothing.
  return "\x2C" + Word(left) + Word(top) + Word(width) + Word(height) + std::string(1, '\0') +
         std::string(1, static_cast<char>(codeSize)) + subBlocks;
}

const TColor kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

RgbPicture Row(std::vector<TColor> colours) {
  return PictureOf(static_cast<int>(colours.size()), 1, [&](int x, int) { return colours[x]; });
}
}  // namespace

TEST(GifReader, DecodesCraftedCodeStreams) {
  struct Case {
    const char* name;
    int codeSize;
    // Pairs of code and width in bits. In the plain case 0 and 1 give red and green and define
    // code 6 as that pair, so 6 repeats both. In the case of a code equal to the next free one, 6
    // arrives before it is defined and means the previous string plus its own first index, so 2
    // and 6 give three blue pixels.
    std::vector<std::pair<int, int>> codes;
    size_t blockSize;
    // Pixels that the stream does not reach are expected white, although entry 0 of the table is
    // red.
    std::vector<TColor> expected;
  };
  // Code size 2: clear 4, end 5, first free code 6, codes of 3 bits.
  const Case cases[] = {
      {"plain", 2, {{4, 3}, {0, 3}, {1, 3}, {6, 3}, {5, 3}}, 255, {kRed, kGreen, kRed, kGreen}},
      {"one-byte sub-blocks", 2, {{4, 3}, {0, 3}, {1, 3}, {6, 3}, {5, 3}}, 1, {kRed, kGreen, kRed, kGreen}},
      {"a code equal to the next free one", 2, {{4, 3}, {2, 3}, {6, 3}, {5, 3}}, 255, {kBlue, kBlue, kBlue, clWhite}},
      {"no clear code first", 2, {{1, 3}, {2, 3}, {5, 3}}, 255, {kGreen, kBlue, clWhite, clWhite}},
      {"two clear codes in a row", 2, {{4, 3}, {4, 3}, {0, 3}, {5, 3}}, 255, {kRed, clWhite, clWhite, clWhite}},
      {"a code above the next free one stops",
       2,
       {{4, 3}, {0, 3}, {7, 3}, {1, 3}},
       255,
       {kRed, clWhite, clWhite, clWhite}},
      {"a string that would refer to itself stops",
       2,
       {{4, 3}, {6, 3}, {6, 3}, {6, 3}},
       255,
       {clWhite, clWhite, clWhite, clWhite}},
      {"the end code as first code stops", 2, {{4, 3}, {5, 3}, {0, 3}}, 255, {clWhite, clWhite, clWhite, clWhite}},
      {"truncated data leaves the rest white", 2, {{4, 3}, {1, 3}}, 255, {kGreen, clWhite, clWhite, clWhite}},
      // Code size 1: clear 2, end 3, codes of 2 bits.
      {"code size 0 is corrupt", 0, {{1, 1}, {0, 1}, {0, 1}}, 255, {clWhite, clWhite, clWhite, clWhite}},
      {"code size 9 is corrupt", 9, {{512, 10}, {1, 10}, {513, 10}}, 255, {clWhite, clWhite, clWhite, clWhite}},
      {"code size 12 is corrupt", 12, {{4096, 13}, {1, 13}}, 255, {clWhite, clWhite, clWhite, clWhite}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string gif = CraftGif(4, 1, ImageBlock(4, 1, c.codeSize, SubBlocks(PackCodes(c.codes), c.blockSize)));
    EXPECT_EQ(ReadGif(gif), Row(c.expected));
  }
}

TEST(GifReader, CodeSizeOneReadsAsGiflibReadsIt) {
  // Clear 2, end 3; after the first code the next free code 4 needs 3 bits.
  const std::string codes = PackCodes({{2, 2}, {1, 2}, {0, 3}, {4, 3}, {5, 3}, {3, 3}});
  const std::string gif = CraftGif(6, 1, ImageBlock(6, 1, 1, SubBlocks(codes, 255)));
  TempFolder folder;
  // Code 1 gives green and 0 red, which defines 4 as green, red. Code 4 then gives those two and
  // defines 5 as red, green, which the next code writes. Together that is the six pixels listed
  // here.
  const RgbPicture expected = Row({kGreen, kRed, kGreen, kRed, kRed, kGreen});
  EXPECT_EQ(ThroughGif2rgb(folder, gif), expected.rgb);
  EXPECT_EQ(ReadGif(gif), expected);
}

TEST(GifReader, LongChainsAndFullTablesDecode) {
  // One colour over 300 x 300 pixels: strings grow to hundreds of indices and the table fills.
  TBitmap bitmap;
  const Paint flat = [](int x, int y) { return (x / 150 + y / 150) % 2 ? RGB(1, 2, 3) : RGB(9, 8, 7); };
  PaintBitmap(bitmap, 300, 300, flat);
  EXPECT_EQ(ReadGif(WriteGif(bitmap)), PictureOf(300, 300, flat));
  // Codes that keep the table full without a clear code: the width stays at 12 bits.
  std::vector<std::pair<int, int>> codes{{4, 3}, {0, 3}};
  int next = 6, width = 3;
  std::vector<TColor> expected{kRed};
  // The 6000 pixels need 5999 codes of 1 after the red one. The first 4090 fill entries 6 to 4095,
  // and the other 1909 arrive while the table is full.
  while (expected.size() < 6000) {
    codes.push_back({1, width});
    expected.push_back(kGreen);
    // Each code adds one entry: the first makes 6, the second 7, and then next is 8 and the width
    // goes from 3 to 4. The check against 4096 comes first so that next stops there and the width
    // stays at 12.
    if (next < 4096 && ++next == (1 << width) && width < 12) ++width;
  }
  codes.push_back({5, width});
  const int count = static_cast<int>(expected.size());
  const std::string gif = CraftGif(count, 1, ImageBlock(count, 1, 2, SubBlocks(PackCodes(codes), 255)));
  EXPECT_EQ(ReadGif(gif), Row(expected));
}

TEST(GifReader, ImageLargerThanTheScreenIsClippedNotSheared) {
  // A 2 x 2 screen with a 3 x 2 image: row 0 is red, green, blue; row 1 green, blue, red.
  const std::vector<std::pair<int, int>> codes{{4, 3}, {0, 3}, {1, 3}, {2, 3}, {1, 4}, {2, 4}, {0, 4}, {5, 4}};
  // The third pixel of each row falls off the screen but still has to be consumed. If it were not,
  // row 1 would start with the blue left over from row 0 instead of green.
  const std::string gif = CraftGif(2, 2, ImageBlock(3, 2, 2, SubBlocks(PackCodes(codes), 255)));
  EXPECT_EQ(ReadGif(gif),
            PictureOf(2, 2, [](int x, int y) { return y == 0 ? (x ? kGreen : kRed) : (x ? kBlue : kGreen); }));
}

TEST(GifReader, TransparencyAndTheAreaOutsideTheImage) {
  const std::string data = SubBlocks(PackCodes({{4, 3}, {3, 3}, {1, 3}, {5, 3}}), 255);  // white, green
  // The image is 2 pixels wide and starts at column 1 of a screen 3 wide, so column 0 shows what
  // fills the area outside.
  const std::string image = ImageBlock(2, 1, 2, data, 1, 0);
  auto control = [](int flags, int index) {
    return std::string("\x21\xF9\x04", 3) + static_cast<char>(flags) + std::string("\x0A\0", 2) +
           static_cast<char>(index) + std::string(1, '\0');
  };
  struct Case {
    const char* name;
    std::string blocks;
    std::vector<TColor> expected;
  };
  const TColor nearWhite = RGB(254, 254, 254);
  // The fill is the entry named by the control block, or entry 0 without one. With transparent
  // green, column 0 and the green pixel turn white, and the real white one moves to 254. With
  // index 2 the fill is blue, but no image pixel has that index, so white stays 255. The second
  // image of the last case would cover the whole screen, so any use of it would change column 0.
  const Case cases[] = {
      {"no control block: the rest takes entry 0", image, {kRed, clWhite, kGreen}},
      {"transparent green", control(1, 1) + image, {clWhite, nearWhite, clWhite}},
      {"transparent index not in the image", control(1, 2) + image, {kBlue, clWhite, kGreen}},
      {"opaque control block names the fill", control(0, 1) + image, {kGreen, clWhite, kGreen}},
      {"only the first of two images", image + ImageBlock(3, 1, 2, data), {kRed, clWhite, kGreen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadGif(CraftGif(3, 1, c.blocks)), Row(c.expected));
  }
}

TEST(GifReader, FillsTheAnimationRecord) {
  const std::string image = ImageBlock(1, 1, 2, SubBlocks(PackCodes({{4, 3}, {1, 3}, {5, 3}}), 255));
  const std::string control = std::string("\x21\xF9\x04\x01\x07\0\x01\0", 8);
  tbitmapenhanced bitmap;
  std::string error;
  ASSERT_TRUE(LoadGifFromString(&bitmap, CraftGif(3, 2, control + control + image), error)) << error;
  // Both control blocks count: each states 7 hundredths of a second, or 70, and the sum is 140.
  EXPECT_EQ(bitmap.Animation.Delay, 140);
  EXPECT_EQ(bitmap.Animation.FrameCount, 1);
  // The frame takes the size of the screen, 3 x 2, not that of the 1 x 1 image.
  EXPECT_EQ(bitmap.Animation.FrameWidth, 3);
  EXPECT_EQ(bitmap.Animation.FrameHeight, 2);
  EXPECT_TRUE(bitmap.Animation.Transparent);
  // Loads into the same bitmap again, so the delay and transparency of the first file must be
  // replaced. Without a control block the delay is 100.
  ASSERT_TRUE(LoadGifFromString(&bitmap, CraftGif(3, 2, image), error));
  EXPECT_EQ(bitmap.Animation.Delay, 100);
  EXPECT_FALSE(bitmap.Animation.Transparent);
}

TEST(GifReader, HeaderFailuresAndTheirTexts) {
  const std::string image = ImageBlock(1, 1, 2, SubBlocks(PackCodes({{4, 3}, {1, 3}, {5, 3}}), 255));
  const std::string valid = CraftGif(1, 1, image);
  struct Case {
    const char* name;
    std::string data;
    const char* error;  // empty: the read succeeds
  };
  // The cuts follow the layout of valid: the screen descriptor ends at 13, the colour table at 25
  // and the image descriptor at 35. Byte 34 holds the image flags, and 0x81 there promises a local
  // table that does not follow. A screen of 20,000 x 20,000 passes the limit on each side but has
  // 400 million pixels, so it fails on the area instead.
  const Case cases[] = {
      {"five bytes", "GIF89", "Unexpected error"},
      {"another signature", "\x89PNG\r\n\x1A\n" + valid.substr(8), "Unknown format"},
      {"an unknown version", "GIF88a" + valid.substr(6), "Data corrupt"},
      {"lower case", "gif89a" + valid.substr(6), ""},
      {"a short screen descriptor", valid.substr(0, 12), "Data corrupt"},
      {"a short colour table", valid.substr(0, 20), "Data corrupt"},
      {"nothing after the colour table", valid.substr(0, 25), "Data corrupt"},
      {"a descriptor without data", valid.substr(0, 35), "Data corrupt"},
      {"a short local colour table", valid.substr(0, 34) + "\x81\0\0", "Data corrupt"},
      {"a screen 21,001 pixels wide", CraftGif(21001, 1, image), "Data corrupt"},
      {"a screen 21,000 pixels wide", CraftGif(21000, 1, image), ""},
      {"an image beyond the pixel budget", CraftGif(1, 1, ImageBlock(65535, 65535, 2, "\x01\x04\0")), "Out of memory"},
      {"a screen beyond the pixel budget", CraftGif(20000, 20000, image), "Out of memory"},
      {"an unknown block ends the file", CraftGif(1, 1, "\x99" + image), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bitmap;
    std::string error;
    // An empty expected text stands for success, so the result and the message are checked against
    // the same field.
    EXPECT_EQ(LoadGifFromString(&bitmap, c.data, error), !*c.error);
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  EXPECT_FALSE(LoadGifFromString(nullptr, valid, error));
  EXPECT_EQ(error, "Unexpected error");
}

TEST(GifReader, AFileWithoutAnImageLeavesTheBitmapAlone) {
  TBitmap bitmap;
  PaintBitmap(bitmap, 2, 1, [](int x, int) { return x ? kRed : kBlue; });
  std::string error;
  // The file is valid and the load succeeds, yet the bitmap keeps its 2 x 1 pixels and does not
  // take the 9 x 9 of the screen.
  EXPECT_TRUE(LoadGifFromString(&bitmap, CraftGif(9, 9, ""), error)) << error;
  EXPECT_EQ(PictureOf(bitmap), Row({kBlue, kRed}));
}

// The picture class reads a stream forward through a window of its own: a file far longer than
// one window, whose comment, image data and sub-blocks cross the window's edges, and the same
// file cut off in its image, read as the whole string reads, from a stream position after
// other bytes.
TEST(GifReader, AStreamReadsAsTheWholeStringReads) {
  TBitmap bitmap;
  // Two hundred colours at random compress to more than a byte a pixel.
  PaintBitmap(bitmap, 600, 400, [](int x, int y) {
    const uint32_t h = (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u) * 2654435761u;
    const int colour = static_cast<int>((h >> 16) % 200);
    return RGB(colour, 255 - colour, colour * 7 % 256);
  });
  const std::string gif = WriteGif(bitmap);
  // The low three bits of byte 10 give the table size. For 7 this is 13 + 3 * 256 = 781, the first
  // place where a further block may be inserted.
  const size_t headerEnd = 13 + 3 * (size_t{2} << (gif[10] & 7));
  ASSERT_TRUE(gif[headerEnd] == '\x21' || gif[headerEnd] == '\x2C');
  std::string comment = "\x21\xFE";
  // Each of the 300 sub-blocks is a length byte of 200 and 200 equal bytes, 60,300 bytes together.
  // The values run through the whole byte range, including 0, 0x2C and 0x3B, so a reader that
  // loses its place in the comment would take them for a terminator, an image or the end of the
  // file.
  for (int i = 0; i < 300; ++i) comment += "\xC8" + std::string(200, static_cast<char>(i));
  const std::string commented = gif.substr(0, headerEnd) + comment + std::string(1, '\0') + gif.substr(headerEnd);
  ASSERT_GT(gif.size(), 3 * TGifStreamSource::kWindow);
  for (const std::string& file : {commented, commented.substr(0, commented.size() * 2 / 3)}) {
    TMemoryStream stream("other bytes" + file);
    // Skips the 11 characters put in front, so the picture has to be read from the current
    // position and not from the start of the stream.
    ASSERT_TRUE(stream.Seek(11));
    TGifPicture picture;
    picture.LoadFromStream(stream);
    EXPECT_EQ(PictureOf(picture.Bitmap()), ReadGif(file)) << file.size();
  }
}
