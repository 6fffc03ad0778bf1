// The Qt view of the canvas and the grip windows of its resize bars.
#include "engine/CanvasWidget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include "platform/Canvas.h"
#include "platform/Forms.h"
#include "platform/QtBridge.h"
#include "platform/QtMouse.h"
#include "platform/SystemColors.h"

namespace {
// Combines the modifier keys with the buttons held down. On a release Qt no longer lists the
// released button among them, which is why the mouse handlers pass that button separately.
TShiftState ToShiftState(const QMouseEvent& event) {
  TShiftState state = 0;
  if (event.modifiers() & Qt::ShiftModifier) state |= ssShift;
  if (event.modifiers() & Qt::AltModifier) state |= ssAlt;
  if (event.modifiers() & Qt::ControlModifier) state |= ssCtrl;
  if (event.buttons() & Qt::LeftButton) state |= ssLeft;
  if (event.buttons() & Qt::RightButton) state |= ssRight;
  if (event.buttons() & Qt::MiddleButton) state |= ssMiddle;
  return state;
}

// The pixels of a bitmap as a QImage that shares its memory (valid while the bitmap is).
QImage SharedImage(const TBitmap& bitmap) {
  // The row length is passed explicitly because QImage would otherwise assume rows padded to 4
  // bytes. No pixels are copied, so the bitmap must outlive every use of the image.
  return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.RowBytes(), QImage::Format_BGR888);
}

// A child widget does not fill its background from its palette by default, so the auto-fill flag
// is needed for the colour to show. A null widget is accepted because callers pass guarded
// pointers that may have been cleared.
void SetBackground(QWidget* widget, TColor colour) {
  if (!widget) return;
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ToQColor(ColorToRGB(colour)));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// The window a resize bar drags.
class TGripWidget : public QWidget {
 public:
  explicit TGripWidget(QWidget* parent) : QWidget(parent) {}
  // Not owned, and null until Attach sets it; every handler checks it first.
  TSplitBar* Bar = nullptr;

 protected:
  // Qt does not support exceptions passing through its event handlers, so each handler in these
  // widgets swallows them.
  void paintEvent(QPaintEvent*) override {
    try {
      if (!Bar || width() <= 0 || height() <= 0) return;
      // The bar draws on a bitmap canvas rather than on the widget, so its look is made in memory
      // first and then copied to the screen. The bitmap stays alive until drawImage is done with
      // its pixels.
      TBitmap look(width(), height());
      Bar->GripPaint(look.Canvas(), width(), height());
      QPainter painter(this);
      painter.drawImage(0, 0, SharedImage(look));
    } catch (...) {
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    try {
      if (Bar) Bar->GripMouseDown(event->position().toPoint().x(), event->position().toPoint().y());
    } catch (...) {
    }
  }
  // Mouse tracking is off for this widget, so moves arrive only while a button is held. The
  // coordinates are relative to the grip itself, not to the frame.
  void mouseMoveEvent(QMouseEvent* event) override {
    try {
      if (Bar) Bar->GripMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
    } catch (...) {
    }
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    try {
      if (Bar) Bar->GripMouseUp();
    } catch (...) {
    }
  }
};

// Owns its widget although the widget also has a Qt parent. Whichever goes first is fine: the
// guarded pointer turns null when the parent deletes the widget, and the methods then do nothing
// or return defaults.
class TQtSplitGrip : public TSplitGrip {
 public:
  explicit TQtSplitGrip(QWidget* parent) : widget_(new TGripWidget(parent)) {
    // The grip keeps a colour of its own rather than taking the canvas colour of its parent.
    SetBackground(widget_, clBtnFace);
    widget_->resize(7, 7);
    // Siblings made earlier, such as the surface, would otherwise not be guaranteed to lie below
    // the grip. A child added to a visible parent also stays hidden until it is shown.
    widget_->raise();
    widget_->show();
  }
  ~TQtSplitGrip() override { delete widget_.data(); }

  void Attach(TSplitBar* bar) override {
    if (widget_) widget_->Bar = bar;
  }
  TRect Bounds() const override {
    if (!widget_) return TRect{};
    const QRect g = widget_->geometry();
    // The right and bottom edges are exclusive: left 10 and width 7 give Right 17, where
    // QRect::right() would say 16.
    return TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  }
  void SetBounds(int left, int top, int width, int height) override {
    // A drag may ask for a negative size; it is cut to 0, and paintEvent skips a grip without
    // area.
    if (widget_) widget_->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
  }
  TPoint ScrollOffset() const override {
    QWidget* parent = widget_ ? widget_->parentWidget() : nullptr;
    auto* area = parent ? qobject_cast<QScrollArea*>(parent->parentWidget()) : nullptr;
    // Only a grip placed directly on a scroll area's viewport gets an offset. One that sits on the
    // frame, as CreateGrip makes it, gets (0, 0).
    if (!area || area->viewport() != parent) return TPoint{};
    const QScrollBar* h = area->horizontalScrollBar();
    const QScrollBar* v = area->verticalScrollBar();
    return TPoint{h->isVisible() ? h->value() : 0, v->isVisible() ? v->value() : 0};
  }
  void SetCursor(TCursor cursor) override {
    if (widget_) widget_->setCursor(ToQtCursor(cursor));
  }
  TColor Color() const override {
    if (!widget_) return clBtnFace;
    const QColor c = widget_->palette().color(QPalette::Window);
    // Yields the resolved red, green and blue, so a system colour set earlier does not come back
    // as its constant.
    return RGB(c.red(), c.green(), c.blue());
  }
  // Without a parent the widget is no longer destroyed along with the frame; the destructor of
  // this object still deletes it. Bar keeps its value.
  void Detach() override {
    if (!widget_) return;
    widget_->hide();
    widget_->setParent(nullptr);
  }

 private:
  QPointer<TGripWidget> widget_;
};

// The surface: paints the display buffer and hands the mouse to the canvas.
class TSurfaceWidget : public QWidget {
 public:
  explicit TSurfaceWidget(QWidget* parent) : QWidget(parent) {
    // Moves are wanted without a pressed button too, so the canvas can follow the pointer as it
    // hovers.
    setMouseTracking(true);
    // Tells Qt not to erase the background before paintEvent, which saves a fill and avoids
    // flicker as the display is copied over.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  TGlintscribe* Canvas = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override {
    try {
      if (!Canvas) return;
      const TBitmap& display = Canvas->Display();
      if (display.Width() <= 0 || display.Height() <= 0) return;
      // Copies just the exposed part that the display covers. With a 100 x 80 display and an
      // exposed 20 x 20 area at (90, 70), only 10 x 10 pixels are drawn.
      const QRect area = event->rect().intersected(QRect(0, 0, display.Width(), display.Height()));
      QPainter painter(this);
      painter.drawImage(area.topLeft(), SharedImage(display), area);
    } catch (...) {
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    try {
      const auto button = ToMouseButton(event->button());
      const QPoint p = event->position().toPoint();
      // A button without a counterpart in the canvas's own set yields an empty value and is
      // ignored.
      if (Canvas && button) Canvas->SurfaceMouseDown(*button, ToShiftState(*event), p.x(), p.y());
    } catch (...) {
    }
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    try {
      const QPoint p = event->position().toPoint();
      if (Canvas) Canvas->SurfaceMouseMove(ToShiftState(*event), p.x(), p.y());
    } catch (...) {
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    try {
      const auto button = ToMouseButton(event->button());
      const QPoint p = event->position().toPoint();
      if (Canvas && button) Canvas->SurfaceMouseUp(*button, ToShiftState(*event), p.x(), p.y());
    } catch (...) {
    }
  }
};

// The surface is a child of the frame, which is built on the scroll box. All three are held by
// guarded pointers, because the owner may destroy them before this view goes.
class TQtCanvasView : public TCanvasView {
 public:
  explicit TQtCanvasView(QWidget* owner) : scrollBox_(new QScrollArea(owner)) {
    scrollBox_->horizontalScrollBar()->setTracking(true);
    scrollBox_->verticalScrollBar()->setTracking(true);
    frame_ = CreateEmbeddedForm(scrollBox_);
    surface_ = new TSurfaceWidget(frame_);
    surface_->resize(100, 100);
    surface_->setCursor(Qt::CrossCursor);
    frame_->show();
    surface_->show();
  }
  ~TQtCanvasView() override {
    // The surface forgets the canvas first, so events sent while the windows are hidden and
    // deleted no longer reach it.
    if (surface_) surface_->Canvas = nullptr;
    if (scrollBox_) {
      scrollBox_->hide();
      delete scrollBox_.data();
    }
  }

  void Attach(TGlintscribe* canvas) override {
    if (surface_) surface_->Canvas = canvas;
  }
  // The grip becomes a sibling of the surface on the frame, which lets it lie in front.
  std::unique_ptr<TSplitGrip> CreateGrip() override { return std::make_unique<TQtSplitGrip>(frame_); }
  TColor Color() const override { return color_; }
  void SetColor(TColor colour) override {
    // Kept as given, so Color() returns a system colour constant unresolved. Existing grips keep
    // the palette they set themselves.
    color_ = colour;
    SetBackground(surface_, colour);
    SetBackground(frame_, colour);
    if (scrollBox_) SetBackground(scrollBox_->viewport(), colour);
  }
  TPoint ScrollPosition() const override {
    if (!scrollBox_) return TPoint{};
    const QScrollBar* h = scrollBox_->horizontalScrollBar();
    const QScrollBar* v = scrollBox_->verticalScrollBar();
    return TPoint{h->isVisible() ? h->value() : 0, v->isVisible() ? v->value() : 0};
  }
  void SetFrameSize(int width, int height) override {
    if (frame_) frame_->resize(width, height);
  }
  void SetSurfaceSize(int width, int height) override {
    if (surface_) surface_->resize(width, height);
  }
  void SetSurfaceCursor(TCursor cursor) override {
    if (surface_) surface_->setCursor(ToQtCursor(cursor));
  }
  void Paint(const TRect& area) override {
    // Only schedules a repaint: paintEvent runs later from the event loop, and Qt may merge
    // several requests. It shows what the display holds by then, not what it held at this call.
    if (surface_) surface_->update(QRect(area.Left, area.Top, area.Width(), area.Height()));
  }

  QScrollArea* ScrollBox() const { return scrollBox_; }
  QWidget* Surface() const { return surface_; }

 private:
  QPointer<QScrollArea> scrollBox_;
  QPointer<QWidget> frame_;
  QPointer<TSurfaceWidget> surface_;
  TColor color_ = clBtnFace;
};
}  // namespace

std::unique_ptr<TGlintscribe> CreateCanvasWidget(QWidget* owner) {
  // Must come before the view is built, as Qt aborts the program when a widget is created without
  // a QApplication.
  RequireWidgetApplication();
  return std::make_unique<TGlintscribe>(std::make_unique<TQtCanvasView>(owner));
}

QScrollArea* CanvasScrollBox(TGlintscribe& canvas) {
  // The cast fails for a view of another kind, hence the null result. Null also comes back once
  // the owner has destroyed the scroll box. The caller borrows the pointer and must not delete it.
  auto* view = dynamic_cast<TQtCanvasView*>(&canvas.View());
  return view ? view->ScrollBox() : nullptr;
}

QWidget* CanvasSurface(TGlintscribe& canvas) {
  auto* view = dynamic_cast<TQtCanvasView*>(&canvas.View());
  return view ? view->Surface() : nullptr;
}
