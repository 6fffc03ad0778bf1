// TEyeDropper: reads the colour of one pixel of the screen, for the colour pair picker's
// screen-colour drag.
#pragma once

#include "platform/Types.h"

class TEyeDropper : public TObject {
 public:
  // The colour of the screen pixel at a desktop position. Where the screen cannot be read
  // there, the colour read last (black before the first reading).
  TColor PixelAt(int x, int y);
  // The colour of the pixel under the mouse pointer; the colour read last when the
  // pointer's position is not known.
  TColor ColorUnderCursor();

 private:
  TColor lastColor_ = clBlack;
};
