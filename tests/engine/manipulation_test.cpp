// Flips, mirrors, turns and inversion of a bitmap: areas and their limits, the angle rule,
// failures, and the pixel mapping judged by netpbm's pnmflip and pnminvert on the same pixels.
#include "engine/Manipulation.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "common/Oracle.h"
#include "common/PpmPixels.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace {
// Every pixel has its own colour: red = x, green = y, blue mixes both.
void Paint(TBitmap& b) {
  // Blue is cut to a byte because it outgrows one on the largest bitmap: at (130, 69) the sum is
  // 735, and 735 & 255 gives 223.
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.Canvas().SetPixel(x, y, RGB(x, y, (3 * x + 5 * y) & 255));
}

// Describes the whole bitmap with Inclusive set, so validation leaves the area as it is. The
// result points to b and must not outlive it.
TManipulationInfo InfoFor(TBitmap& b) {
  TManipulationInfo info;
  info.Bitmap = &b;
  info.Area = ImageBounds(&b);
  info.Inclusive = true;
  return info;
}

// Runs the tool on the pixels of b and parses its output. The exit code is checked with EXPECT
// because ASSERT cannot be used in a function that returns a value; a failing tool is reported and
// parsing goes on.
RgbPicture Oracle(const std::vector<std::string>& command, const TBitmap& b) {
  const ToolResult result = RunTool(command, ToPpm(b));
  EXPECT_EQ(result.exitCode, 0) << command[0] << ": " << result.err;
  return ParsePpm(result.out);
}

using Operation = std::function<bool(TManipulationInfo&)>;

// The second argument of RotateQuarter picks the direction: 0 turns clockwise, 1
// counter-clockwise.
const Operation kClockwise = [](TManipulationInfo& i) { return RotateQuarter(i, 0); };
const Operation kCounterClockwise = [](TManipulationInfo& i) { return RotateQuarter(i, 1); };
const Operation kHalfTurn = [](TManipulationInfo& i) { return RotateImage(i, 180); };
}  // namespace

TEST(ManipulationInfo, ValidationClampsAndOrdersTheArea) {
  struct Case {
    TRect area;
    bool inclusive;
    TRect expected;
  };
  // Validation puts swapped edges in order, limits them to the bitmap and, without Inclusive,
  // takes one off right and bottom. The limit comes before the subtraction: (-5, -5, 50, 50)
  // becomes (0, 0, 10, 4) and then (0, 0, 9, 3), whereas subtracting first would give 49 and end
  // at 10.
  const Case cases[] = {
      {Rect(0, 0, 10, 4), true, Rect(0, 0, 10, 4)},
      {Rect(0, 0, 10, 4), false, Rect(0, 0, 9, 3)},
      {Rect(10, 4, 0, 0), true, Rect(0, 0, 10, 4)},
      {Rect(-5, -5, 50, 50), true, Rect(0, 0, 10, 4)},
      {Rect(-5, -5, 50, 50), false, Rect(0, 0, 9, 3)},
      {Rect(7, 3, 2, 1), true, Rect(2, 1, 7, 3)},
      {Rect(INT_MIN, INT_MAX, INT_MAX, INT_MIN), true, Rect(0, 0, 10, 4)},
  };
  TBitmap b(10, 4);
  EXPECT_EQ(ImageBounds(&b), Rect(0, 0, 10, 4));
  // Without a bitmap the bounds are -1 on the right and bottom, which differs from the 0 of an
  // empty bitmap.
  EXPECT_EQ(ImageBounds(nullptr), Rect(0, 0, -1, -1));
  for (const Case& c : cases) {
    TManipulationInfo info = InfoFor(b);
    info.Area = c.area;
    info.Inclusive = c.inclusive;
    EXPECT_TRUE(ValidateManipulationInfo(info));
    EXPECT_EQ(info.Area, c.expected) << c.area.Left << "," << c.area.Top << "," << c.area.Right << "," << c.area.Bottom
                                     << " inclusive " << c.inclusive;
  }
}

TEST(ManipulationInfo, ValidationNotesWhetherTheEventIsAssignedWithoutCallingIt) {
  TBitmap b(2, 2);
  TManipulationInfo info = InfoFor(b);
  EXPECT_TRUE(ValidateManipulationInfo(info));
  EXPECT_FALSE(info.EventAssigned);
  int calls = 0;
  // The handler counts its calls, so the flip has to set EventAssigned from the handler's presence
  // alone; the count stays 0.
  info.Event = [&calls](TObject*) { ++calls; };
  EXPECT_TRUE(FlipImage(info));
  EXPECT_TRUE(info.EventAssigned);
  EXPECT_EQ(calls, 0);
}

TEST(Manipulation, EveryOperationRefusesANilBitmap) {
  // The list includes a turn by 0 degrees, which would leave a real bitmap alone but still has to
  // report the missing one.
  const std::pair<const char*, Operation> operations[] = {
      {"validate", ValidateManipulationInfo},
      {"flip", FlipImage},
      {"mirror", MirrorImage},
      {"clockwise", kClockwise},
      {"counter-clockwise", kCounterClockwise},
      {"rotate 90", [](TManipulationInfo& i) { return RotateImage(i, 90); }},
      {"rotate 0", [](TManipulationInfo& i) { return RotateImage(i, 0); }},
      {"invert", InvertImage},
      {"invert channels",
       [](TManipulationInfo& i) {
         // One channel is switched on so that the call has work to do; with none switched,
         // InvertChannels succeeds on a real bitmap without touching it.
         i.GreenInvert() = 1;
         return InvertChannels(i);
       }},
  };
  for (const auto& [name, operation] : operations) {
    // A fresh info has no bitmap, and a new one per operation keeps an error text from being
    // carried over to the next check.
    TManipulationInfo info;
    info.Area = Rect(1, 2, 3, 4);
    EXPECT_FALSE(operation(info)) << name;
    EXPECT_EQ(info.ErrorText, "Undefined image handle.") << name;
  }
  TManipulationInfo info;
  TRect r = Rect(9, 9, -9, -9);
  // With no bitmap there is nothing to limit against, so even a rectangle with swapped edges comes
  // back untouched.
  ClampRect(info, r, true);
  EXPECT_EQ(r, Rect(9, 9, -9, -9));
}

TEST(Manipulation, MatchesNetpbmOnAsymmetricBitmaps) {
  struct Case {
    const char* name;
    std::vector<std::string> tool;
    Operation operation;
  };
  const Case cases[] = {
      {"clockwise", {"pnmflip", "-cw"}, kClockwise},  {"counter-clockwise", {"pnmflip", "-ccw"}, kCounterClockwise},
      {"half turn", {"pnmflip", "-r180"}, kHalfTurn}, {"flip", {"pnmflip", "-tb"}, FlipImage},
      {"mirror", {"pnmflip", "-lr"}, MirrorImage},    {"invert", {"pnminvert"}, InvertImage},
  };
  // Odd and even sides, rows with padding, and sides that cross the turn's tiles.
  for (auto [width, height] : {std::pair{5, 3}, {4, 2}, {1, 7}, {131, 70}}) {
    TBitmap original(width, height);
    Paint(original);
    for (const Case& c : cases) {
      TBitmap b;
      // The operations change their bitmap in place, so each one gets its own copy while the tool
      // reads the unchanged original.
      ASSERT_TRUE(CopyImage(original, b));
      TManipulationInfo info = InfoFor(b);
      EXPECT_TRUE(c.operation(info)) << c.name;
      EXPECT_EQ(RgbOf(b), Oracle(c.tool, original)) << c.name << " of " << width << " x " << height;
    }
  }
}

TEST(RotateImage, FollowsTheAngleTableAtEveryBoundary) {
  // The values double as indexes into the array of expected pictures below, so both must keep the
  // same order. kRejected comes last and points to the unchanged picture.
  enum Turn { kNone, kCw, kHalf, kCcw, kRejected };
  // The rule is not symmetric about zero. An angle of 1 already turns clockwise while -1 does
  // nothing, and -359 turns clockwise while 359 is refused. Positive angles round up to the next
  // quarter, so 91 becomes a half turn. A full circle either way succeeds without a change, but
  // one degree beyond it is refused.
  const std::pair<int, Turn> cases[] = {
      {INT_MIN, kRejected},
      {-361, kRejected},
      {-360, kNone},
      {-359, kCw},
      {-270, kCw},
      {-269, kHalf},
      {-180, kHalf},
      {-179, kRejected},
      {-177, kRejected},
      {-175, kRejected},
      {-174, kCcw},
      {-90, kCcw},
      {-89, kNone},
      {-45, kNone},
      {-1, kNone},
      {0, kNone},
      {1, kCw},
      {45, kCw},
      {90, kCw},
      {91, kHalf},
      {180, kHalf},
      {181, kCcw},
      {270, kCcw},
      {271, kRejected},
      {300, kRejected},
      {359, kRejected},
      {360, kNone},
      {361, kRejected},
      {INT_MAX, kRejected},
  };
  TBitmap original(3, 2);
  Paint(original);
  const RgbPicture unchanged = RgbOf(original);
  const RgbPicture expected[] = {unchanged, Oracle({"pnmflip", "-cw"}, original),
                                 Oracle({"pnmflip", "-r180"}, original), Oracle({"pnmflip", "-ccw"}, original),
                                 unchanged};
  // A clockwise quarter turn of 3 x 2 moves (0, 0) to the top right and (0, 1) to the top left.
  ASSERT_EQ(expected[kCw].width, 2);
  // Each pixel takes three bytes. In the turned picture, two pixels wide, byte 3 starts (1, 0); in
  // the original, three pixels wide, byte 9 starts (0, 1).
  EXPECT_EQ(expected[kCw].rgb.substr(3, 3), unchanged.rgb.substr(0, 3));
  EXPECT_EQ(expected[kCw].rgb.substr(0, 3), unchanged.rgb.substr(9, 3));
  for (auto [angle, turn] : cases) {
    TBitmap b;
    ASSERT_TRUE(CopyImage(original, b));
    TManipulationInfo info = InfoFor(b);
    // The text is filled in beforehand to show that RotateImage neither clears nor writes it, even
    // when it refuses the angle; the caller learns of the refusal from the result alone.
    info.ErrorText = "earlier";
    EXPECT_EQ(RotateImage(info, angle), turn != kRejected) << angle;
    EXPECT_EQ(RgbOf(b), expected[turn]) << angle;
    EXPECT_EQ(info.ErrorText, "earlier") << angle;
  }
}

TEST(Manipulation, WorkOnlyInsideTheArea) {
  TBitmap original(10, 4);
  Paint(original);
  struct Case {
    const char* name;
    Operation operation;
    TRect area;
    bool inclusive;
    // The source pixel of (x, y) inside the validated area a.
    std::function<TPoint(int, int, const TRect&)> from;
  };
  // Right and bottom of a validated area lie just outside it, hence the -1. With Top 0 and Bottom
  // 3, row 0 comes from row 2 and row 1 from itself.
  const auto flipped = [](int x, int y, const TRect& a) { return TPoint{x, a.Top + a.Bottom - 1 - y}; };
  const auto mirrored = [](int x, int y, const TRect& a) { return TPoint{a.Left + a.Right - 1 - x, y}; };
  const auto turned = [](int x, int y, const TRect& a) {
    return TPoint{a.Left + a.Right - 1 - x, a.Top + a.Bottom - 1 - y};
  };
  const Case cases[] = {
      {"flip", FlipImage, Rect(0, 0, 10, 4), false, flipped},
      {"mirror", MirrorImage, Rect(0, 0, 10, 4), false, mirrored},
      {"flip", FlipImage, Rect(7, 3, 2, 0), true, flipped},
      {"mirror", MirrorImage, Rect(2, 1, 7, 4), true, mirrored},
      {"half turn", kHalfTurn, Rect(1, 1, 8, 4), true, turned},
  };
  for (const Case& c : cases) {
    TBitmap b;
    ASSERT_TRUE(CopyImage(original, b));
    TManipulationInfo info = InfoFor(b);
    info.Area = c.area;
    info.Inclusive = c.inclusive;
    ASSERT_TRUE(c.operation(info)) << c.name;
    // The operation validates the area in place, so the edges are read after the call: Rect(7, 3,
    // 2, 0) has become (2, 0, 7, 3) by now.
    const TRect& a = info.Area;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool inside = x >= a.Left && x < a.Right && y >= a.Top && y < a.Bottom;
        // A pixel outside the area is expected to come from its own position, which catches writes
        // beyond the edges.
        const TPoint p = inside ? c.from(x, y, a) : TPoint{x, y};
        EXPECT_EQ(b.Canvas().Pixel(x, y), original.Canvas().Pixel(p.X, p.Y)) << c.name << " at " << x << "," << y;
      }
  }
}

TEST(InvertChannels, ChangesOnlyTheSwitchedChannelsInsideTheArea) {
  TBitmap original(10, 4);
  Paint(original);
  TBitmap b;
  ASSERT_TRUE(CopyImage(original, b));
  TManipulationInfo info = InfoFor(b);
  info.Inclusive = false;
  // A switch of 1 is enough to invert the whole channel to 255 minus its value.
  info.BlueInvert() = 1;
  EXPECT_TRUE(InvertChannels(info));
  EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf24bit);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 10; ++x) {
      const TColor before = original.Canvas().Pixel(x, y);
      // Without Inclusive the area of the 10 x 4 bitmap shrinks to (0, 0, 9, 3), so the last
      // column and row keep their blue.
      const bool inside = x < 9 && y < 3;
      const TColor expected = inside ? RGB(GetRValue(before), GetGValue(before), 255 - GetBValue(before)) : before;
      EXPECT_EQ(b.Canvas().Pixel(x, y), expected) << x << "," << y;
    }

  TBitmap untouched;
  ASSERT_TRUE(CopyImage(original, untouched));
  TManipulationInfo none = InfoFor(untouched);
  EXPECT_TRUE(InvertChannels(none));
  // With no channel switched the call succeeds before any conversion to 24 bits, so the device
  // format stays.
  EXPECT_EQ(untouched.PixelFormat(), TPixelFormat::pfDevice);

  TManipulationInfo twice = InfoFor(untouched);
  EXPECT_TRUE(InvertImage(twice));
  // The bitwise and gives 255 only if all three switches have their low eight bits set, so one
  // comparison covers them all.
  EXPECT_EQ(twice.RedInvert() & twice.GreenInvert() & twice.BlueInvert(), 255);
  EXPECT_NE(RgbOf(untouched), RgbOf(original));
  // Inverting twice gives 255 - (255 - v) = v, so the second call restores the first picture
  // exactly.
  EXPECT_TRUE(InvertImage(twice));
  EXPECT_EQ(RgbOf(untouched), RgbOf(original));
}

TEST(RotateQuarter, KeepsTheBitmapsSettings) {
  TBitmap b(3, 2);
  Paint(b);
  b.SetPixelFormat(TPixelFormat::pf24bit);
  b.SetTransparent(true);
  b.SetTransparentColor(RGB(1, 2, 3));
  b.SetTransparentMode(TTransparentMode::tmFixed);
  b.Canvas().Brush.Color = RGB(4, 5, 6);
  TManipulationInfo info = InfoFor(b);
  // The turn exchanges the sides, 3 x 2 to 2 x 3, yet the format, the transparency settings and
  // the brush have to survive it.
  ASSERT_TRUE(RotateQuarter(info, 1));
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.Height(), 3);
  EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_TRUE(b.Transparent());
  EXPECT_EQ(b.TransparentColor(), RGB(1, 2, 3));
  EXPECT_EQ(b.TransparentMode(), TTransparentMode::tmFixed);
  EXPECT_EQ(b.Canvas().Brush.Color, RGB(4, 5, 6));
}

TEST(Manipulation, EmptyBitmapsAndStrayAreasAreHarmless) {
  const Operation operations[] = {FlipImage, MirrorImage, kClockwise, kHalfTurn, InvertImage};
  for (auto [width, height] : {std::pair{0, 0}, {0, 5}, {5, 0}, {1, 1}}) {
    for (const Operation& operation : operations) {
      TBitmap b(width, height);
      Paint(b);
      const RgbPicture before = RgbOf(b);
      TManipulationInfo info = InfoFor(b);
      // Limited and then reduced by one, this area becomes (0, 0, 0, 0) on the 1 x 1 bitmap, so
      // even the inversion has no pixel to change.
      info.Area = Rect(-5, -5, 50, 50);
      info.Inclusive = false;
      EXPECT_TRUE(operation(info)) << width << " x " << height;
      // A quarter turn may exchange the sides, so the product is compared; the pixels are compared
      // only while the width is still the old one.
      EXPECT_EQ(b.Width() * b.Height(), width * height);
      if (b.Width() == width) {
        EXPECT_EQ(RgbOf(b), before) << width << " x " << height;
      }
    }
  }
}

TEST(CopyImage, TakesSizeFormatAndPixels) {
  TBitmap source(7, 3);
  Paint(source);
  source.SetPixelFormat(TPixelFormat::pf24bit);
  // The target starts with another size and format, so both have to be taken from the source for
  // the test to pass.
  TBitmap dest(2, 9);
  ASSERT_TRUE(CopyImage(source, dest));
  EXPECT_EQ(dest.PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(RgbOf(dest), RgbOf(source));
}
