// The palette pass of the GIF writer.
#include "formats/gif/GifQuantiser.h"

#include <cstring>
#include <exception>

#include "formats/gif/GifUtilities.h"
#include "platform/Bitmap.h"
#include "platform/ErrorTexts.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kMaxEntries = 255;
// Entries run from 0 to 254, so 255 never names a real entry and can mark an empty cell.
constexpr uint8_t kNoEntry = 0xFF;
// Six levels a channel give at most 216 colours besides white, so this step always fits.
constexpr int kLastStep = 43;
constexpr uint32_t kExactSlots = 1024;
// Colour keys use only 24 bits, so this value equals none of them.
constexpr uint32_t kFreeSlot = 0xFFFFFFFFu;

uint32_t KeyOf(const uint8_t* pixel) { return pixel[0] | (pixel[1] << 8) | (pixel[2] << 16); }

// Calls use(x, colour) for count pixels from the left. Every pixel but the last is read with
// one four-byte load, so the byte after the run is never touched.
template <typename Use>
void ForEachColour(const uint8_t* pixels, int count, Use use) {
  int x = 0;
  for (; x + 1 < count; ++x, pixels += 3) {
    uint32_t word;
    std::memcpy(&word, pixels, sizeof word);
    // On a little-endian machine the masked word is the same key that KeyOf builds, with blue in
    // the low byte; the fourth byte belongs to the next pixel.
    use(x, word & kWhite);
  }
  if (x < count) use(x, KeyOf(pixels));
}
// The shift keeps the top ten bits of the product, a slot from 0 to 1023, so it has to change
// together with kExactSlots.
uint32_t ExactSlot(uint32_t colour) { return (colour * 2654435761u) >> 22; }

void SetEntry(TGifPalette& palette, int entry, uint32_t colour) {
  palette.Colors[entry] = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                           static_cast<uint8_t>(colour >> 16)};
}
}  // namespace

void TGifQuantiser::CollectDistinctColours(int width, int height, const TGifRowSource& rows) {
  // 2^18 words of 64 bits give one bit to each of the 2^24 possible colours.
  present_.assign(size_t{1} << 18, 0);
  distinct_ = std::make_unique_for_overwrite<uint32_t[]>(static_cast<size_t>(width) * height);
  uint64_t* const present = present_.data();
  uint32_t* const distinct = distinct_.get();
  size_t count = 0;
  // A pixel of the colour before it updates one of these full words instead, so that runs
  // of one colour do not wait on the store to the same presence word at every pixel.
  std::array<uint64_t, 8> runWords;
  // With every bit set, a repeated pixel always finds its bit there and adds nothing to the count.
  runWords.fill(~uint64_t{0});
  uint32_t previous = kFreeSlot;
  for (int y = 0; y < height; ++y) {
    ForEachColour(rows(y), width, [&](int x, uint32_t key) {
      const bool repeated = key == previous;
      previous = key;
      uint64_t& word = *(repeated ? &runWords[x & 7] : &present[key >> 6]);
      const uint64_t bit = uint64_t{1} << (key & 63);
      // The key is stored before it is known to be new. If its bit was already set, count stays
      // put and the next pixel overwrites it. Since count never exceeds the pixels already seen,
      // the index stays below width x height.
      distinct[count] = key;
      count += (word & bit) == 0;
      word |= bit;
    });
  }
  distinctCount_ = count;
  // White keeps its place in the distinct list but leaves the presence bits, because it has entry
  // 0 and must not count as a cell.
  present_[kWhite >> 6] &= ~(uint64_t{1} << (kWhite & 63));
  redGreenPairs_.clear();
  for (uint32_t pair = 0; pair < 0x10000; ++pair) {
    // The key shifted right by 6 is the pair times 4 plus the top two bits of blue, hence four
    // words for each pair.
    const uint64_t* words = &present_[pair << 2];
    if (words[0] | words[1] | words[2] | words[3]) redGreenPairs_.push_back(static_cast<uint16_t>(pair));
  }
}

bool TGifQuantiser::TooManyCells(int step) const {
  using TLevelBits = std::array<uint64_t, 4>;
  const uint32_t levels = 255 / step + 1;
  std::array<uint32_t, 256> levelOf;
  std::vector<TLevelBits> blueLevels(levels, TLevelBits{});
  for (int c = 0; c < 256; ++c) {
    levelOf[c] = static_cast<uint32_t>(c / step);
    // Each level gets a mask of the blue values that fall into it: at step 2, level 0 holds bits 0
    // and 1.
    blueLevels[levelOf[c]][c >> 6] |= uint64_t{1} << (c & 63);
  }
  // The blue values present in each pair of red and green levels.
  std::vector<TLevelBits> blues(static_cast<size_t>(levels) * levels, TLevelBits{});
  for (const uint16_t pair : redGreenPairs_) {
    TLevelBits& into = blues[levelOf[pair >> 8] * levels + levelOf[pair & 0xFF]];
    const uint64_t* words = &present_[static_cast<size_t>(pair) << 2];
    for (int w = 0; w < 4; ++w) into[w] |= words[w];
  }
  int cells = 0;
  for (const TLevelBits& present : blues) {
    if ((present[0] | present[1] | present[2] | present[3]) == 0) continue;
    for (const TLevelBits& level : blueLevels) {
      if ((present[0] & level[0]) | (present[1] & level[1]) | (present[2] & level[2]) | (present[3] & level[3]))
        if (++cells >= kMaxEntries) return true;
    }
  }
  return false;
}

bool TGifQuantiser::TryExactColours(TGifPalette& palette) {
  exactColours_.assign(kExactSlots, kFreeSlot);
  exactEntries_.assign(kExactSlots, 0);
  int count = 1;
  for (const uint32_t colour : Distinct()) {
    int entry = 0;
    if (colour != kWhite) {
      // The 255th colour other than white ends the pass, with entries 1 to 254 filled and
      // palette.Count untouched.
      if (count == kMaxEntries) return false;
      entry = count++;
      SetEntry(palette, entry, colour);
    }
    // The list holds no colour twice, so the probe only has to find a free slot, and at most 255
    // of the 1024 are ever taken.
    uint32_t slot = ExactSlot(colour);
    while (exactColours_[slot] != kFreeSlot) slot = (slot + 1) % kExactSlots;
    exactColours_[slot] = colour;
    exactEntries_[slot] = static_cast<uint8_t>(entry);
  }
  palette.Count = count;
  return true;
}

// At step 43 the base is 6 and there are 216 cells; levels red 2, green 3, blue 1 give cell 2 x 36
// + 3 x 6 + 1 = 91.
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
    // An earlier colour already opened this cell, and both quantise to the same value.
    if (entry != kNoEntry) continue;
    if (count == kMaxEntries) return false;
    // Rounds each channel down, so at step 10 a 37 becomes 30. A colour other than white has a
    // channel below 255 and therefore never turns into white here.
    const uint32_t r = (colour >> 16) / step * step, g = ((colour >> 8) & 0xFF) / step * step;
    const uint32_t b = (colour & 0xFF) / step * step;
    SetEntry(palette, count, b | (g << 8) | (r << 16));
    entry = static_cast<uint8_t>(count++);
  }
  palette.Count = count;
  return true;
}

void TGifQuantiser::Build(const TBitmap& bitmap, TGifPalette& palette) {
  Build(
      bitmap.Width(), bitmap.Height(), [&bitmap](int y) { return bitmap.ScanLine(y); }, palette);
}

void TGifQuantiser::Build(int width, int height, const TGifRowSource& rows, TGifPalette& palette) {
  palette = TGifPalette{};
  SetEntry(palette, 0, kWhite);
  palette.Count = 1;
  CollectDistinctColours(width, height, rows);
  // Stays 1 if the exact pass succeeds, which sends MapPixels to the exact table.
  step_ = 1;
  if (TryExactColours(palette)) return;
  exactColours_.clear();
  int last = 2;
  while (last < kLastStep && TooManyCells(last)) ++last;
  // Fills the palette as the last failing step would, since entries beyond the final count stay in
  // it. When last is 2, the failed exact pass has already done this.
  if (last > 2) TryStep(last - 1, palette);
  step_ = last;
  // Has to run last: MapPixels uses the digits and cells this call leaves, and they must belong to
  // step_.
  TryStep(last, palette);
}

uint8_t TGifQuantiser::ExactIndexOf(uint32_t colour) const {
  for (uint32_t slot = ExactSlot(colour);; slot = (slot + 1) % kExactSlots) {
    if (exactColours_[slot] == colour) return exactEntries_[slot];
    // A free slot ends the probe, so a colour that was not in the picture gets index 0.
    if (exactColours_[slot] == kFreeSlot) return 0;
  }
}

void TGifQuantiser::MapPixels(const uint8_t* pixels, int count, uint8_t* indices) const {
  if (step_ >= 2) {
    ForEachColour(pixels, count,
                  [&](int x, uint32_t colour) { indices[x] = colour == kWhite ? 0 : cellEntries_[CellOf(colour)]; });
    return;
  }
  // Remembers the last colour so that a run of equal pixels needs one table lookup.
  uint32_t previous = kFreeSlot;
  uint8_t index = 0;
  ForEachColour(pixels, count, [&](int x, uint32_t colour) {
    if (colour != previous) {
      previous = colour;
      index = ExactIndexOf(colour);
    }
    indices[x] = index;
  });
}

bool BuildGifPalette(TBitmap* bitmap, TGifPalette& palette, std::string& error) {
  // The text is set before each stage, so whichever exit is taken reports the right one; success
  // clears it.
  error = ErrorText::Unexpected;
  if (!IsValidBitmap24(bitmap)) return false;
  error = ErrorText::OutOfMemory;
  try {
    TGifQuantiser quantiser;
    quantiser.Build(*bitmap, palette);
    const int step = quantiser.Step();
    // At step 1 the palette holds the exact colours and the pixels stay as they are.
    if (step >= 2) {
      for (int y = 0; y < bitmap->Height(); ++y) {
        uint8_t* pixel = bitmap->ScanLine(y);
        for (int x = 0; x < bitmap->Width(); ++x, pixel += 3) {
          if (KeyOf(pixel) == kWhite) continue;
          // The same rounding as in TryStep, so every pixel ends up equal to its palette entry.
          for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(pixel[c] / step * step);
        }
      }
    }
    SwapGifPaletteRB(palette);
  } catch (const std::exception&) {
    return false;
  }
  error.clear();
  return true;
}
