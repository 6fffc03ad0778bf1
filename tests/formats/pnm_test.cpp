// The portable bitmap, graymap and pixmap class: our files judged by netpbm, netpbm's files
// read by us, the header forms we accept and the errors of the ones we refuse.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "common/Oracle.h"
#include "common/PictureBytes.h"
#include "formats/PortablePixelmap.h"
#include "platform/Canvas.h"

namespace {
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// A picture whose pixels all differ, with pure red, pure blue, black and white among them.
void PaintSample(TBitmap& bitmap, int width, int height) {
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<uint8_t>(x * 37 + y);       // blue
      row[3 * x + 1] = static_cast<uint8_t>(x * 11 + 90);  // green
      row[3 * x + 2] = static_cast<uint8_t>(y * 53 + x);   // red
    }
  }
  const uint8_t fixed[4][3] = {{0, 0, 255}, {255, 0, 0}, {0, 0, 0}, {255, 255, 255}};
  for (int i = 0; i < 4 && i < width; ++i) std::copy(fixed[i], fixed[i] + 3, bitmap.ScanLine(0) + 3 * i);
}

Rgb PixelOf(const TBitmap& bitmap, int x, int y) {
  const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
  return {p[2], p[1], p[0]};
}

std::vector<Rgb> Pixels(const TBitmap& bitmap) {
  std::vector<Rgb> all;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) all.push_back(PixelOf(bitmap, x, y));
  return all;
}

// kind is the digit of the file's magic.
std::string Save(TPortablePixelmap& picture, int kind) {
  picture.SetFileKind(static_cast<TPixmapKind>(kind));
  return SavedBytes(picture);
}

// The samples of netpbm's plain output after the header (width, height and, when given, maxval).
std::vector<int> PlainSamples(const std::string& plain, bool hasMaxVal) {
  std::istringstream in(plain);
  std::string magic;
  int width = 0, height = 0, maxVal = 0;
  in >> magic >> width >> height;
  if (hasMaxVal) in >> maxVal;
  std::vector<int> samples;
  if (magic == "P1") {
    for (char c; in >> c;) samples.push_back(c - '0');
  } else {
    for (int v; in >> v;) samples.push_back(v);
  }
  return samples;
}

// Widths around the 16-pixel blocks of the row conversions: rows of rests alone, of whole
// blocks alone and of both, with a bitmap row ending inside a byte.
const int kBlockWidths[] = {1, 8, 15, 16, 17, 23, 31, 32, 33, 37, 47, 48, 49};

// A sample picture with black bits scattered through every block.
void PaintWithBlacks(TBitmap& bitmap, int width, int height) {
  PaintSample(bitmap, width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; x += 1 + (x + y) % 4) bitmap.ScanLine(y)[3 * x + 2] = 0;
}

// The samples a file of the kind holds for the pixels: red, green, blue for a pixmap, the
// red byte for a graymap, 1 for a black (red 0) pixel of a bitmap.
std::vector<int> SamplesOf(const std::vector<Rgb>& pixels, int kind) {
  std::vector<int> samples;
  for (const Rgb& p : pixels) {
    if (kind % 3 == 0) samples.insert(samples.end(), {p.r, p.g, p.b});
    if (kind % 3 == 2) samples.push_back(p.r);
    if (kind % 3 == 1) samples.push_back(p.r == 0 ? 1 : 0);
  }
  return samples;
}
}  // namespace

TEST(PortablePixelmapWrite, RawKindsMatchNetpbm) {
  for (int width : kBlockWidths) {
    TPortablePixelmap picture;
    PaintWithBlacks(picture.Bitmap(), width, 3);
    const std::vector<Rgb> pixels = Pixels(picture.Bitmap());
    struct Case {
      int kind;
      std::string pamfile;
      size_t rasterBytes;
    } cases[] = {{6, "PPM raw, " + std::to_string(width) + " by 3  maxval 255", 9u * width},
                 {5, "PGM raw, " + std::to_string(width) + " by 3  maxval 255", 3u * width},
                 {4, "PBM raw, " + std::to_string(width) + " by 3", 3u * ((width + 7) / 8)}};
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << " width " << width);
      const std::string bytes = Save(picture, c.kind);
      const std::string header =
          "P" + std::to_string(c.kind) + "\n" + std::to_string(width) + " 3\n" + (c.kind == 4 ? "" : "255\n");
      EXPECT_EQ(bytes.substr(0, header.size()), header);
      EXPECT_EQ(bytes.size(), header.size() + c.rasterBytes);
      EXPECT_NE(RunTool({"pamfile", "-"}, bytes).out.find(c.pamfile), std::string::npos);

      const ToolResult plain = RunTool({"pnmtopnm", "-plain"}, bytes);
      ASSERT_EQ(plain.exitCode, 0) << plain.err;
      // The red byte is the grey value; a red byte of 0 is a black bit.
      EXPECT_EQ(PlainSamples(plain.out, c.kind != 4), SamplesOf(pixels, c.kind));
    }
  }
}

TEST(PortablePixelmapWrite, SmallPicturesHaveTheExactLayout) {
  TPortablePixelmap picture;
  picture.Bitmap().SetSize(3, 2);
  EXPECT_EQ(Save(picture, 6).size(), 29u);
  EXPECT_EQ(Save(picture, 6).substr(0, 11), "P6\n3 2\n255\n");

  // Pixels 8 and 9 of a 10 x 1 bitmap stand in the two high bits of the second byte.
  TBitmap& bitmap = picture.Bitmap();
  bitmap.SetSize(10, 1);
  for (int x = 0; x < 10; ++x) bitmap.ScanLine(0)[3 * x + 2] = (x == 0 || x == 9) ? 0 : 255;
  EXPECT_EQ(Save(picture, 4), std::string("P4\n10 1\n\x80\x40", 10));
}

// A save that borrows the picture writes its rows where they stand, the bytes an assigned copy
// writes; a change through the pixmap's own bitmap (the black-and-white copy of a PBM save)
// takes the copy first and never reaches the lent picture, and a transparent picture is drawn
// onto white at once.
TEST(PortablePixelmapWrite, ABorrowedPictureIsWrittenWhereItStands) {
  TBitmap picture;
  PaintSample(picture, 19, 3);
  TPortablePixelmap copied;
  copied.Assign(picture);
  TPortablePixelmap borrowing;
  borrowing.WriteFrom(picture);
  EXPECT_EQ(Save(borrowing, 6), Save(copied, 6));
  picture.ScanLine(2)[0] ^= 0xFF;
  EXPECT_NE(Save(borrowing, 6), Save(copied, 6));

  const Rgb before = PixelOf(picture, 5, 1);
  borrowing.Bitmap().Canvas().FillRect(Rect(0, 0, 19, 3));
  EXPECT_EQ(PixelOf(picture, 5, 1), before);
  EXPECT_EQ(PixelOf(borrowing.Bitmap(), 5, 1), (Rgb{255, 255, 255}));

  picture.Canvas().SetPixel(0, 0, clBlack);
  picture.SetTransparent(true);
  borrowing.WriteFrom(picture);
  picture.SetTransparent(false);
  EXPECT_EQ(PixelOf(borrowing.Bitmap(), 0, 0), (Rgb{255, 255, 255}));
}

TEST(PortablePixelmapWrite, PlainKindsBreakAfterEverySixthPixel) {
  TPortablePixelmap picture;
  TBitmap& bitmap = picture.Bitmap();
  bitmap.SetSize(3, 1);
  const uint8_t greys[] = {105, 0, 255};
  for (int x = 0; x < 3; ++x) bitmap.ScanLine(0)[3 * x + 2] = greys[x];
  EXPECT_EQ(Save(picture, 2), "P2\n3 1\n255\n105 0 255 ");

  bitmap.SetSize(7, 1);
  EXPECT_EQ(Save(picture, 2).substr(11), "105 0 255 255 255 255 \r\n255 ");
  const std::string pbm = Save(picture, 1);
  EXPECT_EQ(pbm, "P1\n7 1\n0 1 0 0 0 0 \r\n0 ");
  EXPECT_EQ(RunTool({"pnmtopnm", "-plain"}, pbm).exitCode, 0);
}

TEST(PortablePixelmapRead, RoundTripsEveryKindAtOddWidths) {
  for (int kind = 1; kind <= 6; ++kind) {
    for (int width : {1, 7, 9, 17, 37}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " width " << width);
      TPortablePixelmap picture;
      PaintSample(picture.Bitmap(), width, 3);
      if (kind == 1 || kind == 4) {  // black and white, as the save dispatcher hands them over
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < width; ++x)
            std::fill_n(picture.Bitmap().ScanLine(y) + 3 * x, 3, (x + y) % 3 == 0 ? 0 : 255);
      } else if (kind == 2 || kind == 5) {
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < width; ++x) std::fill_n(picture.Bitmap().ScanLine(y) + 3 * x, 3, x * 15 + y);
      }
      const std::vector<Rgb> before = Pixels(picture.Bitmap());
      TPortablePixelmap back;
      ASSERT_EQ(LoadError(back, Save(picture, kind)), "");
      EXPECT_EQ(back.FileKind(), kind);
      EXPECT_EQ(Pixels(back.Bitmap()), before);
    }
  }
}

TEST(PortablePixelmapRead, ReadsNetpbmPlainDeepAndShallowFiles) {
  TPortablePixelmap picture;
  PaintSample(picture.Bitmap(), 11, 4);
  const std::vector<Rgb> original = Pixels(picture.Bitmap());
  const std::string raw = Save(picture, 6);

  // Plain text from netpbm reads back to the very same pixels.
  TPortablePixelmap plain;
  ASSERT_EQ(LoadError(plain, RunTool({"pnmtopnm", "-plain"}, raw).out), "");
  EXPECT_EQ(plain.FileKind(), 3);
  EXPECT_EQ(Pixels(plain.Bitmap()), original);

  // Two-byte samples (maxval 65535) scale back exactly.
  TPortablePixelmap deep;
  const std::string deepBytes = RunTool({"pamdepth", "65535"}, raw).out;
  ASSERT_NE(deepBytes.find("65535"), std::string::npos);
  ASSERT_EQ(LoadError(deep, deepBytes), "");
  EXPECT_EQ(Pixels(deep.Bitmap()), original);

  // Maxval 15: every sample scaled to 0..255, so 15 is white.
  for (const char* form : {"", "-plain"}) {
    SCOPED_TRACE(form);
    std::string shallow = RunTool({"pamdepth", "15"}, raw).out;
    if (*form) shallow = RunTool({"pnmtopnm", "-plain"}, shallow).out;
    TPortablePixelmap read;
    ASSERT_EQ(LoadError(read, shallow), "");
    const std::vector<Rgb> got = Pixels(read.Bitmap());
    ASSERT_EQ(got.size(), original.size());
    const auto through15 = [](int v) { return (v * 15 + 127) / 255 * 17; };
    for (size_t i = 0; i < got.size(); ++i) {
      const Rgb& o = original[i];
      const Rgb expected{through15(o.r), through15(o.g), through15(o.b)};
      EXPECT_EQ(got[i], expected) << "pixel " << i;
    }
  }
}

TEST(PortablePixelmapRead, ReadsNetpbmRawFilesAroundTheBlockSize) {
  for (int width : kBlockWidths) {
    TPortablePixelmap source;
    PaintWithBlacks(source.Bitmap(), width, 3);
    const std::vector<Rgb> pixels = Pixels(source.Bitmap());
    for (int kind : {4, 5, 6}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " width " << width);
      // Plain text of our own making, turned raw by netpbm.
      const std::vector<int> samples = SamplesOf(pixels, kind);
      std::string plain = "P" + std::to_string(kind - 3) + "\n" + std::to_string(width) + " 3\n";
      if (kind != 4) plain += "255\n";
      for (int sample : samples) plain += std::to_string(sample) + "\n";
      const ToolResult raw = RunTool({"pnmtopnm"}, plain);
      ASSERT_EQ(raw.exitCode, 0) << raw.err;
      ASSERT_EQ(raw.out.substr(0, 2), "P" + std::to_string(kind));

      TPortablePixelmap read;
      ASSERT_EQ(LoadError(read, raw.out), "");
      std::vector<Rgb> expected;
      for (size_t i = 0; i < pixels.size(); ++i) {
        const Rgb& p = pixels[i];
        const int bw = p.r == 0 ? 0 : 255;
        expected.push_back(kind == 6 ? p : kind == 5 ? Rgb{p.r, p.r, p.r} : Rgb{bw, bw, bw});
      }
      EXPECT_EQ(Pixels(read.Bitmap()), expected);
    }
  }
}

TEST(PortablePixelmapRead, AcceptedHeaderAndRasterForms) {
  const Rgb white{255, 255, 255}, black{0, 0, 0};
  const std::string longLine = "P2\n1000 1\n255\n" + [] {
    std::string s;
    for (int i = 0; i < 1000; ++i) s += i == 999 ? "7 " : "0 ";
    return s;
  }();
  struct Case {
    const char* name;
    std::string bytes;
    int width, height, kind;
    std::vector<std::pair<int, Rgb>> pixels;  // index in reading order, colour
  } cases[] = {
      {"values on the first line",
       std::string("P6 2 1 255\n\x01\x02\x03\xff\x00\x00", 17),
       2,
       1,
       6,
       {{0, {1, 2, 3}}, {1, {255, 0, 0}}}},
      {"lower-case p and comments", "p5 # made by hand\n# size\n1 # width\n1\n255\nx", 1, 1, 5, {{0, {120, 120, 120}}}},
      {"grey 15 of maxval 15 is white", "P2\n# c\n2 1\n15\n15 0\n", 2, 1, 2, {{0, white}, {1, black}}},
      {"plain bitmap digits without blanks",
       "P1\n4 1\n0101",
       4,
       1,
       1,
       {{0, white}, {1, black}, {2, white}, {3, black}}},
      {"plain samples on the header's line", "P1 3 1 1 0 1", 3, 1, 1, {{0, black}, {1, white}, {2, black}}},
      {"one line break after the header", std::string("P5\n1 1\n255\n\n", 12), 1, 1, 5, {{0, {10, 10, 10}}}},
      {"a width of 0 is passed over", "P2 0 2 1 255 1 2", 2, 1, 2, {{0, {1, 1, 1}}, {1, {2, 2, 2}}}},
      {"samples above maxval count as maxval", "P2 1 1 100 300", 1, 1, 2, {{0, white}}},
      {"a raw pixmap cut short stays white",
       "P6\n2 1\n255\n\x10\x20\x30\x40",
       2,
       1,
       6,
       {{0, {0x10, 0x20, 0x30}}, {1, white}}},
      {"a plain line of any length", longLine, 1000, 1, 2, {{0, black}, {999, {7, 7, 7}}}},
      {"a raw bitmap row ends on its byte",
       std::string("P4\n3 2\n\xa0\x40", 9),
       3,
       2,
       4,
       {{0, black}, {1, white}, {2, black}, {3, white}, {4, black}, {5, white}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPortablePixelmap picture;
    ASSERT_EQ(LoadError(picture, c.bytes), "");
    ASSERT_EQ(picture.Width(), c.width);
    ASSERT_EQ(picture.Height(), c.height);
    EXPECT_EQ(picture.FileKind(), c.kind);
    for (const auto& [index, colour] : c.pixels)
      EXPECT_EQ(PixelOf(picture.Bitmap(), index % c.width, index / c.width), colour) << "pixel " << index;
  }
}

TEST(PortablePixelmapRead, RefusedHeadersNameTheirError) {
  struct Case {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"P7\n1 1\n255\n", "Unknown format"},
      {"PX\n1 1\n255\n", "Unknown format"},
      {"P0\n1 1\n", "Unknown format"},
      {"P\n1 1\n", "Unknown format"},
      {"\nP6\n1 1\n255\n", "Unknown format"},
      {"# comment\nP6\n1 1\n255\n", "Unknown format"},
      {"", "Unknown format"},
      {"BM\x36\x00", "Unknown format"},
      {"P6\n", "Index out of range"},
      {"P6\n5", "Index out of range"},
      {"P4\n8 0\n", "Index out of range"},
      {"P5\n2 1\n0\n", "Index out of range"},
      {"P3\n2 1\n", "Index out of range"},
      {"P6\n70000 1\n255\n", "Out of memory"},
      {"P6\n65535 65535\n255\n", "Out of memory"},
      {"P5\n99999999999999999999 1\n255\n", "Out of memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    TPortablePixelmap picture;
    EXPECT_EQ(LoadError(picture, c.bytes), c.error);
    EXPECT_EQ(picture.LastError(), c.error);
  }
}

TEST(PortablePixelmapFile, WriteToFileIsReadByNetpbm) {
  TempFolder folder;
  TPortablePixelmap picture;
  PaintSample(picture.Bitmap(), 5, 4);
  picture.SetFileKind(TPixmapKind::pkRawGraymap);
  const std::string path = folder.File("grey.pgm");
  WriteWholeFile(path, "old");
  ASSERT_TRUE(picture.WriteToFile(path));
  EXPECT_NE(RunTool({"pamfile", path}).out.find("PGM raw, 5 by 4"), std::string::npos);

  EXPECT_FALSE(picture.WriteToFile(folder.File("missing/grey.pgm")));
  EXPECT_EQ(picture.LastError(), "Bad filename");
}
