// Pixels as stored in a 24-bit scan line and palettes of up to 256 colours, with the
// helpers that find, add and collect colours. None of them raises.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Types.h"

class TBitmap;

// One pixel of a 24-bit scan line, in the order the bytes stand: blue, green, red.
struct TColorTriple {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;
};
static_assert(sizeof(TColorTriple) == 3);

// A palette: entry i of Triples and of Colors is the same colour; Count entries are in use.
struct TPaletteTable {
  std::array<TColorTriple, 256> Triples{};
  std::array<TColor, 256> Colors{};
  int Count = 0;
};

void SetTriple(uint8_t red, uint8_t green, uint8_t blue, TColorTriple& t);
bool SameTriple(const TColorTriple& a, const TColorTriple& b);
// Red is the colour's low byte, green the next, blue the third.
void TripleFromColor(TColor color, TColorTriple& t);
TColor TripleToColor(const TColorTriple& t);

// The lowest index whose triple equals t; -1 when there is none.
int PaletteFind(const TPaletteTable& palette, const TColorTriple& t);
// The index of t, appended when absent and there is room; -1 when absent and the table is full.
int PaletteAdd(TPaletteTable& palette, const TColorTriple& t);
// Fills the palette with the distinct colours of the bitmap in order of first appearance
// (top row first, left to right), at most min(limit, 256) of them. False without a bitmap.
bool PaletteFromBitmap(const TBitmap* bitmap, TPaletteTable& palette, int limit);
// The colours of a palette in a hash, for writers that look up every pixel: Find gives what
// PaletteFind gives, in constant time. It copies the entries; later changes to the palette
// are not seen.
class TPaletteLookup {
 public:
  explicit TPaletteLookup(const TPaletteTable& palette);
  // The colour plus one, so that 0 marks an empty slot.
  static uint32_t KeyOf(const TColorTriple& t) {
    return (uint32_t{t.Red} | uint32_t{t.Green} << 8 | uint32_t{t.Blue} << 16) + 1;
  }
  int Find(const TColorTriple& t) const {
    const uint32_t key = KeyOf(t);
    for (uint32_t slot = SlotOf(key);; slot = (slot + 1) % kSlots) {
      if (keys_[slot] == key) return indices_[slot];
      if (keys_[slot] == 0) return -1;
    }
  }

 private:
  // Twice the largest palette, so probes stay short and an empty slot always ends them.
  static constexpr uint32_t kSlots = 512;
  static uint32_t SlotOf(uint32_t key) { return (key * 2654435761u) >> 23; }

  std::array<uint32_t, kSlots> keys_{};
  std::array<int16_t, kSlots> indices_{};
};

// The index of the palette colour nearest to t: the least sum of the squared differences of
// red, green and blue, the lowest index among equals; -1 for an empty palette.
int PaletteNearest(const TPaletteTable& palette, const TColorTriple& t);

// The palette colour for any pixel, for writers whose picture holds more colours than their
// palette: a colour of the palette is its own index, as TPaletteLookup finds it; any other
// is the nearest one (PaletteNearest), kept for the colours met lately so that a picture's
// repeated colours are searched for once.
class TNearestPaletteColor {
 public:
  explicit TNearestPaletteColor(const TPaletteTable& palette);
  int Find(const TColorTriple& t) {
    const int exact = exact_.Find(t);
    return exact >= 0 ? exact : FindNearest(t);
  }

 private:
  static constexpr uint32_t kCacheSlots = 4096;
  int FindNearest(const TColorTriple& t);

  TPaletteTable palette_;
  TPaletteLookup exact_;
  // The colour plus one of each slot (0 when empty) and its nearest index.
  std::vector<uint32_t> cachedKeys_;
  std::vector<uint8_t> cachedIndices_;
};

// Bits needed to number count colours: 1 for up to 2, then the smallest n (2..24) with
// count <= 2^n; 1 beyond 2^24.
int BitsForColors(int64_t count);
