// The palette pass of the GIF writer.
#include "formats/GifQuantiser.h"

#include <cstring>

#include "formats/GifUtilities.h"
#include "platform/Bitmap.h"

namespace {
// Reduces a picture to at most 255 colours and maps its pixels to palette indices. Build lists the
// distinct colours once, tries them unchanged, then tries coarser steps until one fits. step_
// records the outcome, and MapPixels uses it to choose between the hash table of exact colours and
// the table of cells, so Build must run first. BuildGifPalette runs Build and then rounds the
// bitmap's own pixels to match the palette.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kMaxEntries = 255;
// Entries run from 0 to 254, which leaves 255 free to mark an empty cell; a larger kMaxEntries
// would collide with it.
constexpr uint8_t kNoEntry = 0xFF;
// Six levels a channel give at most 216 colours besides white, so this step always fits.
constexpr int kLastStep = 43;
constexpr uint32_t kExactSlots = 1024;
// Keys have 24 bits, so no colour can equal this value; it also serves as a "no previous pixel"
// start.
constexpr uint32_t kFreeSlot = 0xFFFFFFFFu;

uint32_t KeyOf(const uint8_t* pixel) { return pixel[0] | (pixel[1] << 8) | (pixel[2] << 16); }
// The shift keeps the top 10 bits, a slot from 0 to 1023, so it must change together with
// kExactSlots.
uint32_t ExactSlot(uint32_t colour) { return (colour * 2654435761u) >> 22; }

void SetEntry(TGifPalette& palette, int entry, uint32_t colour) {
  palette.Colors[entry] = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                           static_cast<uint8_t>(colour >> 16)};
}
}  // namespace

void TGifQuantiser::CollectDistinctColours(const TBitmap& bitmap) {
  std::vector<uint64_t> seen(size_t{1} << 18);
  distinct_ = std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(bitmap.Width()) * bitmap.Height());
  size_t count = 0;
  uint32_t previous = kFreeSlot;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* pixel = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x, pixel += 3) {
      const uint32_t key = KeyOf(pixel);
      if (key == previous) continue;
      previous = key;
      uint64_t& word = seen[key >> 6];
      const uint64_t bit = uint64_t{1} << (key & 63);
      // Stored before the test: a repeated colour leaves count alone, so the next store overwrites
      // it. count never exceeds the number of pixels already visited, so one element per pixel is
      // enough.
      distinct_[count] = key;
      count += (word & bit) == 0;
      word |= bit;
    }
  }
  distinctCount_ = count;
}

bool TGifQuantiser::TryExactColours(TGifPalette& palette) {
  exactColours_.assign(kExactSlots, kFreeSlot);
  exactEntries_.assign(kExactSlots, 0);
  int count = 1;
  for (const uint32_t colour : Distinct()) {
    int entry = 0;
    if (colour != kWhite) {
      if (count == kMaxEntries) return false;
      entry = count++;
      SetEntry(palette, entry, colour);
    }
    uint32_t slot = ExactSlot(colour);
    while (exactColours_[slot] != kFreeSlot) slot = (slot + 1) % kExactSlots;
    exactColours_[slot] = colour;
    exactEntries_[slot] = static_cast<uint8_t>(entry);
  }
  palette.Count = count;
  return true;
}

// Gives each channel level its share of a mixed-radix cell number. Step 43 has base 6, so blue
// counts 1, green 6 and red 36 per level, and the largest sum is 5 + 30 + 180 = 215, just below
// the 216 cells.
TGifQuantiser::TCellDigits TGifQuantiser::DigitsFor(int step) {
  TCellDigits digits;
  const uint32_t base = 255 / step + 1;
  for (int c = 0; c < 256; ++c) {
    const uint32_t level = static_cast<uint32_t>(c / step);
    digits.blue[c] = level;
    digits.green[c] = level * base;
    digits.red[c] = level * base * base;
  }
  digits.cells = base * base * base;
  return digits;
}

bool TGifQuantiser::TryStep(int step, TGifPalette& palette) {
  digits_ = DigitsFor(step);
  cellEntries_.assign(digits_.cells, kNoEntry);
  int count = 1;
  for (const uint32_t colour : Distinct()) {
    if (colour == kWhite) continue;
    uint8_t& entry = cellEntries_[CellOf(colour)];
    // An earlier colour has already claimed this cell; with step 10, the channel values 30 to 39
    // all share level 3.
    if (entry != kNoEntry) continue;
    if (count == kMaxEntries) return false;
    const uint32_t r = (colour >> 16) / step * step, g = ((colour >> 8) & 0xFF) / step * step;
    const uint32_t b = (colour & 0xFF) / step * step;
    SetEntry(palette, count, b | (g << 8) | (r << 16));
    entry = static_cast<uint8_t>(count++);
  }
  palette.Count = count;
  return true;
}

void TGifQuantiser::Build(const TBitmap& bitmap, TGifPalette& palette) {
  palette = TGifPalette{};
  SetEntry(palette, 0, kWhite);
  palette.Count = 1;
  CollectDistinctColours(bitmap);
  step_ = 1;
  if (TryExactColours(palette)) return;
  // From here step_ is at least 2, so MapPixels no longer looks into the emptied exact table.
  exactColours_.clear();
  while (!TryStep(++step_, palette) && step_ < kLastStep) {
  }
}

// At most 255 of the 1024 slots are filled, so the probe always meets the colour or a free slot.
uint8_t TGifQuantiser::ExactIndexOf(uint32_t colour) const {
  for (uint32_t slot = ExactSlot(colour);; slot = (slot + 1) % kExactSlots) {
    if (exactColours_[slot] == colour) return exactEntries_[slot];
    if (exactColours_[slot] == kFreeSlot) return 0;
  }
}

void TGifQuantiser::MapPixels(const uint8_t* pixels, int count, uint8_t* indices) const {
  if (step_ >= 2) {
    for (int x = 0; x < count; ++x, pixels += 3) {
      const uint32_t colour = KeyOf(pixels);
      // Pixels give the same index before and after rounding: at step 10, both 37 and its rounded
      // value 30 have level 3. White needs its own test because its cell may belong to another
      // colour.
      indices[x] = colour == kWhite ? 0 : cellEntries_[CellOf(colour)];
    }
    return;
  }
  uint32_t previous = kFreeSlot;
  uint8_t index = 0;
  for (int x = 0; x < count; ++x, pixels += 3) {
    const uint32_t colour = KeyOf(pixels);
    if (colour != previous) {
      previous = colour;
      index = ExactIndexOf(colour);
    }
    indices[x] = index;
  }
}

bool BuildGifPalette(TBitmap* bitmap, TGifPalette& palette, std::string& error) {
  error = "Unexpected error";
  if (!IsValidBitmap24(bitmap)) return false;
  error = "Out of memory";
  try {
    TGifQuantiser quantiser;
    quantiser.Build(*bitmap, palette);
    const int step = quantiser.Step();
    if (step >= 2) {
      for (int y = 0; y < bitmap->Height(); ++y) {
        uint8_t* pixel = bitmap->ScanLine(y);
        for (int x = 0; x < bitmap->Width(); ++x, pixel += 3) {
          // White keeps its exact value to match entry 0; step 2 would otherwise turn 255 into
          // 254.
          if (KeyOf(pixel) == kWhite) continue;
          for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(pixel[c] / step * step);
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
