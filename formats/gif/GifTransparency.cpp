// Prepares a picture for a transparent GIF.
#include "formats/gif/GifTransparency.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "formats/BitmapEnhanced.h"
#include "formats/gif/GifUtilities.h"
#include "platform/ErrorTexts.h"

namespace {
// Recolours a strip of frames row by row so that white stands for transparency alone. The
// constructor copies each frame's key out of the first row, Row applies the keys to a buffered
// row, and PrepareGifTransparency writes the result back over the picture. The keys have to be
// copies, because writing back row 0 overwrites the pixels they came from.
constexpr uint8_t kWhite[3] = {0xFF, 0xFF, 0xFF};
constexpr uint8_t kNearWhite[3] = {0xFE, 0xFE, 0xFE};
}  // namespace

int GifFrameCount(const tanimationinformation* animation, int width) {
  if (!animation) return 1;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // forbids. Width 10 with FrameCount 50 gives 10 frames of one column.
  return std::clamp(animation->FrameCount, 1, std::max(width, 1));
}

int GifFrameCount(const TBitmap& bitmap) {
  const auto* enhanced = dynamic_cast<const tbitmapenhanced*>(&bitmap);
  return GifFrameCount(enhanced ? &enhanced->Animation : nullptr, bitmap.Width());
}

TGifTransparentRows::TGifTransparentRows(const TBitmap& bitmap, int frames)
    : bitmap_(bitmap),
      frameWidth_(std::max(bitmap.Width() / frames, 1)),
      keys_(frames),
      row_(3 * static_cast<size_t>(bitmap.Width())) {
  // Width 10 in 3 frames gives frames of 3 columns with keys at bytes 0, 9 and 18; column 9
  // belongs to no frame and Row leaves it unchanged.
  for (int f = 0; f < frames; ++f) std::memcpy(keys_[f].data(), bitmap.ScanLine(0) + 3 * f * frameWidth_, 3);
}

// In each frame whose key is not white already, the key becomes white and white near-white.
const uint8_t* TGifTransparentRows::Row(int y) {
  std::memcpy(row_.data(), bitmap_.ScanLine(y), row_.size());
  for (size_t f = 0; f < keys_.size(); ++f) {
    const uint8_t* key = keys_[f].data();
    if (std::memcmp(key, kWhite, 3) == 0) continue;
    uint8_t* pixel = row_.data() + 3 * f * frameWidth_;
    for (int x = 0; x < frameWidth_; ++x, pixel += 3) {
      // The else keeps a key pixel that has just become white from turning near-white.
      if (std::memcmp(pixel, key, 3) == 0) {
        std::memcpy(pixel, kWhite, 3);
      } else if (std::memcmp(pixel, kWhite, 3) == 0) {
        std::memcpy(pixel, kNearWhite, 3);
      }
    }
  }
  return row_.data();
}

bool PrepareGifTransparency(TBitmap* bitmap, std::string& error) {
  error = ErrorText::Unexpected;
  if (!IsValidBitmap24(bitmap)) return false;
  error = ErrorText::OutOfMemory;
  try {
    TGifTransparentRows rows(*bitmap, GifFrameCount(*bitmap));
    for (int y = 0; y < bitmap->Height(); ++y) {
      const uint8_t* row = rows.Row(y);
      std::memcpy(bitmap->ScanLine(y), row, 3 * static_cast<size_t>(bitmap->Width()));
    }
  } catch (const std::exception&) {
    return false;
  }
  error.clear();
  return true;
}
