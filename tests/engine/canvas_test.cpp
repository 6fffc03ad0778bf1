// The canvas without a window: placement of the TextBrush bitmap checked against stamped
// pixels, the black key, undo, free-flowing stamps, the resize bars, and the display, surface
// and frame sizes, with a TextBrush bitmap fixture and a text engine of fixed metrics.
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/PpmPixels.h"
#include "common/ScriptedDesktop.h"
#include "engine/Glintscribe.h"
#include "engine/TextEngine.h"

namespace {
// The expected left edges are worked out with this margin. A brush bitmap exactly 7 wide has its
// left edge at the mouse's X, which is why several tests use that width.
constexpr int kMargin = 7;
// Neither white nor black: a stamped pixel can be told from the blank page and is never dropped as
// the transparent key.
constexpr TColor kInk = RGB(200, 30, 40);

// "W" is 21 wide, so the renderer's margin is 7.
class FixedEngine : public TTextEngine {
 public:
  // Every text measures the same, so no installed font can shift the positions the tests expect.
  int TextWidth(TCanvas&, const std::string&) override { return 3 * kMargin; }
  int TextHeight(TCanvas&, const std::string&) override { return 12; }
  // No glyph is drawn; the pixels that get stamped are the ones a test writes into the brush
  // bitmap.
  void TextOut(TCanvas&, int, int, const std::string&) override {}
};

class RecordingController : public TCanvasController {
 public:
  // Kept in call order, so a list of exactly true, false shows that the busy state went on once
  // and off once.
  void SetBusy(bool busy) override { calls.push_back(busy); }
  void ReportFailure(const TErrorText& error) override { failures.push_back(error.Text); }
  std::vector<bool> calls;
  std::vector<std::string> failures;
};

// The cast is unchecked. It holds only while the canvas has a THeadlessCanvasView, so do not use
// it on a canvas that was given another view.
THeadlessCanvasView& ViewOf(TGlintscribe& canvas) { return static_cast<THeadlessCanvasView&>(canvas.View()); }

// A bitmap of the given size in kInk with pure black where hole(x, y) holds.
template <typename Hole>
void SetBrushBitmap(TGlintscribe& canvas, int width, int height, Hole hole) {
  // Writes straight into the brush's own bitmap, so size and holes depend on no text or font. With
  // 0 x 0 the loops do not run and the bitmap stays empty.
  TBitmap& bitmap = canvas.TextBrush().Bitmap();
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.Canvas().SetPixel(x, y, hole(x, y) ? clBlack : kInk);
}

void SetSolidBrush(TGlintscribe& canvas, int width, int height) {
  SetBrushBitmap(canvas, width, height, [](int, int) { return false; });
}

// A picture whose every pixel differs from its neighbours and from kInk.
void PaintPattern(TBitmap& bitmap) {
  // To equal kInk a pixel would need x = 200 and y = 30 (modulo 256), but there the blue part is
  // 230 & 0x7F = 102, not 40.
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) bitmap.Canvas().SetPixel(x, y, RGB(x & 0xFF, y & 0xFF, (x + y) & 0x7F));
}

class CanvasTest : public testing::Test {
 protected:
  void SetUp() override {
    // The engine goes in before the text so that the margin comes from its fixed 21 pixels. The
    // assertion below stops a test early when the margin is not the 7 its arithmetic relies on.
    canvas.TextBrush().SetTextEngine(&engine);
    canvas.TextBrush().SetText("x");
    ASSERT_EQ(canvas.TextBrush().Margin(), kMargin);
  }
  void TearDown() override { canvas.TextBrush().SetTextEngine(nullptr); }

  // Press and release at one point with no move between them: the shortest whole placement.
  void Click(int x, int y) {
    canvas.SurfaceMouseDown(TMouseButton::mbLeft, 0, x, y);
    canvas.SurfaceMouseUp(TMouseButton::mbLeft, 0, x, y);
  }

  // Declared before canvas and therefore destroyed after it, so the bare pointer handed to the
  // brush in SetUp cannot outlive the engine.
  FixedEngine engine;
  TGlintscribe canvas;
};

TEST_F(CanvasTest, StartsWithAWhiteDefaultPictureAndNoChanges) {
  EXPECT_EQ(canvas.Picture().Width(), 450);
  EXPECT_EQ(canvas.Picture().Height(), 350);
  // The last pixel of the last row, so the white fill has to reach the far corner.
  EXPECT_EQ(canvas.Picture().Canvas().Pixel(449, 349), clWhite);
  EXPECT_FALSE(canvas.Modified);
  EXPECT_FALSE(canvas.CanUndo());
  EXPECT_EQ(canvas.FileName, "Untitled.bmp");
  EXPECT_EQ(canvas.GetColor(), RGB(128, 128, 128));
  EXPECT_EQ(ViewOf(canvas).SurfaceCursor, TCursor::crCross);
  TPoint bars;
  canvas.GetBarSize(bars);
  EXPECT_EQ(bars, TPoint(450, 350));
}

TEST_F(CanvasTest, PlacementStampsTheBitmapWhereTheFormulaSaysClippedAtEveryEdge) {
  struct Case {
    int width, height, x, y;
  };
  // Left = X - (width - 7) div 2 and top = Y - height div 2, truncating toward zero: a 4-wide
  // bitmap sits one column right of X (-3 div 2 = -1), not two.
  const Case cases[] = {{4, 4, 10, 10},     {5, 3, 10, 10},   {20, 9, 15, 11},  {21, 10, 0, 0},
                        {9, 7, -3, 25},     {16, 5, 39, 29},  {30, 31, 20, 15}, {3, 2, -100000, 5},
                        {3, 2, 5, 1000000}, {12, 12, 47, 36}, {2, 2, 41, -1}};
  for (const Case& c : cases) {
    std::string error;
    // Each case starts on a fresh white picture; ink left from the case before would count as a
    // misplaced pixel.
    ASSERT_TRUE(canvas.NewPicture(40, 30, error));
    SetSolidBrush(canvas, c.width, c.height);
    Click(c.x, c.y);
    // Integer division truncates here just as the formula does. The 4 x 4 case at 10,10 gives left
    // = 10 + 1 = 11 and top = 10 - 2 = 8, so columns 11 to 14 and rows 8 to 11 are ink. A right
    // shift would round -3 down to -2 and expect column 12.
    const int left = c.x - (c.width - kMargin) / 2;
    const int top = c.y - c.height / 2;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        // Every pixel is checked, outside the stamp as well. The 21 x 10 bitmap at 0,0 starts at
        // -7,-5, so just its lower right 14 x 5 pixels may show.
        const bool inside = x >= left && x < left + c.width && y >= top && y < top + c.height;
        ASSERT_EQ(canvas.Picture().Canvas().Pixel(x, y), inside ? kInk : clWhite)
            << c.width << "x" << c.height << " at " << c.x << "," << c.y << " pixel " << x << "," << y;
      }
  }
}

TEST_F(CanvasTest, PureBlackIsTransparentButANearBlackPixelIsStamped) {
  std::string error;
  canvas.NewPicture(20, 20, error);
  TBitmap& bitmap = canvas.TextBrush().Bitmap();
  bitmap.SetSize(3, 1);
  bitmap.Canvas().SetPixel(0, 0, clBlack);
  // One step away from black in a single channel: the key must be compared exactly, since any
  // tolerance would lose these two pixels.
  bitmap.Canvas().SetPixel(1, 0, RGB(1, 0, 0));
  bitmap.Canvas().SetPixel(2, 0, RGB(0, 0, 1));
  // Left = 10 - (3 - 7) / 2 = 12.
  Click(10, 10);
  EXPECT_EQ(canvas.Picture().Canvas().Pixel(12, 10), clWhite);
  EXPECT_EQ(canvas.Picture().Canvas().Pixel(13, 10), RGB(1, 0, 0));
  EXPECT_EQ(canvas.Picture().Canvas().Pixel(14, 10), RGB(0, 0, 1));
}

TEST_F(CanvasTest, ClickTakesOneSnapshotMarksModifiedAndFiresStartAndEndOnce) {
  SetSolidBrush(canvas, 8, 8);
  int starts = 0, ends = 0;
  canvas.OnDrawStart = [&](TObject*, TMouseButton button) {
    EXPECT_EQ(button, TMouseButton::mbLeft);
    ++starts;
  };
  canvas.OnDrawEnd = [&](TObject*) { ++ends; };
  // Copied out before the click, because the undo picture has to match the state before the stamp,
  // not after it.
  const RgbPicture before = RgbOf(canvas.Picture());
  Click(100, 100);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(canvas.Modified);
  ASSERT_TRUE(canvas.CanUndo());
  EXPECT_EQ(RgbOf(canvas.UndoPicture()), before);
  EXPECT_FALSE(canvas.Dragging);
}

TEST_F(CanvasTest, RightPressOrBusyCanvasStartsNoPlacement) {
  SetSolidBrush(canvas, 8, 8);
  canvas.SurfaceMouseDown(TMouseButton::mbRight, 0, 50, 50);
  EXPECT_FALSE(canvas.Dragging);
  canvas.SetReady(false);
  EXPECT_EQ(ViewOf(canvas).SurfaceCursor, TCursor::crHourGlass);
  canvas.SurfaceMouseDown(TMouseButton::mbLeft, 0, 50, 50);
  EXPECT_FALSE(canvas.Dragging);
  // A release that no accepted press came before must neither stamp, mark the picture nor take a
  // snapshot.
  canvas.SurfaceMouseUp(TMouseButton::mbLeft, 0, 50, 50);
  EXPECT_FALSE(canvas.Modified);
  EXPECT_FALSE(canvas.CanUndo());
  EXPECT_EQ(canvas.Picture().Canvas().Pixel(50, 50), clWhite);
  canvas.SetReady(true);
  EXPECT_EQ(ViewOf(canvas).SurfaceCursor, TCursor::crCross);
}

TEST_F(CanvasTest, UndoSwapsAndASecondUndoRedoes) {
  SetSolidBrush(canvas, 8, 8);
  const RgbPicture blank = RgbOf(canvas.Picture());
  Click(100, 100);
  const RgbPicture stamped = RgbOf(canvas.Picture());
  // Clearing the mark stands in for a save, so that the check after Undo shows that Undo itself
  // sets it.
  canvas.Modified = false;
  int changes = 0, sizeChanges = 0;
  canvas.OnChange = [&](TObject*) { ++changes; };
  canvas.OnSizeChange = [&](TObject*) { ++sizeChanges; };
  std::string error;
  ASSERT_TRUE(canvas.Undo(error));
  EXPECT_EQ(RgbOf(canvas.Picture()), blank);
  EXPECT_EQ(RgbOf(canvas.Display()), blank);
  // After a save and an undo the picture differs from the file.
  EXPECT_TRUE(canvas.Modified);
  EXPECT_EQ(changes, 1);
  // The size event fires even though both pictures are 450 x 350; listeners cannot take it as
  // proof of a new size.
  EXPECT_EQ(sizeChanges, 1);
  ASSERT_TRUE(canvas.Undo(error));
  EXPECT_EQ(RgbOf(canvas.Picture()), stamped);
  // Undo exchanges the two pictures rather than using up the snapshot, so there is still one to go
  // back to after the redo.
  EXPECT_TRUE(canvas.CanUndo());
}

TEST_F(CanvasTest, UndoOfADifferentSizeKeepsTheBackgroundAsBrushAndSyncsTheBars) {
  std::string error;
  canvas.BackgroundColor = RGB(10, 20, 30);
  canvas.NewPicture(50, 40, error);
  ASSERT_TRUE(canvas.SaveUndo(error));
  TErrorText sized;
  ASSERT_TRUE(canvas.SetPictureSize(80, 60, sized));
  ASSERT_TRUE(canvas.Undo(error));
  EXPECT_EQ(canvas.Picture().Width(), 50);
  // The brush colour must survive the exchange of bitmaps, since a later enlargement fills its new
  // area with it.
  EXPECT_EQ(canvas.Picture().Canvas().Brush.Color, RGB(10, 20, 30));
  TPoint bars;
  canvas.GetBarSize(bars);
  EXPECT_EQ(bars, TPoint(50, 40));
  // An enlargement after the undo fills with the background colour.
  ASSERT_TRUE(canvas.SetPictureSize(60, 40, sized));
  // Column 55 lies in the strip from 50 to 59 that the enlargement added.
  EXPECT_EQ(canvas.Picture().Canvas().Pixel(55, 5), RGB(10, 20, 30));
}

TEST_F(CanvasTest, UndoWithoutSnapshotChangesNothing) {
  int changes = 0;
  canvas.OnChange = [&](TObject*) { ++changes; };
  const RgbPicture before = RgbOf(canvas.Picture());
  // A marker text: it shows that Undo leaves the error string alone when there is nothing to undo.
  // The true it returns means no failure, not that something was undone.
  std::string error = "untouched";
  EXPECT_TRUE(canvas.Undo(error));
  EXPECT_EQ(error, "untouched");
  EXPECT_EQ(RgbOf(canvas.Picture()), before);
  EXPECT_FALSE(canvas.Modified);
  EXPECT_EQ(changes, 0);
}

TEST_F(CanvasTest, ClearUndoDropsTheSnapshot) {
  std::string error;
  ASSERT_TRUE(canvas.SaveUndo(error));
  canvas.ClearUndo();
  EXPECT_FALSE(canvas.CanUndo());
  // The cleared state is a 1 x 1 bitmap, not an empty one and not the old picture at its full
  // size.
  EXPECT_EQ(canvas.UndoPicture().Width(), 1);
  EXPECT_EQ(canvas.UndoPicture().Height(), 1);
}

TEST_F(CanvasTest, FreeFlowingStampsAtEveryMoveAndOneUndoRestoresThePicture) {
  std::string error;
  canvas.NewPicture(100, 20, error);
  SetSolidBrush(canvas, 7, 2);  // left = X, rows Y - 1 and Y
  canvas.FreeFlowing = true;
  const RgbPicture blank = RgbOf(canvas.Picture());
  canvas.SurfaceMouseDown(TMouseButton::mbLeft, 0, 10, 5);
  canvas.SurfaceMouseMove(0, 30, 5);
  canvas.SurfaceMouseMove(0, 50, 5);
  // The release itself does not stamp in this mode: columns 70 to 76 must stay white, and ink
  // appears just where the press and the two moves were.
  canvas.SurfaceMouseUp(TMouseButton::mbLeft, 0, 70, 5);
  for (int x = 0; x < 100; ++x) {
    const bool stamped = (x >= 10 && x < 17) || (x >= 30 && x < 37) || (x >= 50 && x < 57);
    EXPECT_EQ(canvas.Picture().Canvas().Pixel(x, 5), stamped ? kInk : clWhite) << x;
  }
  // Three stamps, one undo step: the whole drag counts as a single placement.
  ASSERT_TRUE(canvas.Undo(error));
  EXPECT_EQ(RgbOf(canvas.Picture()), blank);
}

TEST_F(CanvasTest, CancelledPlacementStampsNothingUnlessFreeFlowingStamped) {
  for (bool freeFlowing : {false, true}) {
    std::string error;
    // Also drops the mark and the snapshot of the pass before, so the second pass starts clean.
    canvas.NewPicture(100, 20, error);
    SetSolidBrush(canvas, 7, 2);
    canvas.FreeFlowing = freeFlowing;
    canvas.SurfaceMouseDown(TMouseButton::mbLeft, 0, 10, 5);
    canvas.SurfaceMouseMove(0, 30, 5);
    // A right press while the left button is held cancels the placement. The left release that
    // follows then finds nothing to finish.
    canvas.SurfaceMouseDown(TMouseButton::mbRight, 0, 30, 5);
    canvas.SurfaceMouseUp(TMouseButton::mbLeft, 0, 30, 5);
    EXPECT_FALSE(canvas.Dragging);
    EXPECT_EQ(canvas.Picture().Canvas().Pixel(30, 5), freeFlowing ? kInk : clWhite) << int(freeFlowing);
    EXPECT_EQ(canvas.Modified, freeFlowing) << int(freeFlowing);
    // With the preview taken away again, the display must agree with the picture, whether or not
    // the move left a stamp.
    EXPECT_EQ(canvas.Display().Canvas().Pixel(30, 5), canvas.Picture().Canvas().Pixel(30, 5)) << int(freeFlowing);
  }
}

// A placement whose stamps set no pixel (an all-black or empty bitmap, or one let go beside the
// picture, also free-flowing) leaves the picture, its modified mark and the undo step before it.
TEST_F(CanvasTest, APlacementThatDrawsNothingKeepsPictureMarkAndUndoStep) {
  struct Case {
    const char* name;
    int width, height;
    bool black, freeFlowing;
    TPoint press, release;
  };
  // A 9-wide bitmap starts at X - 1. Let go at 200 it covers columns 199 to 207, past the 40 of
  // the picture; at -50 it covers -51 to -43.
  const Case cases[] = {{"all black", 9, 5, true, false, {20, 15}, {20, 15}},
                        {"all black, free-flowing", 9, 5, true, true, {20, 15}, {25, 18}},
                        {"empty bitmap", 0, 0, false, false, {20, 15}, {20, 15}},
                        {"let go beside the picture", 9, 5, false, false, {20, 15}, {200, 15}},
                        {"free-flowing beside the picture", 9, 5, false, true, {-50, -50}, {-60, 100}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    ASSERT_TRUE(canvas.NewPicture(40, 30, error));
    PaintPattern(canvas.Picture());
    // Gives the canvas an earlier undo step whose pixels differ from the picture's. If an empty
    // placement took a snapshot after all, the comparison at the end would show it.
    ASSERT_TRUE(canvas.Invert(error));
    canvas.Modified = false;
    const RgbPicture picture = RgbOf(canvas.Picture());
    const RgbPicture undo = RgbOf(canvas.UndoPicture());
    SetBrushBitmap(canvas, c.width, c.height, [&c](int, int) { return c.black; });
    canvas.FreeFlowing = c.freeFlowing;
    canvas.SurfaceMouseDown(TMouseButton::mbLeft, 0, c.press.X, c.press.Y);
    canvas.SurfaceMouseMove(0, c.release.X, c.release.Y);
    canvas.SurfaceMouseUp(TMouseButton::mbLeft, 0, c.release.X, c.release.Y);
    EXPECT_EQ(RgbOf(canvas.Picture()), picture);
    EXPECT_FALSE(canvas.Modified);
    ASSERT_TRUE(canvas.CanUndo());
    EXPECT_EQ(RgbOf(canvas.UndoPicture()), undo);
  }
  canvas.FreeFlowing = false;
}

// Free-flowing, the first stamp that sets a pixel takes the undo copy, so one undo brings back
// the picture as it was before the placement, not as it was at the press beside it.
TEST_F(CanvasTest, FreeFlowingFromBesideThePictureUndoesToThePictureBeforeIt) {
  std::string error;
  ASSERT_TRUE(canvas.NewPicture(40, 30, error));
  PaintPattern(canvas.Picture());
  const RgbPicture before = RgbOf(canvas.Picture());
  SetSolidBrush(canvas, 7, 2);
  canvas.FreeFlowing = true;
  // The stamp covers columns -30 to -24 and sets no pixel, so no undo copy is due yet; the move to
  // 5 brings the first one.
  canvas.SurfaceMouseDown(TMouseButton::mbLeft, 0, -30, 10);
  canvas.SurfaceMouseMove(0, 5, 10);
  // A second stamp inside the picture. Were a copy taken here again, it would hold the ink at
  // column 5 and the undo below would bring that back.
  canvas.SurfaceMouseMove(0, 20, 10);
  canvas.SurfaceMouseUp(TMouseButton::mbLeft, 0, 20, 10);
  canvas.FreeFlowing = false;
  EXPECT_TRUE(canvas.Modified);
  EXPECT_EQ(canvas.Picture().Canvas().Pixel(20, 10), kInk);
  ASSERT_TRUE(canvas.Undo(error));
  EXPECT_EQ(RgbOf(canvas.Picture()), before);
}

TEST_F(CanvasTest, DragRestoresOnlyWhatChangedYetEqualsTheWholeCopy) {
  for (bool freeFlowing : {false, true}) {
    std::string error;
    canvas.NewPicture(60, 40, error);
    PaintPattern(canvas.Picture());
    // The pattern was painted into the picture behind the canvas's back, so the display has to be
    // built again before the drag is compared with it.
    canvas.Compose();
    SetBrushBitmap(canvas, 13, 9, [](int x, int y) { return (x + y) % 3 == 0; });
    canvas.FreeFlowing = freeFlowing;
    // The 13 x 9 bitmap starts at X - 3, Y - 4. The path cuts it at the top left corner (-4,2) and
    // at the bottom right (58,39), leaves the picture altogether (200,-50), and repeats points so
    // that a move of no distance is covered too.
    const TPoint path[] = {{30, 20}, {33, 21}, {-4, 2}, {58, 39}, {200, -50}, {5, 35}, {5, 35}, {30, 20}};
    canvas.SurfaceMouseDown(TMouseButton::mbLeft, 0, path[0].X, path[0].Y);
    for (const TPoint& p : path) {
      canvas.SurfaceMouseMove(0, p.X, p.Y);
      // The expected display is made from a whole copy at every step, so any preview pixel left
      // behind at an earlier position shows up as a difference.
      TBitmap expected;
      expected.Assign(canvas.Picture());
      // Free-flowing stamps are already in the picture, so the copy needs no preview drawn over
      // it.
      if (!freeFlowing)
        expected.Canvas().DrawKeyed(canvas.TextLeft(p.X), canvas.TextTop(p.Y), canvas.TextBrush().Bitmap(), clBlack);
      ASSERT_EQ(RgbOf(canvas.Display()), RgbOf(expected)) << int(freeFlowing) << " at " << p.X << "," << p.Y;
    }
    canvas.SurfaceMouseUp(TMouseButton::mbLeft, 0, 30, 20);
    EXPECT_EQ(RgbOf(canvas.Display()), RgbOf(canvas.Picture()));
  }
}

TEST_F(CanvasTest, TinyBitmapShowsNothingYetTheReleaseMarksModifiedAndStatusReportsIt) {
  std::vector<std::pair<std::string, int>> reports;
  canvas.TextBrush().OnStatus = [&](const std::string& text, int code) { reports.emplace_back(text, code); };
  SetSolidBrush(canvas, 1, 5);
  // A move with no button down, whose position is reported as text with the negative sign kept.
  canvas.SurfaceMouseMove(0, -3, 4);
  canvas.SurfaceMouseDown(TMouseButton::mbLeft, 0, 20, 20);
  canvas.SurfaceMouseUp(TMouseButton::mbLeft, 0, 20, 20);
  EXPECT_TRUE(canvas.Modified);
  EXPECT_TRUE(canvas.CanUndo());
  // One report from the move and a single one from press and release together. The placement still
  // counts as a change although its status is an error.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], std::make_pair(std::string("-3,4"), kStatusMessage));
  EXPECT_EQ(reports[1], std::make_pair(std::string("Out of memory"), kStatusOutOfMemory));
  // The handler refers to a local vector, while the canvas lives on into TearDown; taking it off
  // keeps a late status from writing to a vector that is gone.
  canvas.TextBrush().OnStatus = nullptr;
}

TEST_F(CanvasTest, CursorPositionFiresOnlyWhenItChanges) {
  int changes = 0;
  canvas.OnPositionChange = [&](TObject*) { ++changes; };
  canvas.SurfaceMouseMove(0, 5, 6);
  canvas.SurfaceMouseMove(0, 5, 6);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(canvas.CursorPos(), TPoint(5, 6));
}

TEST_F(CanvasTest, DisplaySurfaceAndFrameFollowThePictureSize) {
  std::string error;
  ASSERT_TRUE(canvas.NewPicture(120, 80, error));
  EXPECT_EQ(canvas.Display().Width(), 120);
  EXPECT_EQ(canvas.Display().Height(), 80);
  EXPECT_EQ(ViewOf(canvas).SurfaceSize, TPoint(120, 80));
  // The frame is 20 larger than the surface in both directions.
  EXPECT_EQ(ViewOf(canvas).FrameSize, TPoint(140, 100));
  EXPECT_EQ(ViewOf(canvas).LastPaint, Rect(0, 0, 120, 80));
}

TEST_F(CanvasTest, NewPictureSizes) {
  // A negative width or height gives the default for both, so 12 x -5 becomes 450 x 350. Zero is
  // raised to 1, and 70000 is cut to 65535 without touching the other side.
  const std::pair<TPoint, TPoint> cases[] = {
      {{-1, 200}, {450, 350}}, {{0, 0}, {1, 1}}, {{70000, 10}, {65535, 10}}, {{12, -5}, {450, 350}}};
  for (const auto& [asked, made] : cases) {
    std::string error;
    // The mark and the snapshot are set first, so that the checks below show them being cleared
    // and not merely absent.
    canvas.Modified = true;
    ASSERT_TRUE(canvas.SaveUndo(error));
    EXPECT_TRUE(canvas.NewPicture(asked.X, asked.Y, error));
    EXPECT_EQ(TPoint(canvas.Picture().Width(), canvas.Picture().Height()), made) << asked.X << "," << asked.Y;
    EXPECT_FALSE(canvas.Modified);
    EXPECT_FALSE(canvas.CanUndo());
  }
}

TEST_F(CanvasTest, RefusedCloseKeepsTheModifiedPicture) {
  std::string error;
  canvas.NewPicture(30, 30, error);
  canvas.Modified = true;
  canvas.OnQueryNew = [](TObject*, bool& allowed) { allowed = false; };
  // A refusal by the handler is not an error: the call returns true although the old picture
  // stays. Callers cannot read the result as meaning that a new picture was made.
  EXPECT_TRUE(canvas.NewPicture(70, 70, error));
  EXPECT_EQ(canvas.Picture().Width(), 30);
  EXPECT_TRUE(canvas.Modified);
  // A handler that throws counts as consent, and the exception does not get out of AskPermission.
  canvas.OnQueryNew = [](TObject*, bool&) { throw std::runtime_error("handler failed"); };
  EXPECT_TRUE(canvas.AskPermission(canvas.OnQueryNew));
}

TEST_F(CanvasTest, CornerReleaseResizesKeepingTheTopLeftWithOneUndoStep) {
  PaintPattern(canvas.Picture());
  // The last pixel that survives the cut to 300 x 200, read before the resize so that the contents
  // can be shown to stay at the top left.
  const TColor keptPixel = canvas.Picture().Canvas().Pixel(299, 199);
  RecordingController controller;
  canvas.Controller = &controller;
  int released = 0;
  canvas.OnBarsReleased = [&](TObject*) { ++released; };
  TSplitBar& corner = canvas.Bar(TGlintscribe::kCornerGrip);
  corner.GripMouseDown(0, 0);
  EXPECT_TRUE(canvas.IsResizing());
  corner.GripMouseMove(-150, -150);
  corner.GripMouseUp();
  EXPECT_EQ(canvas.Picture().Width(), 300);
  EXPECT_EQ(canvas.Picture().Height(), 200);
  EXPECT_EQ(canvas.Picture().Canvas().Pixel(299, 199), keptPixel);
  EXPECT_EQ(canvas.UndoPicture().Width(), 450);
  EXPECT_TRUE(canvas.Modified);
  // One event for the corner grip, although it changes width and height together.
  EXPECT_EQ(released, 1);
  EXPECT_EQ(controller.calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(ViewOf(canvas).SurfaceSize, TPoint(300, 200));
}

TEST_F(CanvasTest, BarReleaseAtTheCurrentSizeTakesNoSnapshot) {
  for (int bar : {TGlintscribe::kBottomBar, TGlintscribe::kRightBar, TGlintscribe::kCornerGrip}) {
    // The grip is pressed away from its origin and let go without a move, so the press offset
    // alone must not count as a resize.
    canvas.Bar(bar).GripMouseDown(2, 2);
    canvas.Bar(bar).GripMouseUp();
  }
  EXPECT_FALSE(canvas.CanUndo());
  EXPECT_FALSE(canvas.Modified);
}

TEST_F(CanvasTest, BarsSizeThePictureBetweenOneAndTheirLimit) {
  TSplitBar& bottom = canvas.Bar(TGlintscribe::kBottomBar);
  bottom.GripMouseDown(0, 0);
  // 350 - 5000 is far below zero; the height stops at 1, so the picture never becomes empty.
  bottom.GripMouseMove(0, -5000);
  bottom.GripMouseUp();
  EXPECT_EQ(canvas.Picture().Height(), 1);
  TSplitBar& right = canvas.Bar(TGlintscribe::kRightBar);
  right.GripMouseDown(0, 0);
  right.GripMouseMove(100000, 0);
  right.GripMouseUp();
  // 450 + 100000 is cut to the bars' own limit, which is lower than the 65535 that NewPicture
  // allows.
  EXPECT_EQ(canvas.Picture().Width(), 32756);
}

// The canvas shows no box itself: the failure goes to its controller, which shows it (the
// controller's tests check that box).
TEST_F(CanvasTest, FailedBarResizeReportsToTheControllerAndPutsTheBarsBack) {
  // Catches any message box the canvas might open, so that the empty list below proves that it
  // opened none.
  TScriptedDesktop desktop;
  RecordingController controller;
  canvas.Controller = &controller;
  int released = 0;
  canvas.OnBarsReleased = [&](TObject*) { ++released; };
  TSplitBar& corner = canvas.Bar(TGlintscribe::kCornerGrip);
  corner.GripMouseDown(0, 0);
  corner.GripMouseMove(40000, 40000);  // 32756 x 32756 is beyond the pixel budget
  corner.GripMouseUp();
  EXPECT_TRUE(desktop.Dialogs.Boxes.empty());
  EXPECT_EQ(controller.failures, std::vector<std::string>{"Out of memory"});
  // The busy state must end on the failure path as well, or the controller would stay busy after
  // the error.
  EXPECT_EQ(controller.calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(canvas.Picture().Width(), 450);
  TPoint bars;
  canvas.GetBarSize(bars);
  EXPECT_EQ(bars, TPoint(450, 350));
  // The release event fires after a failed resize too, once the bars are back at the picture's
  // size.
  EXPECT_EQ(released, 1);
}

TEST_F(CanvasTest, SetColorWithTheCurrentColourDoesNothing) {
  // Counted from here, because the view may already have seen colour changes while the canvas was
  // set up.
  const int before = ViewOf(canvas).ColorChanges;
  canvas.SetColor(canvas.GetColor());
  EXPECT_EQ(ViewOf(canvas).ColorChanges, before);
  canvas.SetColor(RGB(170, 170, 170));
  EXPECT_EQ(canvas.GetColor(), RGB(170, 170, 170));
}

TEST(PictureBytesText, WritesThousandsOrLeavesTheTextOnOverflow) {
  std::string text = "old";
  PictureBytesText(450, 350, text);
  // 450 x 350 pixels at 3 bytes each.
  EXPECT_EQ(text, "472,500 bytes");
  text = "old";
  // 32756 x 32756 x 3 = 3,218,866,608, more than a signed 32-bit integer holds; the text passed in
  // stays as it was.
  PictureBytesText(32756, 32756, text);
  EXPECT_EQ(text, "old");
  // 715,827,882 x 3 = 2,147,483,646, one below the largest signed 32-bit value, so this width must
  // still be written out.
  PictureBytesText(715827882, 1, text);
  EXPECT_EQ(text, "2,147,483,646 bytes");
}
}  // namespace
