// The eye dropper over the screen seam.
#include "shell/EyeDropper.h"

#include <exception>

#include "platform/Screen.h"

// The reading goes into a local first, so lastColor_ changes only when the screen call reports
// success; after an exception it still holds the earlier colour.
TColor TEyeDropper::PixelAt(int x, int y) {
  try {
    TColor colour = lastColor_;
    if (Screen().PixelAt(TPoint{x, y}, colour)) lastColor_ = colour;
  } catch (const std::exception&) {
  }
  return lastColor_;
}

TColor TEyeDropper::ColorUnderCursor() {
  try {
    TPoint position;
    if (Screen().CursorPos(position)) return PixelAt(position.X, position.Y);
  } catch (const std::exception&) {
  }
  return lastColor_;
}
