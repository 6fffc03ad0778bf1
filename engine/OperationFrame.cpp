// The tail of every picture operation: size notification, recompose, change event.
#include "engine/OperationFrame.h"

void RunTail(TGlintscribe& canvas, TTail tail) {
  if (tail == TTail::tNone) return;
  try {
    if (tail == TTail::tSizeAndCompose) canvas.SizeChanged();
    canvas.Compose();
    canvas.DoChange();
  } catch (...) {
  }
}
