// The Qt shape of each cursor, and the program-wide hourglass.
#include "platform/Cursors.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/QtBridge.h"

// Translates cursors to Qt shapes, with the arrow for crDefault and unlisted values, and ties the
// hourglass to the lifetime of a TBusyCursor.
Qt::CursorShape ToQtCursor(TCursor cursor) {
  switch (cursor) {
    case TCursor::crCross:
      return Qt::CrossCursor;
    case TCursor::crHourGlass:
      return Qt::WaitCursor;
    case TCursor::crSizeNS:
      return Qt::SizeVerCursor;
    case TCursor::crSizeWE:
      return Qt::SizeHorCursor;
    case TCursor::crSizeNWSE:
      return Qt::SizeFDiagCursor;
    case TCursor::crHandPoint:
      return Qt::PointingHandCursor;
    case TCursor::crDefault:
      break;
  }
  return Qt::ArrowCursor;
}

TBusyCursor::TBusyCursor() {
  if (!GuiApplicationRunning()) return;
  // Qt stacks override cursors, so nested objects each push one and the destructor pops only what
  // its own constructor pushed.
  QGuiApplication::setOverrideCursor(QCursor(ToQtCursor(TCursor::crHourGlass)));
  shown_ = true;
}

TBusyCursor::~TBusyCursor() {
  if (shown_) QGuiApplication::restoreOverrideCursor();
}
