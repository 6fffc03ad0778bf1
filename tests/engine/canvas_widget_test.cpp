// The canvas's windows on the offscreen platform, driven by real mouse events: a click on the
// surface stamps the TextBrush bitmap, a drag shows it floating over the picture inside the
// bars, and dragging the corner grip resizes the picture.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWidget>

#include "engine/CanvasWidget.h"
#include "platform/Canvas.h"
#include "platform/SystemColors.h"

namespace {
// Delivers the event synchronously, so the widget's handlers have finished when this returns and
// the stack-allocated event may go. button is the one that changed, held the state after the
// change: a press passes left and left, a move no button and left, a release left and no button.
void SendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held) {
  const QPointF position(local);
  QMouseEvent event(type, position, target->mapToGlobal(position), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

// Drops the alpha and repacks the channels as a TColor, so that grabbed pixels compare directly
// with the RGB constants.
TColor PixelOf(const QImage& image, int x, int y) {
  const QRgb pixel = image.pixel(x, y);
  return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

QWidget* GripWith(QWidget* frame, QRect geometry) {
  for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->geometry() == geometry) return child;
  return nullptr;
}

QWidget* GripAt(QWidget* frame, QPoint corner) { return GripWith(frame, QRect(corner, QSize(10, 10))); }

class CanvasWidgetTest : public testing::Test {
 protected:
  void SetUp() override {
    canvas = CreateCanvasWidget(&owner);
    owner.resize(600, 500);
    CanvasScrollBox(*canvas)->resize(600, 500);
    owner.show();
    surface = CanvasSurface(*canvas);
    // A fatal failure in SetUp keeps the test body from running, so the tests use surface without
    // checking it.
    ASSERT_NE(surface, nullptr);
  }

  // Members are destroyed in reverse order, so canvas goes before the owner widget it was created
  // on. Keep owner declared first.
  QWidget owner;
  std::unique_ptr<TGlintscribe> canvas;
  QWidget* surface = nullptr;
};

TEST_F(CanvasWidgetTest, ClickOnTheSurfaceStampsTheBitmapCentredOnThePoint) {
  TBitmap& bitmap = canvas->TextBrush().Bitmap();
  bitmap.SetSize(4, 4);
  bitmap.Canvas().Brush.Color = RGB(0, 128, 0);
  bitmap.Canvas().FillRect(Rect(0, 0, 4, 4));
  // The stamp is centred on the click, with the brush margin taken off the width only. With a
  // margin of 0 this gives 60 - 2 = 58; the top row is 40 - 4 / 2 = 38. Column left + 4 is the
  // first one past the stamp and must still be white.
  const int left = 60 - (4 - canvas->TextBrush().Margin()) / 2;
  SendMouse(surface, QEvent::MouseButtonPress, QPoint(60, 40), Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(canvas->Dragging);
  SendMouse(surface, QEvent::MouseButtonRelease, QPoint(60, 40), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(canvas->Picture().Canvas().Pixel(left, 38), RGB(0, 128, 0));
  EXPECT_EQ(canvas->Picture().Canvas().Pixel(left + 4, 38), clWhite);
  EXPECT_TRUE(canvas->Modified);
  EXPECT_EQ(surface->cursor().shape(), Qt::CrossCursor);
}

TEST_F(CanvasWidgetTest, DragShowsTheFloatingTextOverThePictureInsideTheBars) {
  constexpr TColor kPicture = RGB(30, 60, 200);
  constexpr TColor kInk = RGB(250, 120, 0);
  constexpr TColor kCanvas = RGB(170, 170, 170);
  canvas->SetColor(kCanvas);
  std::string error;
  ASSERT_TRUE(canvas->NewPicture(200, 150, error));
  ASSERT_TRUE(canvas->SetBackgroundColor(kPicture, error));
  TBitmap& bitmap = canvas->TextBrush().Bitmap();
  bitmap.SetSize(8, 6);
  bitmap.Canvas().Brush.Color = kInk;
  bitmap.Canvas().FillRect(Rect(0, 0, 8, 6));
  bitmap.Canvas().SetPixel(2, 2, clBlack);
  SendMouse(surface, QEvent::MouseButtonPress, QPoint(60, 40), Qt::LeftButton, Qt::LeftButton);
  SendMouse(surface, QEvent::MouseMove, QPoint(100, 70), Qt::NoButton, Qt::LeftButton);
  // The viewport is grabbed rather than the surface, so the image also holds the bars and the area
  // beyond them. The 200 x 150 picture fits the 600 x 500 box, so picture coordinates serve
  // unchanged as image coordinates.
  const QImage shown = CanvasScrollBox(*canvas)->viewport()->grab().toImage();
  const int left = 100 - (8 - canvas->TextBrush().Margin()) / 2;
  // Half the bitmap's height of 6; the margin plays no part vertically. The last pixel of the 8 x
  // 6 text is therefore at left + 7, top + 5.
  const int top = 70 - 3;
  EXPECT_EQ(PixelOf(shown, left, top), kInk);
  EXPECT_EQ(PixelOf(shown, left + 7, top + 5), kInk);
  EXPECT_EQ(PixelOf(shown, left + 2, top + 2), kPicture);  // the black key
  EXPECT_EQ(PixelOf(shown, 60, 40), kPicture);             // nothing left where the drag began
  EXPECT_EQ(PixelOf(shown, 199, 149), kPicture);
  // Each bar shows a black and a white frame around the grip's own colour, not the canvas
  // colour: an outer corner of the bottom bar, the right bar and the corner grip, and the
  // step inward from it.
  const TColor gripFace = ColorToRGB(clBtnFace);
  // Each entry is a start point and an inward direction. For the bottom bar, (100, 150) is black,
  // (100, 151) white, and five steps in, (100, 155), is past both frames.
  const struct { int x, y, dx, dy; } bars[] = {{100, 150, 0, 1}, {200, 75, 1, 0}, {200, 150, 1, 1}};
  for (const auto& [x, y, dx, dy] : bars) {
    EXPECT_EQ(PixelOf(shown, x, y), clBlack) << x << "," << y;
    EXPECT_EQ(PixelOf(shown, x + dx, y + dy), clWhite) << x << "," << y;
    EXPECT_EQ(PixelOf(shown, x + 5 * dx, y + 5 * dy), gripFace) << x << "," << y;
  }
  EXPECT_EQ(PixelOf(shown, 400, 300), kCanvas);
  SendMouse(surface, QEvent::MouseButtonRelease, QPoint(100, 70), Qt::LeftButton, Qt::NoButton);
  // The release stamps the text where the move left it, not at the press point.
  EXPECT_EQ(canvas->Picture().Canvas().Pixel(left, top), kInk);
}

TEST_F(CanvasWidgetTest, DraggingTheCornerGripResizesThePicture) {
  QWidget* frame = surface->parentWidget();
  QWidget* corner = GripAt(frame, QPoint(450, 350));
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->cursor().shape(), Qt::SizeFDiagCursor);
  SendMouse(corner, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
  SendMouse(corner, QEvent::MouseMove, QPoint(-145, -45), Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(canvas->IsResizing());
  SendMouse(corner, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(canvas->Picture().Width(), 300);
  EXPECT_EQ(canvas->Picture().Height(), 300);
  EXPECT_EQ(surface->size(), QSize(300, 300));
  EXPECT_EQ(frame->size(), QSize(320, 320));
  EXPECT_EQ(corner->geometry().topLeft(), QPoint(300, 300));
  EXPECT_TRUE(canvas->CanUndo());
}
// Dragged outward beyond the frame's margin, each bar is drawn where the pointer takes it:
// the right bar, the bottom bar and the corner grip, each pulled 60 pixels out.
TEST_F(CanvasWidgetTest, BarsDraggedBeyondThePictureAreDrawnWhereThePointerTakesThem) {
  QWidget* frame = surface->parentWidget();
  const QColor black(Qt::black);
  const struct {
    QRect grip;
    QPoint pull;
  } drags[] = {{QRect(450, 0, 10, 350), QPoint(60, 0)},
               {QRect(0, 350, 450, 10), QPoint(0, 60)},
               {QRect(450, 350, 10, 10), QPoint(60, 60)}};
  for (const auto& [geometry, pull] : drags) {
    SCOPED_TRACE(testing::Message() << geometry.x() << "," << geometry.y());
    QWidget* grip = GripWith(frame, geometry);
    ASSERT_NE(grip, nullptr);
    SendMouse(grip, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    SendMouse(grip, QEvent::MouseMove, QPoint(5, 5) + pull, Qt::NoButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    TPoint size;
    canvas->GetBarSize(size);
    const QPoint corner(size.X, size.Y);
    EXPECT_EQ(corner, QPoint(450, 350) + pull);
    const QImage shown = CanvasScrollBox(*canvas)->viewport()->grab().toImage();
    // The outer black edge of the corner grip, the right bar and the bottom bar.
    EXPECT_EQ(shown.pixelColor(corner), black);
    EXPECT_EQ(shown.pixelColor(corner.x() + 9, corner.y() + 9), black);
    EXPECT_EQ(shown.pixelColor(corner.x(), corner.y() / 2), black);
    EXPECT_EQ(shown.pixelColor(corner.x() / 2, corner.y()), black);
    SendMouse(grip, QEvent::MouseButtonRelease, QPoint(5, 5) + pull, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(canvas->Picture().Width(), 450 + pull.x());
    EXPECT_EQ(canvas->Picture().Height(), 350 + pull.y());
    std::string error;
    ASSERT_TRUE(canvas->NewPicture(450, 350, error));
    EXPECT_EQ(frame->size(), QSize(470, 370));
  }
}
}  // namespace
