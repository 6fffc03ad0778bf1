// The canvas's windows on the offscreen platform, driven by real mouse events: a click on the
// surface stamps the TextBrush bitmap, and dragging the corner grip resizes the picture.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWidget>

#include "engine/CanvasWidget.h"
#include "platform/Canvas.h"

namespace {
void SendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held) {
  const QPointF position(local);
  QMouseEvent event(type, position, target->mapToGlobal(position), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

QWidget* GripAt(QWidget* frame, QPoint corner) {
  for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->geometry().topLeft() == corner && child->width() == 10 && child->height() == 10) return child;
  return nullptr;
}

class CanvasWidgetTest : public testing::Test {
 protected:
  void SetUp() override {
    canvas = CreateCanvasWidget(&owner);
    owner.resize(600, 500);
    CanvasScrollBox(*canvas)->resize(600, 500);
    owner.show();
    surface = CanvasSurface(*canvas);
    ASSERT_NE(surface, nullptr);
  }

  QWidget owner;
  std::unique_ptr<TGlintscribe> canvas;
  QWidget* surface = nullptr;
};

TEST_F(CanvasWidgetTest, ClickOnTheSurfaceStampsTheBitmapCentredOnThePoint) {
  TBitmap& bitmap = canvas->TextBrush().Bitmap();
  bitmap.SetSize(4, 4);
  bitmap.Canvas().Brush.Color = RGB(0, 128, 0);
  bitmap.Canvas().FillRect(Rect(0, 0, 4, 4));
  const int left = 60 - (4 - canvas->TextBrush().Margin()) / 2;
  SendMouse(surface, QEvent::MouseButtonPress, QPoint(60, 40), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(canvas->Dragging, 1);
  SendMouse(surface, QEvent::MouseButtonRelease, QPoint(60, 40), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(canvas->Picture().Canvas().Pixel(left, 38), RGB(0, 128, 0));
  EXPECT_EQ(canvas->Picture().Canvas().Pixel(left + 4, 38), clWhite);
  EXPECT_EQ(canvas->Modified, 1);
  EXPECT_EQ(surface->cursor().shape(), Qt::CrossCursor);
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
}  // namespace
