// The content of the large pictures that the operation and format benchmarks work on: every
// byte from a multiplicative hash of its offset, so that no pass can take a shortcut.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Bitmap.h"

inline void PaintNoise(TBitmap& picture, int width, int height) {
  picture.SetSize(width, height);
  const size_t bytes = static_cast<size_t>(picture.RowBytes()) * picture.Height();
  for (size_t i = 0; i < bytes; ++i) picture.Bits()[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
}

// One noise picture of the given size, painted on first use and kept for the whole run.
template <int Width, int Height>
TBitmap& SharedNoisePicture() {
  static TBitmap picture;
  static const bool painted = (PaintNoise(picture, Width, Height), true);
  (void)painted;
  return picture;
}
