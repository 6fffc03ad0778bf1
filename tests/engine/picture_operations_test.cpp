// The canvas's picture operations: every operation with its undo and redo, the three resize
// modes and their limits, the shading numbers, seeded distortion, the turns, flips and
// inversion judged by netpbm, the background colour, and the clipboard paths.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <climits>
#include <functional>
#include <random>

#include "common/Oracle.h"
#include "common/PpmPixels.h"
#include "common/ScriptedDesktop.h"
#include "engine/Glintscribe.h"
#include "platform/Canvas.h"

namespace {
constexpr TColor kGreen = RGB(10, 200, 30);
constexpr TColor kBlue = RGB(20, 40, 220);

// Every pixel has its own colour, and no channel is 0 or 255.
void Paint(TBitmap& b, int width, int height) {
  // The products are formed before the remainder, so at x = 9 red is 1 + 270 % 250 = 21. Tests
  // repeat this formula when they work out expected pixels, so a change here must be made there
  // too.
  b.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.Canvas().SetPixel(x, y, RGB(1 + x * 30 % 250, 2 + y * 40 % 250, 3 + x * y));
}

// Sets the size and covers the whole bitmap with one colour; the brush of its canvas keeps that
// colour afterwards.
void Fill(TBitmap& b, int width, int height, TColor colour) {
  b.SetSize(width, height);
  b.Canvas().Brush.Color = colour;
  b.Canvas().FillRect(Rect(0, 0, width, height));
}

RgbPicture Solid(int width, int height, TColor colour) {
  TBitmap b;
  Fill(b, width, height, colour);
  return RgbOf(b);
}

// Pixel colours of a row, left to right.
std::vector<TColor> Row(TBitmap& b, int y) {
  std::vector<TColor> row;
  for (int x = 0; x < b.Width(); ++x) row.push_back(b.Canvas().Pixel(x, y));
  return row;
}

// Each test starts from an 8 x 6 painted picture with the modified mark cleared and both event
// counters connected to the canvas. The counters are not reset here, so tests that loop do it
// themselves when they need exact numbers.
class PictureOperationsTest : public ::testing::Test {
 protected:
  PictureOperationsTest() {
    canvas.OnChange = [this](TObject*) { ++changes; };
    canvas.OnSizeChange = [this](TObject*) { ++sizeChanges; };
    Paint(canvas.Picture(), 8, 6);
    original = RgbOf(canvas.Picture());
    canvas.Modified = false;
  }
  // Takes the current pixels as a value, so the result stays valid for comparison after later
  // operations.
  RgbPicture Now() { return RgbOf(canvas.Picture()); }

  // Declared before the canvas, so it is built first and destroyed last, and its clipboard is
  // there as long as the canvas is.
  TScriptedDesktop desktop;
  TMemoryClipboard& clipboard = desktop.Clipboard;
  TGlintscribe canvas;
  RgbPicture original;
  std::string error;
  int changes = 0;
  int sizeChanges = 0;
};

// An operation together with the size it must leave behind when it starts from the 8 x 6 picture.
struct OperationCase {
  const char* name;
  std::function<bool(TGlintscribe&, std::string&)> run;
  int width;
  int height;
};

// The sizes follow from an 8 x 6 picture and a 3 x 2 clipboard: Paste takes the clipboard's size,
// PasteToFit keeps the picture's, and quarter turns exchange the sides.
const OperationCase kOperations[] = {
    {"resize keep", [](TGlintscribe& c, std::string& e) { return c.ResizePicture(5, 9, false, false, e); }, 5, 9},
    {"resize centre", [](TGlintscribe& c, std::string& e) { return c.ResizePicture(12, 4, false, true, e); }, 12, 4},
    {"resize fit", [](TGlintscribe& c, std::string& e) { return c.ResizePicture(16, 12, true, false, e); }, 16, 12},
    {"enlarge", [](TGlintscribe& c, std::string& e) { return c.ResizePicture(10, 7, true, false, e); }, 10, 7},
    {"shrink", [](TGlintscribe& c, std::string& e) { return c.ResizePicture(6, 4, true, false, e); }, 6, 4},
    {"shade light", [](TGlintscribe& c, std::string& e) { return c.Shade(80, e); }, 8, 6},
    {"shade dark", [](TGlintscribe& c, std::string& e) { return c.Shade(-80, e); }, 8, 6},
    {"distort", [](TGlintscribe& c, std::string& e) { return c.Distort(30, e); }, 8, 6},
    {"paste", [](TGlintscribe& c, std::string& e) { return c.Paste(e); }, 3, 2},
    {"paste to fit", [](TGlintscribe& c, std::string& e) { return c.PasteToFit(e); }, 8, 6},
    {"clear", [](TGlintscribe& c, std::string& e) { return c.Clear(e); }, 8, 6},
    {"cut", [](TGlintscribe& c, std::string& e) { return c.Cut(e); }, 8, 6},
    {"flip", [](TGlintscribe& c, std::string& e) { return c.FlipMirror(TFlipMirrorMode::fmFlip, e); }, 8, 6},
    {"mirror", [](TGlintscribe& c, std::string& e) { return c.FlipMirror(TFlipMirrorMode::fmMirror, e); }, 8, 6},
    {"rotate 90", [](TGlintscribe& c, std::string& e) { return c.Rotate(90, e); }, 6, 8},
    {"rotate -180", [](TGlintscribe& c, std::string& e) { return c.Rotate(-180, e); }, 8, 6},
    {"rotate -270", [](TGlintscribe& c, std::string& e) { return c.Rotate(-270, e); }, 6, 8},
    {"invert", [](TGlintscribe& c, std::string& e) { return c.Invert(e); }, 8, 6},
    {"background colour",
     [](TGlintscribe& c, std::string& e) { return c.SetBackgroundColor(kGreen, e); },
     8, 6},
};

TEST_F(PictureOperationsTest, EveryOperationUndoesAndRedoes) {
  for (const OperationCase& op : kOperations) {
    SCOPED_TRACE(op.name);
    // Every round restores picture, colour, undo state and clipboard, because the operations
    // before it changed them; Cut, for example, replaces the clipboard's content.
    Paint(canvas.Picture(), 8, 6);
    // Setting a colour that is already current does nothing, so the background must differ from
    // kGreen before the last operation runs.
    canvas.BackgroundColor = clWhite;
    canvas.ClearUndo();
    canvas.Modified = false;
    changes = 0;
    TBitmap pasted;
    Paint(pasted, 3, 2);
    // The pasted pixels would otherwise equal the top left corner of the canvas picture, since
    // both come from the same formula.
    pasted.Canvas().SetPixel(0, 0, RGB(250, 250, 250));
    clipboard.SetPicture(pasted);

    ASSERT_TRUE(op.run(canvas, error)) << error;
    const RgbPicture after = Now();
    EXPECT_TRUE(canvas.Modified);
    EXPECT_EQ(after.width, op.width);
    EXPECT_EQ(after.height, op.height);
    EXPECT_NE(after, original);
    EXPECT_GE(changes, 1);
    // The composed display has to follow the new width, which shows that the picture was composed
    // again.
    EXPECT_EQ(canvas.Display().Width(), op.width);

    // Cleared again so that the mark seen after Undo can only come from Undo itself.
    canvas.Modified = false;
    ASSERT_TRUE(canvas.Undo(error));
    EXPECT_EQ(Now(), original);
    EXPECT_TRUE(canvas.Modified);
    // Undo exchanges the picture with the stored one, so a second call acts as redo and brings
    // back the result of the operation.
    ASSERT_TRUE(canvas.Undo(error));
    EXPECT_EQ(Now(), after);
  }
}

struct ResizeCase {
  const char* name;
  bool fit;
  bool center;
};
const ResizeCase kResizeModes[] = {{"keep", false, false}, {"centre", false, true}, {"fit", true, false}};

TEST_F(PictureOperationsTest, ResizeToTheSameSizeChangesNothing) {
  for (const ResizeCase& mode : kResizeModes) {
    SCOPED_TRACE(mode.name);
    EXPECT_TRUE(canvas.ResizePicture(8, 6, mode.fit, mode.center, error));
    // An unchanged size succeeds before a snapshot is taken, so an earlier undo step is not lost
    // to a resize without effect.
    EXPECT_FALSE(canvas.CanUndo());
    EXPECT_FALSE(canvas.Modified);
    EXPECT_EQ(changes + sizeChanges, 0);
    EXPECT_EQ(Now(), original);
  }
}

TEST_F(PictureOperationsTest, ResizeLimitsEachSide) {
  // Each side is limited on its own to the range 1 to 65535, and a size outside it is not an
  // error: 0 becomes 1 and 70000 becomes 65535.
  ASSERT_TRUE(canvas.ResizePicture(0, 70000, false, false, error));
  EXPECT_EQ(canvas.Picture().Width(), 1);
  EXPECT_EQ(canvas.Picture().Height(), 65535);
  EXPECT_EQ(sizeChanges, 1);
}

TEST_F(PictureOperationsTest, ResizeBeyondThePixelBudgetFailsAndKeepsThePicture) {
  for (const ResizeCase& mode : kResizeModes) {
    SCOPED_TRACE(mode.name);
    // Each side is within its limit, but together they ask for about 4.3 thousand million pixels,
    // so the failure comes from the total.
    EXPECT_FALSE(canvas.ResizePicture(65535, 65535, mode.fit, mode.center, error));
    EXPECT_EQ(error, "Out of memory");
    EXPECT_EQ(Now(), original);
    // The snapshot is already taken when the resize fails, so undo is available although the
    // picture did not change.
    EXPECT_TRUE(canvas.CanUndo());
  }
}

TEST_F(PictureOperationsTest, ResizeKeepFillsTheAddedAreaWithTheBackgroundColour) {
  ASSERT_TRUE(canvas.SetBackgroundColor(kGreen, error));
  // Setting the background colour fills the picture with it, so the pattern is painted again
  // before the resize.
  Paint(canvas.Picture(), 8, 6);
  ASSERT_TRUE(canvas.ResizePicture(10, 7, false, false, error));
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) {
      // The old picture stays at the top left; column 8 and 9 and row 6 are new and must be green.
      const TColor expected = x < 8 && y < 6 ? RGB(1 + x * 30 % 250, 2 + y * 40 % 250, 3 + x * y) : kGreen;
      ASSERT_EQ(canvas.Picture().Canvas().Pixel(x, y), expected) << x << "," << y;
    }
}

TEST_F(PictureOperationsTest, ResizeCentreShrinkingKeepsTheMiddle) {
  Paint(canvas.Picture(), 200, 100);
  TBitmap old;
  // The resize replaces the canvas picture, so the comparison needs its own copy from before.
  old.Assign(canvas.Picture());
  ASSERT_TRUE(canvas.ResizePicture(100, 100, false, true, error));
  TBitmap middle(100, 100);
  // Half of the 100 surplus columns goes on each side: (200 - 100) / 2 = 50, so columns 50 to 149
  // remain.
  middle.Canvas().CopyRect(Rect(0, 0, 100, 100), old.Canvas(), Rect(50, 0, 150, 100));
  EXPECT_EQ(Now(), RgbOf(middle));
}

TEST_F(PictureOperationsTest, ResizeCentreEnlargingLeavesNoGhostOfTheOldCorner) {
  ASSERT_TRUE(canvas.SetBackgroundColor(kGreen, error));
  Paint(canvas.Picture(), 4, 4);
  TBitmap expected;
  Fill(expected, 9, 8, kGreen);
  // The offset is half the added space, rounded down: (9 - 4) / 2 = 2 and (8 - 4) / 2 = 2. That
  // leaves two green columns on the left and three on the right, and the old corner at (0, 0) must
  // be green as well.
  expected.Canvas().Draw(2, 2, canvas.Picture());
  ASSERT_TRUE(canvas.ResizePicture(9, 8, false, true, error));
  EXPECT_EQ(Now(), RgbOf(expected));
}

// Doubling both sides turns each source pixel into a 2 x 2 block, so the source position is the
// target position divided by two without remainder.
TEST_F(PictureOperationsTest, ResizeFitStretchesTheWholePicture) {
  Paint(canvas.Picture(), 3, 2);
  TBitmap old;
  old.Assign(canvas.Picture());
  ASSERT_TRUE(canvas.ResizePicture(6, 4, true, false, error));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      ASSERT_EQ(canvas.Picture().Canvas().Pixel(x, y), old.Canvas().Pixel(x / 2, y / 2)) << x << "," << y;
}

struct ShadeCase {
  const char* name;
  int percent;
  int height;
  int value;
  std::vector<int> rows;  // the value of each row afterwards
};

// Row r changes by percent x (r + 1) / height of its value, so the last row gets the full
// percentage: at 80 over four rows a value of 100 gains 20, 40, 60 and 80. Results stay within a
// byte, as 200 + 160 gives 255. The change is rounded, not the sum: half of 3 is 1.5, rounded to
// 2, which gives 5, while rounding 4.5 to even would give 4.
TEST_F(PictureOperationsTest, ShadeChangesEachRowByItsShareOfThePercent) {
  const ShadeCase cases[] = {
      {"light, one row of 200", 80, 1, 200, {255}},
      {"light, one row of 100", 80, 1, 100, {180}},
      {"dark, one row of 200", -80, 1, 200, {40}},
      {"light keeps black", 80, 1, 0, {0}},
      {"dark keeps black", -80, 1, 0, {0}},
      {"light, four rows", 80, 4, 100, {120, 140, 160, 180}},
      {"dark, four rows", -80, 4, 100, {80, 60, 40, 20}},
      {"a half goes to the even neighbour, 1", 50, 1, 1, {1}},
      {"a half goes to the even neighbour, 3", 50, 1, 3, {5}},
      {"a half goes to the even neighbour, 5", 50, 1, 5, {7}},
  };
  for (const ShadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(canvas.Picture(), 3, c.height, RGB(c.value, c.value, c.value));
    ASSERT_TRUE(canvas.Shade(c.percent, error));
    for (int y = 0; y < c.height; ++y) {
      const TColor v = RGB(c.rows[y], c.rows[y], c.rows[y]);
      EXPECT_EQ(Row(canvas.Picture(), y), std::vector<TColor>(3, v)) << "row " << y;
    }
  }
}

TEST_F(PictureOperationsTest, ShadeWithAnExtremePercentFailsAndCanBeUndone) {
  for (int percent : {INT_MAX, INT_MIN}) {
    SCOPED_TRACE(percent);
    Paint(canvas.Picture(), 8, 6);
    canvas.Modified = false;
    changes = 0;
    // A percentage this large fails after the snapshot and the mark are made, and the canvas is
    // still recomposed once, so Undo has something to bring back.
    EXPECT_FALSE(canvas.Shade(percent, error));
    EXPECT_EQ(error, "Task failed");
    EXPECT_TRUE(canvas.Modified);
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(canvas.Undo(error));
    EXPECT_EQ(Now(), original);
  }
}

TEST_F(PictureOperationsTest, ShadeStopsAtTheFirstRowOutOfRange) {
  // With 10^9 per cent over 100 rows, row r changes a channel of 255 by 255 x (r + 1) x 10^5,
  // which leaves the 32-bit range from row 84 on.
  Fill(canvas.Picture(), 2, 100, RGB(100, 100, 100));
  EXPECT_FALSE(canvas.Shade(1000000000, error));
  // The rows before the failure keep their new values. The channels here hold 100, which would
  // still fit at row 84, so the range is judged by a full channel of 255 and not by the actual
  // pixels.
  EXPECT_EQ(Row(canvas.Picture(), 83), std::vector<TColor>(2, clWhite));
  EXPECT_EQ(Row(canvas.Picture(), 84), std::vector<TColor>(2, RGB(100, 100, 100)));
}

// What a distortion with this seed must give: one draw per pixel in row order, the same
// offset for the three channels.
RgbPicture SeededDistortion(const RgbPicture& before, int amount, unsigned seed) {
  RgbPicture after = before;
  // Zero and negative amounts leave the picture alone, which also keeps the bounds of the
  // distribution below in order.
  if (amount <= 0) return after;
  std::mt19937 random(seed);
  // The bounds are 64 bits wide because twice INT_MAX does not fit in an int.
  std::uniform_int_distribution<int64_t> draw(0, 2 * int64_t{amount} - 1);
  for (size_t i = 0; i < after.rgb.size(); i += 3) {
    // The draw runs from 0 to 2 x amount - 1, so the offset runs from amount down to 1 - amount:
    // for 30, from 30 to -29.
    const int64_t n = amount - draw(random);
    // The byte is read as unsigned before adding, since a plain char may be signed and would turn
    // 200 into -56.
    for (size_t c = i; c < i + 3; ++c)
      after.rgb[c] = static_cast<char>(std::clamp<int64_t>(static_cast<uint8_t>(after.rgb[c]) + n, 0, 255));
  }
  return after;
}

TEST_F(PictureOperationsTest, DistortAddsOneSeededOffsetPerPixel) {
  for (int amount : {0, -5, INT_MIN, 1, 30, INT_MAX}) {
    SCOPED_TRACE(amount);
    Paint(canvas.Picture(), 8, 6);
    // Seeded anew for each amount, so the first draw of the canvas matches the first draw of the
    // reference generator.
    canvas.Random.seed(1234);
    ASSERT_TRUE(canvas.Distort(amount, error));
    EXPECT_EQ(Now(), SeededDistortion(original, amount, 1234));
  }
}

TEST_F(PictureOperationsTest, DistortThirtyStaysWithinItsRange) {
  // Starting from 128 keeps offsets of up to 30 clear of 0 and 255, so the pixels show them uncut.
  // With 10000 draws over 60 values, missing either end is practically impossible.
  Fill(canvas.Picture(), 100, 100, RGB(128, 128, 128));
  ASSERT_TRUE(canvas.Distort(30, error));
  int lowest = 0, highest = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const uint8_t* p = canvas.Picture().ScanLine(y) + 3 * x;
      // Equal channels show that one offset is shared by the whole pixel, so reading the first
      // byte is enough for the range.
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]);
      lowest = std::min(lowest, p[0] - 128);
      highest = std::max(highest, p[0] - 128);
    }
  EXPECT_EQ(lowest, -29);
  EXPECT_EQ(highest, 30);
}

struct ToolCase {
  const char* name;
  std::vector<std::string> tool;
  std::function<bool(TGlintscribe&, std::string&)> run;
  // Turns and flips report a size change even where the size stays the same, as with a half turn;
  // inversion reports none.
  int sizeChanges;
};

TEST_F(PictureOperationsTest, TurnsFlipsAndInversionMatchNetpbm) {
  const auto rotate = [](int angle) { return [angle](TGlintscribe& c, std::string& e) { return c.Rotate(angle, e); }; };
  const ToolCase cases[] = {
      {"rotate 90", {"pnmflip", "-cw"}, rotate(90), 1},
      {"rotate 180", {"pnmflip", "-r180"}, rotate(180), 1},
      {"rotate 270", {"pnmflip", "-ccw"}, rotate(270), 1},
      {"rotate -90", {"pnmflip", "-ccw"}, rotate(-90), 1},
      {"rotate -180", {"pnmflip", "-r180"}, rotate(-180), 1},
      {"rotate -270", {"pnmflip", "-cw"}, rotate(-270), 1},
      {"flip", {"pnmflip", "-tb"}, [](TGlintscribe& c, std::string& e) { return c.FlipMirror(TFlipMirrorMode::fmFlip, e); }, 1},
      {"mirror", {"pnmflip", "-lr"}, [](TGlintscribe& c, std::string& e) { return c.FlipMirror(TFlipMirrorMode::fmMirror, e); }, 1},
      {"invert", {"pnminvert"}, [](TGlintscribe& c, std::string& e) { return c.Invert(e); }, 0},
  };
  Paint(canvas.Picture(), 7, 5);
  // The tools read the picture in this one form, so the canvas is painted back to it before each
  // case.
  const std::string ppm = ToPpm(canvas.Picture());
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.name);
    Paint(canvas.Picture(), 7, 5);
    sizeChanges = 0;
    const ToolResult expected = RunTool(c.tool, ppm);
    ASSERT_EQ(expected.exitCode, 0) << expected.err;
    ASSERT_TRUE(c.run(canvas, error)) << error;
    EXPECT_EQ(Now(), ParsePpm(expected.out));
    EXPECT_EQ(sizeChanges, c.sizeChanges);
  }
}

TEST_F(PictureOperationsTest, FlipMirrorWithAnotherModeOnlyTakesASnapshot) {
  // A value that is neither flip nor mirror is not refused: the call succeeds, and takes its
  // snapshot and sets the mark like a real operation.
  EXPECT_TRUE(canvas.FlipMirror(static_cast<TFlipMirrorMode>(2), error));
  EXPECT_TRUE(canvas.CanUndo());
  EXPECT_TRUE(canvas.Modified);
  EXPECT_EQ(Now(), original);
}

TEST_F(PictureOperationsTest, RotateByARejectedAngleFailsWithoutRecomposing) {
  EXPECT_FALSE(canvas.Rotate(300, error));
  // The refusal leaves an empty text instead of a general message, so callers must go by the
  // result to notice it.
  EXPECT_EQ(error, "");
  EXPECT_TRUE(canvas.CanUndo());
  EXPECT_TRUE(canvas.Modified);
  // The snapshot and the mark come before the turn, but after this failure neither event is
  // raised.
  EXPECT_EQ(changes + sizeChanges, 0);
  EXPECT_EQ(Now(), original);
}

TEST_F(PictureOperationsTest, ClearFillsWithTheBackgroundColour) {
  // Assigning the field directly leaves the picture as it is; Clear is what paints the colour.
  canvas.BackgroundColor = kBlue;
  ASSERT_TRUE(canvas.Clear(error));
  EXPECT_EQ(Now(), Solid(8, 6, kBlue));
  EXPECT_EQ(sizeChanges, 0);
}

TEST_F(PictureOperationsTest, BackgroundColour) {
  // White is already the background, so the call succeeds without a snapshot, a mark or an event.
  EXPECT_TRUE(canvas.SetBackgroundColor(clWhite, error));
  EXPECT_FALSE(canvas.CanUndo());
  EXPECT_FALSE(canvas.Modified);
  EXPECT_EQ(changes, 0);

  ASSERT_TRUE(canvas.SetBackgroundColor(kBlue, error));
  EXPECT_EQ(Now(), Solid(8, 6, kBlue));
  EXPECT_TRUE(canvas.Modified);
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(canvas.Undo(error));
  EXPECT_EQ(Now(), original);
  // Undo restores the pixels but not the colour, so the column added by the next resize is still
  // blue.
  EXPECT_EQ(canvas.BackgroundColor, kBlue);
  ASSERT_TRUE(canvas.ResizePicture(9, 6, false, false, error));
  EXPECT_EQ(canvas.Picture().Canvas().Pixel(8, 0), kBlue);
}

// A clipboard whose cached flag disagrees with what it holds, or whose reading fails.
class StaleClipboard : public TMemoryClipboard {
 public:
  bool HasPicture() override { return cached; }
  bool GetPicture(TBitmap& picture) override {
    // Thrown before the held picture is looked at, so reading fails no matter what the clipboard
    // contains.
    if (raise) throw EOutOfMemory();
    return TMemoryClipboard::GetPicture(picture);
  }
  bool cached = false;
  bool raise = false;
};

class PictureOperationsStaleClipboardTest : public PictureOperationsTest {
 protected:
  // Runs after the base constructor has set up the desktop, so the stale clipboard replaces the
  // one already installed.
  PictureOperationsStaleClipboardTest() { SetClipboard(&stale); }
  // The body runs before the member is destroyed, so the installed pointer never refers to a dead
  // clipboard.
  ~PictureOperationsStaleClipboardTest() override { SetClipboard(&clipboard); }
  StaleClipboard stale;
};

TEST_F(PictureOperationsTest, PasteWithNoPictureChangesNothing) {
  for (bool toFit : {false, true}) {
    SCOPED_TRACE(toFit);
    // Nothing was put on the clipboard, so both forms are refused before the snapshot and report
    // the frame's text for a refused operation.
    EXPECT_FALSE(toFit ? canvas.PasteToFit(error) : canvas.Paste(error));
    EXPECT_EQ(error, "Unexpected error");
    EXPECT_FALSE(canvas.CanUndo());
    EXPECT_FALSE(canvas.Modified);
    EXPECT_EQ(changes, 0);
  }
}

TEST_F(PictureOperationsStaleClipboardTest, PasteReadsTheClipboardNotTheCachedFlag) {
  TBitmap pasted;
  Paint(pasted, 3, 2);
  stale.SetPicture(pasted);
  // The flag says no while a picture is held, and Paste still succeeds; below, the flag says yes
  // for an empty clipboard and PasteToFit fails.
  EXPECT_FALSE(canvas.ClipboardHasPicture());
  ASSERT_TRUE(canvas.Paste(error)) << error;
  EXPECT_EQ(Now(), RgbOf(pasted));

  stale.Clear();
  stale.cached = true;
  EXPECT_TRUE(canvas.ClipboardHasPicture());
  EXPECT_FALSE(canvas.PasteToFit(error));
  EXPECT_EQ(error, "Unexpected error");
}

TEST_F(PictureOperationsStaleClipboardTest, PasteThatCannotReadTheClipboardKeepsThePicture) {
  stale.raise = true;
  EXPECT_FALSE(canvas.Paste(error));
  EXPECT_EQ(error, "Task failed");
  // The clipboard is read before the snapshot and the mark, so an exception there leaves the undo
  // state and the modified flag untouched.
  EXPECT_FALSE(canvas.CanUndo());
  EXPECT_FALSE(canvas.Modified);
  EXPECT_EQ(Now(), original);
}

TEST_F(PictureOperationsTest, PasteTakesTheClipboardSizeAndPasteToFitKeepsThePictureSize) {
  TBitmap pasted;
  Paint(pasted, 3, 2);
  // An 8-bit source shows that Paste converts to 24 bits instead of adopting the format of the
  // clipboard.
  pasted.SetPixelFormat(TPixelFormat::pf8bit);
  clipboard.SetPicture(pasted);
  ASSERT_TRUE(canvas.Paste(error));
  EXPECT_EQ(Now(), RgbOf(pasted));
  EXPECT_EQ(canvas.Picture().PixelFormat(), TPixelFormat::pf24bit);
  EXPECT_EQ(sizeChanges, 1);

  // The picture is now exactly twice the clipboard's 3 x 2, so the stretched result can be checked
  // by halving the coordinates.
  Paint(canvas.Picture(), 6, 4);
  ASSERT_TRUE(canvas.PasteToFit(error));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      ASSERT_EQ(canvas.Picture().Canvas().Pixel(x, y), pasted.Canvas().Pixel(x / 2, y / 2)) << x << "," << y;
}

TEST_F(PictureOperationsTest, CopyAndCut) {
  ASSERT_TRUE(canvas.CopyToClipboard(error));
  TBitmap held;
  ASSERT_TRUE(clipboard.GetPicture(held));
  EXPECT_EQ(RgbOf(held), original);
  // Copying leaves the picture alone and therefore takes no snapshot and sets no mark.
  EXPECT_FALSE(canvas.CanUndo());
  EXPECT_FALSE(canvas.Modified);

  // Emptied so that the picture found after Cut must have been put there by Cut and not by the
  // copy before it.
  clipboard.Clear();
  canvas.BackgroundColor = kGreen;
  ASSERT_TRUE(canvas.Cut(error));
  EXPECT_EQ(Now(), Solid(8, 6, kGreen));
  // The clipboard holds the picture from before the fill, so Cut has to copy first and clear
  // afterwards.
  ASSERT_TRUE(clipboard.GetPicture(held));
  EXPECT_EQ(RgbOf(held), original);
  EXPECT_TRUE(canvas.Modified);
}

TEST_F(PictureOperationsTest, SystemClipboardFlattensTransparencyOntoWhite) {
  // A null pointer switches the canvas to the system clipboard, and the desktop's own is put back
  // at the end.
  SetClipboard(nullptr);
  QClipboard* system = QGuiApplication::clipboard();
  QImage image(2, 1, QImage::Format_ARGB32);
  // A fully transparent black pixel: dropping the alpha would give black, while laying it over
  // white gives white. The opaque pixel beside it must keep its colour.
  image.setPixel(0, 0, qRgba(0, 0, 0, 0));
  image.setPixel(1, 0, qRgba(10, 20, 30, 255));
  system->setImage(image);
  EXPECT_TRUE(canvas.ClipboardHasPicture());
  ASSERT_TRUE(canvas.Paste(error)) << error;
  EXPECT_EQ(Row(canvas.Picture(), 0), (std::vector<TColor>{clWhite, RGB(10, 20, 30)}));
  EXPECT_EQ(canvas.Picture().PixelFormat(), TPixelFormat::pf24bit);

  system->clear();
  EXPECT_FALSE(canvas.ClipboardHasPicture());
  SetClipboard(&clipboard);
}
}  // namespace
