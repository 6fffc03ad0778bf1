// The bitmap and canvas of the platform layer: storage, resizing, copies, keyed draws and text.
#include <gtest/gtest.h>

#include <QFontInfo>

#include "common/Oracle.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/QtBridge.h"
#include "platform/Stream.h"

namespace {
// A bitmap whose every pixel has its own colour: red = x, green = y, blue = 7.
void Paint(TBitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.Canvas().SetPixel(x, y, RGB(x, y, 7));
}
}  // namespace

TEST(Bitmap, RowsArePaddedToFourBytes) {
  // A row is 3 * w bytes rounded up to a multiple of four: 5 pixels take 15 bytes and are padded
  // to 16, 3 pixels take 9 and are padded to 12.
  for (auto [w, rowBytes] : {std::pair{0, 0}, {1, 4}, {3, 12}, {5, 16}}) {
    TBitmap b(w, 2);
    EXPECT_EQ(b.RowBytes(), rowBytes) << w;
  }
}

TEST(Bitmap, ResizeKeepsTopLeftAndFillsWithBrushColour) {
  TBitmap b(3, 2);
  Paint(b);
  // The brush must be set before the resize, because SetSize fills the new area with the colour
  // the brush has at that moment.
  b.Canvas().Brush.Color = RGB(9, 8, 7);
  b.SetSize(5, 4);
  // (2, 1) is the last pixel of the old 3 by 2 area, (3, 0) lies in the first new column and (0,
  // 3) in the last new row.
  EXPECT_EQ(b.Canvas().Pixel(2, 1), RGB(2, 1, 7));
  EXPECT_EQ(b.Canvas().Pixel(3, 0), RGB(9, 8, 7));
  EXPECT_EQ(b.Canvas().Pixel(0, 3), RGB(9, 8, 7));
  b.SetSize(2, 1);
  EXPECT_EQ(b.Canvas().Pixel(1, 0), RGB(1, 0, 7));
}

TEST(Bitmap, BeyondThePixelBudgetFailsAndKeepsThePicture) {
  TBitmap b(2, 2);
  Paint(b);
  // Both limits are covered. 65536 by 1 is few pixels but one side is too long, while 20000 by
  // 20000 has shorter sides but 400 million pixels. A negative side raises the same exception.
  for (auto [w, h] : {std::pair{65536, 1}, {1, 65536}, {20000, 20000}, {-1, 5}}) {
    EXPECT_THROW(b.SetSize(w, h), EOutOfMemory);
    // One bitmap serves all the cases, so each refused size must leave both the dimensions and the
    // pixels as they were.
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Canvas().Pixel(1, 1), RGB(1, 1, 7));
  }
}

TEST(Canvas, CopyRectWithReversedSourceFlipsAndMirrors) {
  TBitmap b(4, 3);
  Paint(b);
  TBitmap flipped(4, 3), mirrored(4, 3);
  // The end of a rectangle is exclusive, in reverse as well: top 2 and bottom -1 run through rows
  // 2, 1, 0. The mirrored copy likewise uses left 3 and right -1 for columns 3 to 0.
  flipped.Canvas().CopyRect(Rect(0, 0, 4, 3), b.Canvas(), Rect(0, 2, 4, -1));
  mirrored.Canvas().CopyRect(Rect(0, 0, 4, 3), b.Canvas(), Rect(3, 0, -1, 3));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(flipped.Canvas().Pixel(x, y), RGB(x, 2 - y, 7));
      EXPECT_EQ(mirrored.Canvas().Pixel(x, y), RGB(3 - x, y, 7));
    }
  // In place, on its own canvas.
  b.Canvas().CopyRect(Rect(0, 0, 4, 3), b.Canvas(), Rect(0, 2, 4, -1));
  // Source and target overlap here, so row 0 must receive row 2 as it was before the copy began,
  // which the green value 2 proves.
  EXPECT_EQ(b.Canvas().Pixel(1, 0), RGB(1, 2, 7));
}

TEST(Canvas, KeyedDrawLeavesBlackOutAndClipsEverywhere) {
  TBitmap brush(3, 3);
  brush.Canvas().Brush.Color = clBlack;
  brush.Canvas().FillRect(Rect(0, 0, 3, 3));
  brush.Canvas().SetPixel(1, 1, RGB(200, 0, 0));
  brush.Canvas().SetPixel(0, 0, RGB(0, 0, 200));
  // At (-1, -1) only the brush's lower right part lands on the target, so its red centre falls on
  // (0, 0). At (3, 3) the right and bottom edges cut it. At (-2, 3) only its black last column
  // overlaps, so nothing may change. The two far positions must be clipped without the coordinates
  // overflowing.
  for (auto [x, y] : {std::pair{-1, -1}, {3, 3}, {-2, 3}, {-100000, 5}, {2000000000, -2000000000}}) {
    TBitmap target(5, 5);
    // The target is white, so a key pixel drawn by mistake would show up as black.
    target.Canvas().Brush.Color = clWhite;
    target.Canvas().FillRect(Rect(0, 0, 5, 5));
    target.Canvas().DrawKeyed(x, y, brush, clBlack);
    for (int ty = 0; ty < 5; ++ty)
      for (int tx = 0; tx < 5; ++tx) {
        TColor expected = clWhite;
        // Widening to 64 bits before subtracting keeps the expectation exact for positions around
        // two billion.
        if (int64_t{tx} - x == 1 && int64_t{ty} - y == 1) expected = RGB(200, 0, 0);
        if (int64_t{tx} - x == 0 && int64_t{ty} - y == 0) expected = RGB(0, 0, 200);
        EXPECT_EQ(target.Canvas().Pixel(tx, ty), expected) << x << "," << y;
      }
  }
}

TEST(Canvas, RoundRectIsOutlinedInThePenFilledWithTheBrushAndCutAtTheCorners) {
  constexpr TColor kPen = RGB(200, 0, 0);
  constexpr TColor kFill = RGB(0, 150, 0);
  for (const TBrushStyle style : {TBrushStyle::bsSolid, TBrushStyle::bsClear}) {
    TBitmap b(24, 20);
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(Rect(0, 0, 24, 20));
    b.Canvas().Pen.Color = kPen;
    // The whole brush is replaced only after the white background is filled, since FillRect paints
    // with the brush too.
    b.Canvas().Brush = TBrush{kFill, style};
    b.Canvas().RoundRect(1, 1, 21, 17, 10, 14);
    TCanvas& c = b.Canvas();
    // Right and bottom are exclusive, so the outline of (1, 1, 21, 17) runs through columns 1 and
    // 20 and rows 1 and 16. These four points lie near the middle of its sides.
    for (auto [x, y] : {std::pair{11, 1}, {11, 16}, {1, 9}, {20, 9}}) EXPECT_EQ(c.Pixel(x, y), kPen) << x << "," << y;
    // The first four points are the corners of the box, which the rounding cuts off. The other
    // four lie one pixel outside each side.
    for (auto [x, y] : {std::pair{1, 1}, {20, 1}, {1, 16}, {20, 16}, {21, 9}, {11, 17}, {0, 9}, {11, 0}})
      EXPECT_EQ(c.Pixel(x, y), clWhite) << x << "," << y;
    EXPECT_EQ(c.Pixel(11, 9), style == TBrushStyle::bsSolid ? kFill : clWhite);
    for (int y = 0; y <= 17; ++y)
      for (int x = 0; x <= 21; ++x) {
        // Columns 1 and 20 add up to 21, and rows 1 and 16 to 17, so these sums pair each pixel
        // with its mirror image. The loops start at 0 to take in the one-pixel border around the
        // shape.
        ASSERT_EQ(c.Pixel(x, y), c.Pixel(21 - x, y)) << "mirror symmetry at " << x << "," << y;
        ASSERT_EQ(c.Pixel(x, y), c.Pixel(x, 17 - y)) << "flip symmetry at " << x << "," << y;
      }
  }
}

TEST(Canvas, LineToLeavesOutTheEndPointAndMovesThePen) {
  TBitmap b(8, 8);
  b.Canvas().Brush.Color = clWhite;
  b.Canvas().FillRect(Rect(0, 0, 8, 8));
  b.Canvas().Pen.Color = clBlack;
  b.Canvas().MoveTo(3, 2);
  b.Canvas().LineTo(3, 6);
  // From y = 2 to y = 6 the line paints rows 2 to 5, and row 6 stays white although the pen ends
  // there.
  for (int y = 0; y < 8; ++y) EXPECT_EQ(b.Canvas().Pixel(3, y), y >= 2 && y < 6 ? clBlack : clWhite) << y;
  EXPECT_EQ(b.Canvas().PenPos(), (TPoint{3, 6}));
  // The line goes on from (3, 6), where the last one left the pen, so row 7 is painted before the
  // bitmap ends.
  b.Canvas().LineTo(3, 100);  // clipped, not raising
  EXPECT_EQ(b.Canvas().Pixel(3, 7), clBlack);
}

TEST(Canvas, ArialResolvesToLiberationSansAt96Dpi) {
  TBitmap b(10, 10);
  b.Canvas().Font().SetName("Arial");
  b.Canvas().Font().SetSize(24);
  EXPECT_EQ(b.Canvas().Font().Name(), "Arial");
  const QFontInfo info(ToQFont(b.Canvas().Font()));
  EXPECT_EQ(info.family().toStdString(), "Liberation Sans");
  // 24 points at 96 dots per inch are 24 * 96 / 72 = 32 pixels.
  EXPECT_EQ(info.pixelSize(), 32);
  EXPECT_GT(b.Canvas().TextWidth("WWW"), b.Canvas().TextWidth("iii"));
  EXPECT_GE(b.Canvas().TextHeight("#"), 32);
}

TEST(Canvas, TextIsAliasedInTheFontColourOnly) {
  TBitmap b(120, 50);
  b.Canvas().Brush.Color = clBlack;
  b.Canvas().FillRect(Rect(0, 0, 120, 50));
  b.Canvas().Font().SetSize(24);
  b.Canvas().Font().SetColor(RGB(10, 200, 30));
  // With a clear brush the text leaves its background alone. The fill above needs the solid brush,
  // so the style changes only after it.
  b.Canvas().Brush.Style = TBrushStyle::bsClear;
  b.Canvas().TextOut(2, 2, "Aé&g");
  int ink = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 120; ++x) {
      const TColor c = b.Canvas().Pixel(x, y);
      // Smoothed glyph edges would give shades between black and the font colour, and a single one
      // fails here.
      ASSERT_TRUE(c == clBlack || c == RGB(10, 200, 30)) << x << "," << y;
      ink += c != clBlack;
    }
  // Without a minimum of inked pixels the test would also pass if no text were drawn at all.
  EXPECT_GT(ink, 100);
}

TEST(Bitmap, BmpRoundTripIsExactAndReadableByImageMagick) {
  TBitmap b(5, 3);
  Paint(b);
  TempFolder dir;
  b.SaveToFile(dir.File("a.bmp"));
  const ToolResult info = RunTool({"identify", "-format", "%w %h %z", dir.File("a.bmp")});
  // The last number is the depth of one channel, so a 24-bit file reports 8.
  EXPECT_EQ(info.out, "5 3 8") << info.err;
  TBitmap back;
  back.LoadFromFile(dir.File("a.bmp"));
  ASSERT_EQ(back.Width(), 5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(back.Canvas().Pixel(x, y), RGB(x, y, 7));
}

TEST(Bitmap, DamagedBmpFailsWithoutTouchingThePicture) {
  TBitmap b(2, 2);
  Paint(b);
  std::string huge = "BM";
  huge += std::string(12, '\0');
  // The explicit length is needed because the literal holds zero bytes, at which a plain C string
  // would end. With the 24 zeros below it makes up the 40 bytes of the info header, after the 14
  // bytes of the file header.
  huge += std::string("\x28\0\0\0\xff\xff\0\0\xff\xff\0\0\x01\0\x18\0", 16);
  huge += std::string(24, '\0');
  TBitmap big(1000, 1000);
  TMemoryStream saved;
  big.SaveToStream(saved);
  // The full file has about three million bytes, so 5000 keep the headers whole and break off in
  // the pixel rows.
  const std::string truncated = saved.Bytes().substr(0, 5000);
  for (const std::string& bytes : {std::string(), std::string("BM"), huge, truncated}) {
    TMemoryStream s(bytes);
    EXPECT_ANY_THROW(b.LoadFromStream(s));
    EXPECT_EQ(b.Width(), 2);
  }
}
