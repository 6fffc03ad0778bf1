// The desktop screen on the offscreen platform: no global pointer, and pixels read only from
// the program's own windows.
#include "platform/Screen.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

namespace {
TEST(Screen, OffscreenGivesNoPointerPosition) {
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  // The odd start values show that a failed call leaves the caller's point untouched.
  TPoint position{7, 9};
  EXPECT_FALSE(Screen().CursorPos(position));
  EXPECT_EQ(position, (TPoint{7, 9}));
}

TEST(Screen, ReadsThePixelsOfTheProgramsOwnWindowOnly) {
  QWidget window;
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(10, 200, 30));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  window.setGeometry(300, 200, 40, 30);
  window.show();
  // The window has to handle its show and paint events before its pixels can be read.
  QCoreApplication::processEvents();

  TColor colour = clWhite;
  EXPECT_TRUE(Screen().PixelAt({310, 215}, colour));
  EXPECT_EQ(colour, RGB(10, 200, 30));

  colour = clWhite;
  // The window covers x 300 to 339 and y 200 to 229, so 299, 340 and 230 lie just outside its
  // edges. A refused read must leave colour as it was.
  for (const TPoint outside : {TPoint{299, 215}, TPoint{340, 215}, TPoint{310, 230}, TPoint{5, 5}})
    EXPECT_FALSE(Screen().PixelAt(outside, colour)) << outside.X << "," << outside.Y;
  EXPECT_EQ(colour, clWhite);
}
}  // namespace
