// The TextBrush dialog's preview picture and its direction and rotation lists.
#include <gtest/gtest.h>

#include "platform/Canvas.h"
#include "shell/BrushDirections.h"
#include "shell/BrushPreview.h"

// Each row is checked both ways, index to step and step back to index, so the two functions must
// agree on one list order.
TEST(BrushDirectionsTest, EachEntryStandsForTheStepsOfItsDirection) {
  struct Row {
    int index, stepX, stepY;
  };
  // Read with y growing downward, the rows go counter-clockwise from up-right: (1, -1), then (0,
  // -1), round to (1, 0) at index 7.
  const Row rows[] = {{0, 1, -1}, {1, 0, -1}, {2, -1, -1}, {3, -1, 0}, {4, -1, 1}, {5, 0, 1}, {6, 1, 1}, {7, 1, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(DirectionStep(row.index), (TPoint{row.stepX, row.stepY}));
    EXPECT_EQ(DirectionIndex(row.stepX, row.stepY), row.index);
    EXPECT_EQ(DirectionIndex(row.stepX * 7, row.stepY * 1000), row.index) << "only the signs count";
  }
  // No direction has step (0, 0), so it falls back to entry 0. (3, -2) reduces to the signs (1,
  // -1), which is entry 0 by the normal rule.
  EXPECT_EQ(DirectionIndex(0, 0), 0);
  EXPECT_EQ(DirectionIndex(3, -2), 0);
  for (int index : {-1, 8, 1000}) EXPECT_EQ(DirectionStep(index), (TPoint{0, 0})) << index;
}

TEST(BrushDirectionsTest, EveryRotationNamesAnEntryOfTheList) {
  // Angles wrap into 0 to 359 and then round down to a quarter turn: 450 becomes 90, entry 1; -90
  // becomes 270, entry 3; 45 stays in entry 0. INT32_MAX leaves 127, entry 1, and INT32_MIN leaves
  // -128, which wraps to 232, entry 2.
  const std::pair<int, int> cases[] = {{0, 0},  {90, 1},   {180, 2},  {270, 3},    {360, 0},
                                       {450, 1}, {-90, 3}, {-360, 0}, {45, 0},     {300, 3},
                                       {INT32_MAX, 1}, {INT32_MIN, 2}};
  for (const auto& [rotation, index] : cases) EXPECT_EQ(RotationIndex(rotation), index) << rotation;
}

TEST(BrushPreviewTest, StripesAreTwoPixelsWideSwapWithThePhaseAndStopAtTheEdge) {
  for (int phase : {0, 1}) {
    SCOPED_TRACE(phase);
    const TColor first = phase == 0 ? kStripeSilver : clWhite;
    const TColor second = phase == 0 ? clWhite : kStripeSilver;
    TBitmap preview(kPreviewWidth, kPreviewHeight);
    DrawStripes(preview, phase);
    // The pattern repeats every 4 pixels, so 296 and 297 (remainders 0 and 1) match columns 0 and
    // 1.
    for (int x : {0, 1, 4, 5, 296, 297}) EXPECT_EQ(preview.Canvas().Pixel(x, 0), first) << x;
    for (int x : {2, 3, 6, 7, 298, 299}) EXPECT_EQ(preview.Canvas().Pixel(x, kPreviewHeight - 1), second) << x;
  }
  TBitmap narrow(1, 3), empty(0, 0);
  DrawStripes(narrow, 0);
  DrawStripes(empty, 0);
  EXPECT_EQ(narrow.Canvas().Pixel(0, 2), kStripeSilver);
}

TEST(BrushPreviewTest, TheLetteringIsCentredWithoutItsMarginBlackLeftOutAndFramed) {
  // A 9 x 6 lettering with a margin of 3: centred as if 6 wide, at ((300 - 6) / 2, (250 - 6) / 2).
  TBitmap lettering(9, 6);
  lettering.Canvas().Brush.Color = clBlack;
  lettering.Canvas().FillRect(Rect(0, 0, 9, 6));
  lettering.Canvas().SetPixel(0, 0, RGB(255, 0, 255));
  lettering.Canvas().SetPixel(8, 5, RGB(1, 255, 255));
  TBitmap preview(kPreviewWidth, kPreviewHeight);
  // The lettering's top left lands at (147, 122), so its pixel (8, 5) lands at (155, 127).
  ComposePreview(preview, 0, lettering, 3);
  EXPECT_EQ(preview.Canvas().Pixel(147, 122), RGB(255, 0, 255));
  EXPECT_EQ(preview.Canvas().Pixel(155, 127), RGB(1, 255, 255));
  EXPECT_EQ(preview.Canvas().Pixel(148, 122), kStripeSilver) << "black lets the stripes through";
  for (const TPoint corner : {TPoint{0, 0}, TPoint{299, 0}, TPoint{0, 249}, TPoint{299, 249}, TPoint{150, 249}})
    EXPECT_EQ(preview.Canvas().Pixel(corner.X, corner.Y), clBlack);
  EXPECT_EQ(preview.Canvas().Pixel(1, 1), kStripeSilver);
}
