// The default text drawing of the TextBrush renderer: the canvas's own text calls.
#include "engine/TextEngine.h"

TTextEngine& CanvasTextEngine() {
  static TTextEngine engine;
  return engine;
}
