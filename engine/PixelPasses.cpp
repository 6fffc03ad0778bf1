// The whole-picture pixel passes: shade through a per-row table of the 256 channel values,
// distort with one draw per pixel, and the stretched or centred redraw of a resize.
#include "engine/PixelPasses.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/Canvas.h"

namespace {
// Changes the pixels of a 24-bit bitmap in place, or draws one bitmap into another. Shading and
// distortion walk the bytes of each scan line, three per pixel, and limit every result to one
// byte. Stretching and centring leave the drawing to the destination's canvas, and adopting swaps
// two bitmaps after matching their settings.
constexpr int kWidestShadedRow = 65536;
// Leaves 255 of headroom, so a channel value plus its change still fits 32 bits.
constexpr double kLargestChange = std::numeric_limits<int32_t>::max() - 255.0;

uint8_t ClampChannel(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

// The shaded value of every channel value for one row factor; false when out of range.
bool ShadeTable(double factor, std::array<uint8_t, 256>& table) {
  // Value 255 has the largest change, so this one test covers the whole table. The negated
  // comparison also refuses a NaN factor.
  if (!(std::fabs(255.0 * factor) <= kLargestChange)) return false;
  for (int v = 0; v < 256; ++v) {
    const int64_t change = static_cast<int64_t>(std::nearbyint(v * factor));
    table[static_cast<size_t>(v)] = ClampChannel(v + change);
  }
  return true;
}
}  // namespace

bool ShadeBitmap(TBitmap& bitmap, int percent) {
  const int height = bitmap.Height();
  if (bitmap.Width() > kWidestShadedRow) return false;
  const size_t rowBytes = static_cast<size_t>(bitmap.Width()) * 3;
  const double divisor = static_cast<double>(height) * 100.0;
  std::array<uint8_t, 256> table;
  for (int r = 0; r < height; ++r) {
    // With height 4 and percent 50 the factors are 0.125, 0.25, 0.375 and 0.5. Value 100 becomes
    // 112 in the top row (12.5 rounds to 12) and 150 in the bottom row.
    if (!ShadeTable(static_cast<double>(r + 1) * percent / divisor, table)) return false;
    uint8_t* row = bitmap.ScanLine(r);
    for (size_t i = 0; i < rowBytes; ++i) row[i] = table[row[i]];
  }
  return true;
}

void DistortBitmap(TBitmap& bitmap, int amount, std::mt19937& random) {
  if (amount <= 0) return;
  std::uniform_int_distribution<int64_t> draw(0, 2 * static_cast<int64_t>(amount) - 1);
  const int width = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* pixel = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x, pixel += 3) {
      // An amount of 10 draws 0..19, so n runs from 10 down to -9. Sharing n among the channels
      // changes brightness rather than hue, except where a channel hits a limit.
      const int64_t n = amount - draw(random);
      pixel[0] = ClampChannel(pixel[0] + n);
      pixel[1] = ClampChannel(pixel[1] + n);
      pixel[2] = ClampChannel(pixel[2] + n);
    }
  }
}

void StretchInto(const TBitmap& source, TBitmap& dest) {
  dest.Canvas().StretchDraw(Rect(0, 0, dest.Width(), dest.Height()), source);
}

void CentreInto(const TBitmap& source, TBitmap& dest) {
  // A source 100 wide on a dest 60 wide gives -20, which cuts 20 pixels from each side.
  const int left = static_cast<int>((static_cast<int64_t>(dest.Width()) - source.Width()) / 2);
  const int top = static_cast<int>((static_cast<int64_t>(dest.Height()) - source.Height()) / 2);
  dest.Canvas().Draw(left, top, source);
}

void AdoptPixels(TBitmap& picture, TBitmap& source) noexcept {
  // These settings go onto source before the swap, because the swap hands them to the picture
  // together with the pixels.
  source.SetPixelFormat(TPixelFormat::pf24bit);
  source.SetTransparent(picture.Transparent());
  source.SetTransparentColor(picture.TransparentColor());
  source.SetTransparentMode(picture.TransparentMode());
  picture.Swap(source);
}
