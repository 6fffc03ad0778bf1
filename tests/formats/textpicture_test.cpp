// The Text Picture format: the two-pixel example, round trips in every colour code and
// layout, the characters that readers skip, damaged texts, the line layouts, long pixel
// data read in pieces, and the progress of a read.
#include "formats/TextPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/Oracle.h"
#include "common/PictureBytes.h"
#include "formats/GeneralError.h"
#include "platform/Canvas.h"
#include "platform/Tick.h"

namespace {
// Passes small bitmaps and hand-written texts through TTextPicture and compares pixels, bytes and
// error words. A text holds T, a colour code, width, height and palette up to '~', then pixel
// digits up to '#'; a character's place in this string is its digit value, 0 to 63. Saving uses
// the colour code and layout set beforehand, while loading takes the code from the header and
// needs no layout.
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz()";
// Code 1, width "200" = 2 and height "100" = 1, lowest digit first, then black "0000" and white
// "))))", which is 63 * (1 + 64 + 4096 + 262144) = 16777215. Pixel digit 2 is binary 10 with the
// left pixel in the low bit: index 0, then 1.
const std::string kBlackThenWhite = "T12001000000))))~2#";

// A distinct colour for each index.
TColor ColourOf(int index) { return RGB(index * 3 % 256, 255 - index, index * 7 % 256); }

// width x height pixels cycling through `colours` distinct colours in an irregular order.
void Paint(TBitmap& bitmap, int width, int height, int colours) {
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.Canvas().SetPixel(x, y, ColourOf((x * 5 + y * 3 + x * y) % colours));
}

// A failed ASSERT leaves this helper but not the calling test. Sizes come first because the loops
// read both bitmaps within a's bounds.
void ExpectSamePixels(const TBitmap& a, const TBitmap& b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(a.Canvas().Pixel(x, y), b.Canvas().Pixel(x, y)) << x << "," << y;
}

// The header of a picture of the code and size whose palette holds the given colours.
std::string HeaderOf(int code, int width, int height, const std::vector<TColor>& colours) {
  std::string text = "T" + std::string(1, kAlphabet[code]);
  for (int v : {width, height})
    for (int i = 0; i < 3; ++i, v /= 64) text += kAlphabet[v % 64];
  for (TColor c : colours)
    for (int i = 0, v = c; i < 4; ++i, v /= 64) text += kAlphabet[v % 64];
  return text + "~";
}
}  // namespace

TEST(TextPicture, TwoPixelExample) {
  TTextPicture picture;
  picture.Bitmap().SetSize(2, 1);
  picture.Bitmap().Canvas().SetPixel(0, 0, clBlack);
  picture.Bitmap().Canvas().SetPixel(1, 0, clWhite);
  picture.SetColorCode(picture.RequiredColorCode());
  picture.SetLayout(0);
  EXPECT_EQ(picture.ColorCode(), 1);
  EXPECT_EQ(SavedBytes(picture), kBlackThenWhite);

  TTextPicture read;
  ASSERT_TRUE(read.LoadFromString(kBlackThenWhite));
  ExpectSamePixels(read.Bitmap(), picture.Bitmap());
  EXPECT_EQ(read.Bitmap().PixelFormat(), TPixelFormat::pf24bit);
}

TEST(TextPicture, RoundTripsInEveryCodeAndLayout) {
  for (int code = 1; code <= 6; ++code) {
    for (int layout = 0; layout <= 2; ++layout) {
      TTextPicture picture;
      // No more than 1 << code colours are used, so they fit the palette and the comparison can be
      // exact.
      Paint(picture.Bitmap(), 37, 29, 1 << code);
      picture.SetColorCode(code);
      picture.SetLayout(layout);
      const std::string text = SavedBytes(picture);
      TTextPicture read;
      ASSERT_TRUE(read.LoadFromString(text)) << code << " " << layout;
      ExpectSamePixels(read.Bitmap(), picture.Bitmap());
    }
  }
}

TEST(TextPicture, SkippedCharactersAnywhereChangeNothing) {
  // A brace section is skipped to its matching close, so nested braces count and the '~', '#' and
  // 'T' inside have no meaning.
  const std::string fillers[] = {" ", "\r\n", "\n\n", "'", "+", "'+'", "\t,;", "{a 1 {nested} b}", "{~#T}"};
  TTextPicture expected;
  ASSERT_TRUE(expected.LoadFromString(kBlackThenWhite));
  for (const std::string& filler : fillers) {
    for (size_t at = 0; at <= kBlackThenWhite.size(); ++at) {
      std::string text = kBlackThenWhite;
      text.insert(at, filler);
      TTextPicture picture;
      ASSERT_TRUE(picture.LoadFromString(text)) << text;
      ExpectSamePixels(picture.Bitmap(), expected.Bitmap());
    }
  }
}

TEST(TextPicture, DamagedHeadersFail) {
  // The width ")))" is 63 + 63 * 64 + 63 * 4096 = 262143, a well-formed number, so that case gives
  // the memory message. A zero size, a code outside 1 to 6 or a misplaced marker is a format
  // error.
  const std::pair<std::string, std::string> cases[] = {
      {"", "Unknown format"},
      {"}" + kBlackThenWhite, "Unknown format"},
      {"T72001000000))))~2#", "Unknown format"},
      {"T02001000000))))~2#", "Unknown format"},
      {"T12001000000))))2#", "Unknown format"},
      {"T12001000000))))", "Unknown format"},
      {"T12001#000000))))~2#", "Unknown format"},
      {"~T12001000000))))~2#", "Unknown format"},
      {"T1000100~", "Unknown format"},
      {"T1200000~", "Unknown format"},
      {"T120~", "Unknown format"},
      {"12001000000))))~2#", "Unknown format"},
      {"T1)))100~", "Out of memory"},
      {"T1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
       "Unknown format"},
  };
  for (const auto& [text, error] : cases) {
    TTextPicture picture;
    EXPECT_EQ(LoadError(picture, text), error) << text;
    EXPECT_EQ(picture.LastError(), error);
  }
}

TEST(TextPicture, DigitsBeforeTheHeaderStartAreIgnored) {
  TTextPicture picture;
  ASSERT_TRUE(picture.LoadFromString("abc0123" + kBlackThenWhite));
  EXPECT_EQ(picture.Bitmap().Canvas().Pixel(1, 0), clWhite);
}

TEST(TextPicture, MissingPixelsStayWhiteAndExtraDigitsAreIgnored) {
  TTextPicture picture;
  // The text ends at '~' with neither pixel digits nor '#', yet the load succeeds with the full 3
  // x 2 size.
  ASSERT_TRUE(picture.LoadFromString("T1300200000000))))~"));
  EXPECT_EQ(picture.Width(), 3);
  EXPECT_EQ(picture.Height(), 2);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(picture.Bitmap().Canvas().Pixel(x, 1), clWhite);

  ASSERT_TRUE(picture.LoadFromString("T12001000000))))~1))))))#"));
  EXPECT_EQ(picture.Bitmap().Canvas().Pixel(0, 0), clWhite);
  EXPECT_EQ(picture.Bitmap().Canvas().Pixel(1, 0), clBlack);
}

TEST(TextPicture, IndicesBeyondThePaletteTakeItsLastEntry) {
  std::vector<TColor> colours(16, clBlack);
  colours[15] = RGB(1, 2, 3);
  TTextPicture picture;
  ASSERT_TRUE(picture.LoadFromString(HeaderOf(4, 2, 1, colours) + "e)#"));
  EXPECT_EQ(picture.Bitmap().Canvas().Pixel(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(picture.Bitmap().Canvas().Pixel(1, 0), RGB(1, 2, 3));
}

TEST(TextPicture, ShortPaletteKeepsTheDefaultColours) {
  // Code 2, 4 x 1, one palette entry (white); pixels 0, 1, 2 in one digit, then 3.
  TTextPicture picture;
  // The packed digit is 0 + 4 + 32 = 36, 'a', with the leftmost pixel in the lowest two bits.
  ASSERT_TRUE(picture.LoadFromString("T2400100))))~" + std::string(1, kAlphabet[0 | 1 << 2 | 2 << 4]) + "3#"));
  EXPECT_EQ(picture.Bitmap().Canvas().Pixel(0, 0), clWhite);
  EXPECT_EQ(picture.Bitmap().Canvas().Pixel(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(picture.Bitmap().Canvas().Pixel(2, 0), RGB(255, 255, 0));
  EXPECT_EQ(picture.Bitmap().Canvas().Pixel(3, 0), RGB(0, 255, 0));
}

TEST(TextPicture, RequiredColorCode) {
  // Code n holds 2^n colours: 4 still fit code 2, while 5 need code 3. Above 64 the answer stays
  // 6.
  const std::pair<int, int> cases[] = {{1, 1},  {2, 1},  {3, 2},  {4, 2},  {5, 3},
                                       {16, 4}, {17, 5}, {33, 6}, {64, 6}, {70, 6}};
  for (auto [colours, code] : cases) {
    TTextPicture picture;
    Paint(picture.Bitmap(), 20, 10, colours);
    EXPECT_EQ(picture.RequiredColorCode(), code) << colours;
  }
}

// The nearest colour of the palette, found the slow way: every entry tried, the first of
// equal distance kept.
TColor NearestOf(TColor colour, const std::vector<TColor>& palette) {
  auto distance = [colour](TColor p) {
    const int r = GetRValue(p) - GetRValue(colour), g = GetGValue(p) - GetGValue(colour),
              b = GetBValue(p) - GetBValue(colour);
    return r * r + g * g + b * b;
  };
  TColor nearest = palette.front();
  for (TColor p : palette)
    if (distance(p) < distance(nearest)) nearest = p;
  return nearest;
}

// A picture of more colours than the code holds: the palette is the colours met first, as
// ever, and every other colour is written as its nearest palette colour, so a gradient of
// 569 colours comes back a gradient. The same holds where a lower code was chosen.
TEST(TextPicture, ColoursBeyondThePaletteBecomeTheNearestPaletteColour) {
  const struct {
    int code;
    int colours;
  } cases[] = {{6, 569}, {2, 40}};
  for (const auto& c : cases) {
    TTextPicture picture;
    picture.Bitmap().SetSize(c.colours, 3);
    // A gradient along the rows; the palette is the first row's first colours.
    for (int x = 0; x < c.colours; ++x)
      for (int y = 0; y < 3; ++y)
        picture.Bitmap().Canvas().SetPixel(x, y, RGB(x * 255 / (c.colours - 1), 255 - x * 200 / c.colours, y * 90));
    std::vector<TColor> palette;
    for (int y = 0; y < 3 && static_cast<int>(palette.size()) < (1 << c.code); ++y)
      for (int x = 0; x < c.colours && static_cast<int>(palette.size()) < (1 << c.code); ++x)
        if (std::find(palette.begin(), palette.end(), picture.Bitmap().Canvas().Pixel(x, y)) == palette.end())
          palette.push_back(picture.Bitmap().Canvas().Pixel(x, y));
    picture.SetColorCode(c.code);
    TTextPicture read;
    ASSERT_TRUE(read.LoadFromString(SavedBytes(picture)));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < c.colours; ++x)
        ASSERT_EQ(read.Bitmap().Canvas().Pixel(x, y), NearestOf(picture.Bitmap().Canvas().Pixel(x, y), palette))
            << c.code << ": " << x << "," << y;
  }
}

TEST(TextPicture, LineLayouts) {
  TTextPicture picture;
  picture.SetColorCode(6);
  picture.Bitmap().SetSize(68, 1);
  std::string text = SavedBytes(picture);
  text = text.substr(text.find('~') + 1);
  EXPECT_EQ(text, std::string(68, '0') + "#");

  picture.SetLayout(2);
  text = SavedBytes(picture);
  // A full line of 68 digits is followed by a break; the two digits in the last case below have
  // none before '#'.
  EXPECT_EQ(text.substr(text.find('~') + 1), "\r\n" + std::string(68, '0') + "\r\n#");

  picture.SetLayout(1);
  picture.Bitmap().SetSize(1000, 1);
  text = SavedBytes(picture);
  const std::string piece(250, '0');
  // The 1000 digits make four pieces of 250. After the third, the line break falls outside the
  // quotes, between '+' and the next piece.
  EXPECT_EQ(text.substr(text.find('~') + 1),
            "'+'" + piece + "'+'" + piece + "'+'" + piece + "'+\r\n'" + piece + "'+'#");

  picture.SetLayout(2);
  picture.SetColorCode(1);
  // At one bit a pixel, six pixels fill the first digit and the seventh needs a second.
  picture.Bitmap().SetSize(7, 1);
  text = SavedBytes(picture);
  EXPECT_EQ(text.substr(text.find('~') + 1), "\r\n00#") << "a last part-filled digit is written";
}

TEST(TextPicture, SettingsAreClampedAndCopiedByAssign) {
  TTextPicture picture;
  EXPECT_EQ(picture.ColorCode(), 6);
  EXPECT_EQ(picture.Layout(), 0);
  picture.SetColorCode(0);
  EXPECT_EQ(picture.ColorCode(), 1);
  picture.SetColorCode(9);
  EXPECT_EQ(picture.ColorCode(), 6);
  picture.SetLayout(5);
  EXPECT_EQ(picture.Layout(), 2);

  picture.SetColorCode(3);
  Paint(picture.Bitmap(), 3, 3, 4);
  TTextPicture copy;
  copy.Assign(picture);
  EXPECT_EQ(copy.ColorCode(), 3);
  EXPECT_EQ(copy.Layout(), 2);
  ExpectSamePixels(copy.Bitmap(), picture.Bitmap());
}

TEST(TextPicture, StringsToBitmaps) {
  const auto bitmap = TextPictureToBitmap(kBlackThenWhite);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width(), 2);
  EXPECT_EQ(bitmap->Canvas().Pixel(1, 0), clWhite);
  EXPECT_EQ(bitmap->PixelFormat(), TPixelFormat::pf24bit);
  for (const std::string bad : {"", "T7"}) {
    TTextPicture picture;
    // An unreadable text gives an empty bitmap, not null, so callers have to test Empty().
    const auto empty = picture.BitmapFromString(bad);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->Empty());
  }
}

namespace {
// The pixels that the format gives for the pixel data after the '~' (white where the data
// does not reach), and where the data ends (after its '#'), found a byte at a time.
struct TPixelData {
  std::vector<TColor> pixels;
  size_t end = 0;
};

TPixelData DecodeByteByByte(const std::string& data, int code, const std::vector<TColor>& palette, size_t count) {
  TPixelData decoded{std::vector<TColor>(count, clWhite), data.size()};
  const int perDigit = TTextPicture::kPixelsPerDigit[code];
  size_t next = 0;
  int level = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '{' || c == '}') {
      level += c == '{' ? 1 : -1;
    } else if (level == 0 && c == '#') {
      decoded.end = i + 1;
      break;
    } else if (level == 0 && c != 0 && std::strchr(kAlphabet, c)) {
      const int value = static_cast<int>(std::strchr(kAlphabet, c) - kAlphabet);
      for (int k = 0; k < perDigit && next < count; ++k) {
        const size_t index = code <= 3 ? (value >> (k * code)) & ((1 << code) - 1) : value;
        decoded.pixels[next++] = palette[std::min(index, palette.size() - 1)];
      }
    }
  }
  return decoded;
}
}  // namespace

// Long pixel data is read a window of 2048 bytes at a time, and cut again where progress
// is due (every 10,000 bytes): comments, row ends and the '#' at those cuts read as they
// do anywhere else, and the stream is left after the '#'.
TEST(TextPicture, LongPixelDataReadsTheSameAcrossEveryCut) {
  const struct {
    int code, width, height;
    std::vector<std::pair<size_t, std::string>> marks;  // written over the digits at the offset
  } cases[] = {
      {6, 97, 300, {}},
      {6, 97, 300, {{2040, "{~#"}, {2060, "}"}, {4095, "}"}, {4097, "{"}, {9995, "{ # }"}}},
      {6, 97, 300, {{2047, "#"}}},
      {6, 97, 300, {{2048, "#"}}},
      {6, 97, 300, {{9999, "#"}}},
      {6, 97, 300, {{10000, "#"}}},
      {6, 50, 40, {{20000, "#"}}},
      {1, 13, 1000, {{2046, "{}{"}, {2049, "}"}, {9999, "#"}}},
      {2, 3, 20000, {{10000, "{"}, {10001, "}"}, {14000, std::string(2, '\0')}}},
  };
  for (size_t n = 0; n < std::size(cases); ++n) {
    const auto& c = cases[n];
    std::vector<TColor> palette;
    for (int i = 0; i < TTextPicture::kPaletteSizes[c.code]; ++i) palette.push_back(ColourOf(i));
    const std::string header = HeaderOf(c.code, c.width, c.height, palette);
    std::string data;
    for (int i = 0; i < 25000; ++i) data += kAlphabet[(i * 7 + i / 64) % 64];
    for (const auto& [at, mark] : c.marks) data.replace(at, mark.size(), mark);
    const TPixelData expected = DecodeByteByByte(data, c.code, palette, size_t(c.width) * c.height);

    TMemoryStream stream(header + data);
    TTextPicture picture;
    ASSERT_NO_THROW(picture.LoadFromStream(stream));
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(header.size() + expected.end)) << "case " << n;
    ASSERT_EQ(picture.Width(), c.width);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(picture.Bitmap().Canvas().Pixel(x, y), expected.pixels[size_t(y) * c.width + x])
            << "case " << n << " at " << x << "," << y;
  }
}

class TextPictureProgress : public testing::Test {
 protected:
  void TearDown() override { SetTickSource({}); }
  // The percentages of the running reports of one read of the text.
  static std::vector<int> RunningReports(const std::string& text) {
    TTextPicture picture;
    std::vector<int> percents;
    picture.OnFormatProgress = [&](TObject*, TProgressStage stage, uint8_t percent, bool, const TRect&,
                                   const std::string& msg) {
      EXPECT_EQ(msg, "Loading");
      if (stage == TProgressStage::psRunning) percents.push_back(percent);
    };
    EXPECT_TRUE(picture.LoadFromString(text));
    return percents;
  }
};

// The clock is looked at every 10,000 bytes of pixel data, whatever the bytes are, and a
// report goes out when 250 ms have passed since the last one.
TEST_F(TextPictureProgress, IsDueEvery10000BytesAndAtMostEvery250Milliseconds) {
  const std::string header = HeaderOf(6, 200, 200, {});
  const std::string text = header + std::string(35000, 'z') + "#";
  const auto percentAt = [&](size_t bytes) { return int((header.size() + bytes) * 100 / text.size()); };
  uint32_t now = 0;
  SetTickSource([&] { return now += 300; });
  EXPECT_EQ(RunningReports(text), (std::vector<int>{percentAt(10000), percentAt(20000), percentAt(30000)}));
  // 100 ms a look: the third look is the first at least 250 ms after the start report.
  SetTickSource([&] { return now += 100; });
  EXPECT_EQ(RunningReports(text), (std::vector<int>{percentAt(30000)}));
}

TEST(TextPicture, PicturesFollowEachOtherInOneStream) {
  // The first load has to stop right after its '#'; reading further would take the second
  // picture's start from the next load.
  TMemoryStream stream(kBlackThenWhite + "T1100100))))~0#");
  TTextPicture first, second;
  first.LoadFromStream(stream);
  second.LoadFromStream(stream);
  EXPECT_EQ(first.Width(), 2);
  EXPECT_EQ(second.Width(), 1);
  EXPECT_EQ(second.Bitmap().Canvas().Pixel(0, 0), clWhite);
}

TEST(TextPicture, SavingNothingFailsAndFilesAreReplaced) {
  TTextPicture picture;
  TMemoryStream stream;
  // With no pixels the stream call throws, while WriteToFile below returns false and leaves the
  // old bytes in place.
  EXPECT_THROW(picture.SaveToStream(stream), EGeneralError);
  EXPECT_EQ(picture.LastError(), "Out of memory");

  TempFolder folder;
  WriteWholeFile(folder.File("old.gsp"), "old");
  EXPECT_FALSE(picture.WriteToFile(folder.File("old.gsp")));
  EXPECT_EQ(ReadWholeFile(folder.File("old.gsp")), "old");
  ASSERT_TRUE(picture.LoadFromString(kBlackThenWhite));
  // The code is written to the header and sets the packing, so it must be 1 for the file to match
  // the sample text.
  picture.SetColorCode(1);
  EXPECT_TRUE(picture.WriteToFile(folder.File("old.gsp")));
  EXPECT_EQ(ReadWholeFile(folder.File("old.gsp")), kBlackThenWhite);
}
