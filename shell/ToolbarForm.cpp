// The toolbar's form on Qt.
#include "shell/ToolbarForm.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "platform/Bitmap.h"
#include "platform/QtMouse.h"
#include "shell/Toolbars.h"

namespace {
QPoint Position(const QMouseEvent* event) { return event->position().toPoint(); }
}  // namespace

// Only a reference to the toolbar is kept, so the toolbar has to outlive this form.
TToolbarForm::TToolbarForm(TToolbars& toolbar) : QWidget(nullptr, Qt::FramelessWindowHint), toolbar_(toolbar) {
  // Without tracking, Qt reports moves only while a button is held, and the toolbar would not see
  // plain hovering.
  setMouseTracking(true);
  resize(100, 1);
}

void TToolbarForm::paintEvent(QPaintEvent*) {
  try {
    const TBitmap& buffer = toolbar_.Buffer();
    // The image wraps the buffer's own memory without copying it, so it must not outlive this
    // paint. The row length is passed because rows may be padded.
    const QImage shared(buffer.Bits(), buffer.Width(), buffer.Height(), buffer.RowBytes(), QImage::Format_BGR888);
    QPainter painter(this);
    // The offset moves the picture vertically: a BufferTop of -20 hides its first 20 rows.
    painter.drawImage(0, toolbar_.BufferTop(), shared);
  } catch (...) {
  }
}

void TToolbarForm::resizeEvent(QResizeEvent*) {
  try {
    toolbar_.FormResize();
  } catch (...) {
  }
}

void TToolbarForm::mousePressEvent(QMouseEvent* event) {
  try {
    // Buttons that have no counterpart in the toolbar's own type are dropped, here and on release.
    if (const auto button = ToMouseButton(event->button()))
      toolbar_.FormMouseDown(*button, Position(event).x(), Position(event).y());
  } catch (...) {
  }
}

void TToolbarForm::mouseMoveEvent(QMouseEvent* event) {
  try {
    toolbar_.FormMouseMove(Position(event).x(), Position(event).y());
  } catch (...) {
  }
}

void TToolbarForm::mouseReleaseEvent(QMouseEvent* event) {
  try {
    if (const auto button = ToMouseButton(event->button())) toolbar_.FormMouseUp(*button);
  } catch (...) {
  }
}

void TToolbarForm::leaveEvent(QEvent*) {
  try {
    // No moves arrive once the pointer is outside, so the toolbar learns of its leaving only here.
    toolbar_.FormMouseLeave();
  } catch (...) {
  }
}
