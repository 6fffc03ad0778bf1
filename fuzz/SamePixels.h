// The pixel comparison that the round-trip checks of the fuzz harnesses share.
#pragma once

#include <cstring>

#include "platform/Bitmap.h"

inline bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), 3 * static_cast<size_t>(a.Width())) != 0) return false;
  }
  return true;
}
