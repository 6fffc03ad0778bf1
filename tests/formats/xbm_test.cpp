// The X Bitmap class: our files judged by netpbm, netpbm's and ImageMagick's files read by
// us, the header forms we accept and the errors of the ones we refuse.
#include <gtest/gtest.h>

#include <string>

#include "common/Oracle.h"
#include "common/PictureBytes.h"
#include "formats/XBitmap.h"

namespace {
// Pixels as text, one row a line: '#' black, '.' white.
std::string Art(const TBitmap& bitmap) {
  std::string art;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      // ScanLine gives the first byte of the row and each pixel takes three bytes, so pixel x
      // starts at byte 3 * x.
      const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
      // The AND of the three bytes is 255 only when each of them is 255. A grey or coloured pixel
      // becomes '?', which no expected picture contains, so it fails the comparison instead of
      // passing for black or white.
      art += (p[0] == 0 && p[1] == 0 && p[2] == 0) ? '#' : (p[0] & p[1] & p[2]) == 255 ? '.' : '?';
    }
    art += '\n';
  }
  return art;
}

// Takes its size from the text: the first line break gives the width, and the length divided by
// width + 1 gives the height. "#.#\n..#\n" has 8 characters and a width of 3, so the height is 8 /
// 4 = 2. Rows must all have the same length and each must end in a line break, the last one too.
void Paint(TBitmap& bitmap, const std::string& art) {
  const int width = static_cast<int>(art.find('\n'));
  const int height = static_cast<int>(art.size()) / (width + 1);
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      std::fill_n(bitmap.ScanLine(y) + 3 * x, 3, art[y * (width + 1) + x] == '#' ? 0 : 255);
}

// The same picture as plain PBM text, for netpbm and ImageMagick.
std::string PlainPbm(const std::string& art) {
  const size_t width = art.find('\n');
  std::string pbm = "P1\n" + std::to_string(width) + " " + std::to_string(art.size() / (width + 1)) + "\n";
  // In PBM a 1 is black, so the digits follow '#' directly. Line breaks pass through and keep one
  // picture row on each text line.
  for (char c : art) pbm += c == '#' ? "1" : c == '.' ? "0" : "\n";
  return pbm;
}

// Eleven pixels a row is no multiple of eight, so every row ends in a partly used byte. None of
// the rows reads the same backwards, so a wrong bit order shows.
const std::string kSample =
    "#..#......#\n"
    ".#..##...#.\n"
    "##########.\n";
}  // namespace

TEST(XBitmapWrite, ThreeByTwoIsTheExactText) {
  TXBitmap picture;
  Paint(picture.Bitmap(), "#.#\n..#\n");
  // The leftmost pixel is the lowest bit: "#.#" is 1 + 4 = 0x05 and "..#" is 4 = 0x04. Lines end
  // in CR LF, and the last value also keeps its comma and blank before the closing brace.
  EXPECT_EQ(SavedBytes(picture),
            "#define image_width 3\r\n#define image_height 2\r\nstatic char image_bits[] = {\r\n"
            "0x05, 0x04, };");
}

TEST(XBitmapWrite, BreaksAfterEveryTenthByte) {
  TXBitmap picture;
  picture.Bitmap().SetSize(40, 5);  // five bytes a row, 25 in all
  // The last pixel of the last row is bit 7 of the 25th byte, which must come out as 0x80. The
  // other 24 bytes are expected to be 0x00, so the test also relies on a newly sized bitmap
  // holding no black.
  std::fill_n(picture.Bitmap().ScanLine(4) + 3 * 39, 3, 0);
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "0x00, ";
  const std::string text = SavedBytes(picture);
  // Values are counted across rows, not within them: with five bytes a row, the break falls after
  // every second row. Each full line keeps the blank after its last comma.
  EXPECT_EQ(text.substr(text.find("{\r\n") + 3), ten + "\r\n" + ten + "\r\n0x00, 0x00, 0x00, 0x00, 0x80, };");
}

TEST(XBitmapWrite, NetpbmReadsWhatWeWrite) {
  // The three pictures cover rows with unused bits in the last byte, a single pixel, and rows that
  // fill exactly two bytes.
  for (const std::string& art :
       {kSample, std::string("#\n"), std::string(16, '#') + "\n" + std::string(16, '.') + "\n"}) {
    SCOPED_TRACE(art);
    TXBitmap picture;
    Paint(picture.Bitmap(), art);
    const ToolResult pbm = RunTool({"xbmtopbm"}, SavedBytes(picture));
    ASSERT_EQ(pbm.exitCode, 0) << pbm.err;
    const ToolResult plain = RunTool({"pnmtopnm", "-plain"}, pbm.out);
    std::string digits;
    // The search starts at index 3, just past "P1\n", and so finds the end of the size line.
    // Without that skip the digits of the width and height could be taken for pixels. Picking out
    // only 0 and 1 drops whatever line breaks the tool puts in.
    for (char c : plain.out.substr(plain.out.find('\n', 3) + 1))
      if (c == '0' || c == '1') digits += c;
    std::string expected;
    for (char c : art)
      if (c != '\n') expected += c == '#' ? '1' : '0';
    EXPECT_EQ(digits, expected);
  }
}

TEST(XBitmapRead, ReadsNetpbmAndImageMagickFiles) {
  const std::string pbm = PlainPbm(kSample);
  struct Case {
    const char* name;
    std::vector<std::string> command;
  } cases[] = {
      {"pbmtoxbm", {"pbmtoxbm"}},
      {"pbmtoxbm 16-bit words", {"pbmtoxbm", "-x10"}},
      {"convert", {"/usr/bin/convert", "pbm:-", "xbm:-"}},
  };
  // Each tool gets the same PBM text on its standard input, so the three files differ only in how
  // their writer lays out the text. An empty string from LoadError means the load succeeded.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult xbm = RunTool(c.command, pbm);
    ASSERT_EQ(xbm.exitCode, 0) << xbm.err;
    TXBitmap picture;
    ASSERT_EQ(LoadError(picture, xbm.out), "");
    EXPECT_EQ(Art(picture.Bitmap()), kSample);
  }
}

TEST(XBitmapRead, AcceptedForms) {
  // 600 values on a single line make almost 3000 characters without a break, so a reader with a
  // short line buffer would fail here. The last value, 0x80, sets the rightmost pixel where the
  // others set the leftmost, which shows that the end of the array was reached.
  const std::string longArray = [] {
    std::string s = "#define a_width 8\n#define a_height 600\nstatic char a_bits[] = {";
    for (int i = 0; i < 600; ++i) s += i == 599 ? "0x80" : "0x01,";
    return s + "};\n";
  }();
  // The pictures follow from the low bit being leftmost: at width 3, 0x06 sets bits 1 and 2 and
  // gives ".##". When the values run out early, the rows not reached stay white. An indented
  // #define is skipped, so the height in that case is 1 and not 5.
  struct Case {
    const char* name;
    std::string text;
    std::string art;
  } cases[] = {
      {"lower case, other name, height first, hot spot",
       "#define logo_height 2\n#define logo_x_hot 3\n#define logo_width 3\nstatic unsigned char logo_bits[] = {\n"
       "0x01, 0x06 };\n",
       "#..\n.##\n"},
      {"array on one line, nothing after the brace read",
       "#define logo_width 8\r\n#define logo_height 2\r\nstatic unsigned char logo_bits[] = { 0x01, 0x80 }; 0xff\r\n",
       "#.......\n.......#\n"},
      {"tabs and one-digit values", "#define\tx_width\t4\n#define\tx_height\t2\nstatic char x_bits[] = {0x1,0xf};\n",
       "#...\n####\n"},
      {"cut off before its end", "#define w_width 2\n#define w_height 2\nstatic char w_bits[] = {0x03,", "##\n..\n"},
      {"a blank before #define is no define",
       "#define a_width 1\n #define a_height 5\n#define a_height 1\nstatic char a_bits[] = {0x01};", "#\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TXBitmap picture;
    ASSERT_EQ(LoadError(picture, c.text), "");
    EXPECT_EQ(Art(picture.Bitmap()), c.art);
  }
  TXBitmap picture;
  ASSERT_EQ(LoadError(picture, longArray), "");
  EXPECT_EQ(Art(picture.Bitmap()).substr(0, 9), "#.......\n");
  // Each row of the text is 8 pixels and a line break, 9 characters, so row 599 starts at 599 * 9.
  EXPECT_EQ(Art(picture.Bitmap()).substr(599 * 9), ".......#\n");
}

TEST(XBitmapRead, RefusedFilesNameTheirError) {
  // The cases follow the stages of reading. A missing size or array is an unknown format, and a
  // size that is no number or below 1 is out of range. 70000 is a valid number but more than the
  // bitmap can hold. A value too wide for its array type is corrupt data: 0x0101 does not fit a
  // char, 0x10101 does not fit a short.
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"static char a_bits[] = {0x01};", "Unknown format"},
      {"#define a_width 1\n#define a_height 1\n", "Unknown format"},
      {" #define a_width 1\n#define a_height 1\nstatic char a_bits[] = {0x01};", "Unknown format"},
      {"#define a_width eight\n#define a_height 1\nstatic char a_bits[] = {0x01};", "Index out of range"},
      {"#define a_width 0\n#define a_height 1\nstatic char a_bits[] = {0x01};", "Index out of range"},
      {"#define a_width -4\n#define a_height 1\nstatic char a_bits[] = {0x01};", "Index out of range"},
      {"#define a_width 70000\n#define a_height 1\nstatic char a_bits[] = {0x01};", "Out of memory"},
      {"#define a_width 16\n#define a_height 1\nstatic char a_bits[] = {0x0101};", "Data corrupt"},
      {"#define a_width 16\n#define a_height 1\nstatic short a_bits[] = {0x10101};", "Data corrupt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TXBitmap picture;
    EXPECT_EQ(LoadError(picture, c.text), c.error);
  }
}

TEST(XBitmapFile, AnEmptyPictureIsNotSavedAndTheOldFileStays) {
  TempFolder folder;
  const std::string path = folder.File("old.xbm");
  WriteWholeFile(path, "keep me");
  // A new picture has no pixels, which is what makes the save below fail.
  TXBitmap picture;
  EXPECT_FALSE(picture.WriteToFile(path));
  EXPECT_EQ(picture.LastError(), "Out of memory");
  // The refusal must come before the target is opened for writing, or the old content would
  // already be gone.
  EXPECT_EQ(ReadWholeFile(path), "keep me");

  // The same object is used again, so an earlier failed save must not block a later good one.
  Paint(picture.Bitmap(), kSample);
  ASSERT_TRUE(picture.WriteToFile(path));
  TXBitmap back;
  back.LoadFromFile(path);
  EXPECT_EQ(Art(back.Bitmap()), kSample);
}
