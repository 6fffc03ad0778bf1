// The Qt shape of each cursor.
#include "platform/Cursors.h"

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
    case TCursor::crDefault:
      break;
  }
  return Qt::ArrowCursor;
}
