// The palette pass of the GIF writer.
#include "formats/GifQuantiser.h"

#include <array>
#include <cstring>
#include <string>

#include "formats/GifUtilities.h"
#include "platform/Bitmap.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kMaxEntries = 255;
// Six levels a channel give at most 216 colours besides white, so this step always fits.
constexpr int kLastStep = 43;

// The quantised colours of one pass and their entries: open addressing, at most 255 of them.
class TPassTable {
 public:
  TPassTable() { keys_.fill(kFree); }
  // The entry of key, or -1.
  int Find(uint32_t key) const {
    for (uint32_t slot = Hash(key);; slot = (slot + 1) & kMask) {
      if (keys_[slot] == key) return entries_[slot];
      if (keys_[slot] == kFree) return -1;
    }
  }
  void Add(uint32_t key, int entry) {
    uint32_t slot = Hash(key);
    while (keys_[slot] != kFree) slot = (slot + 1) & kMask;
    keys_[slot] = key;
    entries_[slot] = static_cast<uint8_t>(entry);
  }

 private:
  static constexpr uint32_t kFree = 0xFFFFFFFFu;
  static constexpr uint32_t kMask = 1023;
  static uint32_t Hash(uint32_t key) { return (key * 2654435761u) >> 22; }
  std::array<uint32_t, 1024> keys_;
  std::array<uint8_t, 1024> entries_{};
};

uint32_t QuantiseKey(uint32_t key, const std::array<uint8_t, 256>& level) {
  if (key == kWhite) return key;
  return level[key & 0xFF] | (level[(key >> 8) & 0xFF] << 8) | (level[key >> 16] << 16);
}

std::array<uint8_t, 256> LevelsFor(int step) {
  std::array<uint8_t, 256> level{};
  for (int c = 0; c < 256; ++c) level[c] = static_cast<uint8_t>(c / step * step);
  return level;
}
}  // namespace

void TGifQuantiser::CollectDistinctColours(const TBitmap& bitmap) {
  std::vector<uint64_t> seen(size_t{1} << 18);
  distinct_.clear();
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* pixel = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x, pixel += 3) {
      const uint32_t key = Key(pixel);
      uint64_t& word = seen[key >> 6];
      const uint64_t bit = uint64_t{1} << (key & 63);
      if (word & bit) continue;
      word |= bit;
      distinct_.push_back(key);
    }
  }
}

bool TGifQuantiser::TryStep(int step, TGifPalette& palette, std::vector<uint8_t>& indices) const {
  const auto level = LevelsFor(step);
  TPassTable table;
  table.Add(kWhite, 0);
  int count = 1;
  for (size_t i = 0; i < distinct_.size(); ++i) {
    const uint32_t colour = step >= 2 ? QuantiseKey(distinct_[i], level) : distinct_[i];
    int entry = table.Find(colour);
    if (entry < 0) {
      if (count == kMaxEntries) return false;
      palette.Colors[count] = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                               static_cast<uint8_t>(colour >> 16)};
      table.Add(colour, count);
      entry = count++;
    }
    indices[i] = static_cast<uint8_t>(entry);
  }
  palette.Count = count;
  return true;
}

void TGifQuantiser::Build(const TBitmap& bitmap, TGifPalette& palette) {
  palette = TGifPalette{};
  palette.Colors[0] = {0xFF, 0xFF, 0xFF};
  palette.Count = 1;
  CollectDistinctColours(bitmap);
  std::vector<uint8_t> indices(distinct_.size());
  step_ = 1;
  while (!TryStep(step_, palette, indices) && step_ < kLastStep) ++step_;
  index_ = std::make_unique_for_overwrite<uint8_t[]>(size_t{1} << 24);
  for (size_t i = 0; i < distinct_.size(); ++i) index_[distinct_[i]] = indices[i];
}

bool BuildGifPalette(TBitmap* bitmap, TGifPalette& palette, std::string& error) {
  error = "Unexpected error";
  if (!IsValidBitmap24(bitmap)) return false;
  error = "Out of memory";
  try {
    TGifQuantiser quantiser;
    quantiser.Build(*bitmap, palette);
    if (quantiser.Step() >= 2) {
      const auto level = LevelsFor(quantiser.Step());
      for (int y = 0; y < bitmap->Height(); ++y) {
        uint8_t* pixel = bitmap->ScanLine(y);
        for (int x = 0; x < bitmap->Width(); ++x, pixel += 3) {
          if (TGifQuantiser::Key(pixel) == kWhite) continue;
          for (int c = 0; c < 3; ++c) pixel[c] = level[pixel[c]];
        }
      }
    }
    SwapGifPaletteRB(palette);
  } catch (...) {
    return false;
  }
  error.clear();
  return true;
}
