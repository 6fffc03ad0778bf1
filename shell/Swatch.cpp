// The colour swatch of the colour pair picker.
#include "shell/Swatch.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFrame>

#include "platform/QtBridge.h"
#include "platform/SystemColors.h"

namespace {
// Rounds Qt's fractional position to the nearest pixel: (10.6, 3.2) becomes (11, 3).
QPoint EventPoint(const QMouseEvent* event) { return event->position().toPoint(); }
}  // namespace

TSwatch::TSwatch(QWidget* parent, int tag) : QWidget(parent), tag_(tag) {}

void TSwatch::SetColor(TColor colour) {
  if (colour == color_) return;
  color_ = colour;
  update();
}

void TSwatch::paintEvent(QPaintEvent*) {
  try {
    QPainter painter(this);
    // The colour may be a system colour, as the initial clBtnFace is, so it is resolved to plain
    // RGB before Qt gets it.
    painter.fillRect(rect(), ToQColor(ColorToRGB(color_)));
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = 1;
    frame.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
  } catch (...) {
  }
}

void TSwatch::mousePressEvent(QMouseEvent* event) {
  try {
    // Set ahead of the handler, so a throwing handler cannot lose the press.
    if (event->button() == Qt::LeftButton) leftPressed_ = true;
    if (OnMouseDown) OnMouseDown(this, event->button());
  } catch (...) {
  }
}

void TSwatch::mouseMoveEvent(QMouseEvent* event) {
  try {
    if (OnMouseMove) OnMouseMove(this, EventPoint(event).x(), EventPoint(event).y());
  } catch (...) {
  }
}

void TSwatch::mouseReleaseEvent(QMouseEvent* event) {
  try {
    const QPoint at = EventPoint(event);
    // On a swatch 25 wide a release at x = 25 still clicks, at x = 26 it does not.
    const bool click = event->button() == Qt::LeftButton && leftPressed_ &&
                       InsideControl(at.x(), at.y(), width(), height());
    if (event->button() == Qt::LeftButton) leftPressed_ = false;
    // The click runs before the release report because the palette commits, on release, the colour
    // chosen in the click's dialog.
    if (click && OnClick) OnClick(this);
    if (OnMouseUp) OnMouseUp(this);
  } catch (...) {
  }
}
