// The pixel budget: the largest picture any reader or operation may allocate.
#pragma once

#include <cstdint>

constexpr int64_t kMaxBitmapSide = 65535;
// The fuzzing build sets a smaller count of its own, so that no input of a legal size can
// outlast its time limit per input.
#ifdef GLINTSCRIBE_MAX_BITMAP_PIXELS
constexpr int64_t kMaxBitmapPixels = GLINTSCRIBE_MAX_BITMAP_PIXELS;
#else
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 28;
#endif

// True when a width x height picture fits the budget (0 x anything does).
constexpr bool WithinPixelBudget(int64_t width, int64_t height) {
  return width >= 0 && height >= 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
         width * height <= kMaxBitmapPixels;
}
