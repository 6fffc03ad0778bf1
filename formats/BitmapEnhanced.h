// The picture type of the GIF codec: a 24-bit bitmap with a record of animation settings.
// Frames of an animation lie side by side in the bitmap, each FrameCount-th of its width.
#pragma once

#include <cstdint>

#include "platform/Bitmap.h"

struct tanimationinformation {
  // Writer: make each frame's top-left colour transparent. Reader: the image used a transparent colour.
  bool Transparent = false;
  int32_t Delay = 0;  // milliseconds each frame is shown
  int32_t FrameCount = 1;
  int32_t FrameWidth = 0;   // set by the reader
  int32_t FrameHeight = 0;  // set by the reader
};

void InitAnimationInformation(tanimationinformation& animation);

class tbitmapenhanced : public TBitmap {
 public:
  tanimationinformation Animation;
};
