// Prepares a picture for a transparent GIF.
#include "formats/gif/GifTransparency.h"

#include <algorithm>
#include <cstring>

#include "formats/BitmapEnhanced.h"
#include "formats/gif/GifUtilities.h"
#include "platform/ErrorTexts.h"

namespace {
// Recolours a strip in place, frame by frame: PrepareGifTransparency brings the bitmap to 24 bits,
// cuts its width into equal column ranges and hands each one to MakeKeyTransparent.
constexpr uint8_t kWhite[3] = {0xFF, 0xFF, 0xFF};
constexpr uint8_t kNearWhite[3] = {0xFE, 0xFE, 0xFE};

void MakeKeyTransparent(TBitmap& bitmap, int left, int right) {
  uint8_t key[3];
  std::memcpy(key, bitmap.ScanLine(0) + 3 * left, 3);
  // With a white key, the frame's white pixels are already the transparent ones.
  if (std::memcmp(key, kWhite, 3) == 0) return;
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* pixel = bitmap.ScanLine(y) + 3 * left;
    for (int x = left; x < right; ++x, pixel += 3) {
      // The else matters: a key pixel just turned white must not be taken for an original white
      // and moved to near-white.
      if (std::memcmp(pixel, key, 3) == 0) {
        std::memcpy(pixel, kWhite, 3);
      } else if (std::memcmp(pixel, kWhite, 3) == 0) {
        std::memcpy(pixel, kNearWhite, 3);
      }
    }
  }
}
}  // namespace

int GifFrameCount(const TBitmap& bitmap) {
  const auto* enhanced = dynamic_cast<const tbitmapenhanced*>(&bitmap);
  if (!enhanced) return 1;
  return std::clamp(enhanced->Animation.FrameCount, 1, std::max(bitmap.Width(), 1));
}

bool PrepareGifTransparency(TBitmap* bitmap, std::string& error) {
  error = ErrorText::Unexpected;
  if (!IsValidBitmap24(bitmap)) return false;
  error = ErrorText::OutOfMemory;
  try {
    const int frames = GifFrameCount(*bitmap);
    // The division rounds down: a width of 10 with 3 frames gives 3 columns each and leaves column
    // 9 unchanged.
    const int frameWidth = std::max(bitmap->Width() / frames, 1);
    for (int f = 0; f < frames; ++f) MakeKeyTransparent(*bitmap, f * frameWidth, (f + 1) * frameWidth);
  } catch (...) {
    return false;
  }
  error.clear();
  return true;
}
