// The pixel and palette helpers.
#include "formats/Palette.h"

#include <algorithm>

#include "platform/Bitmap.h"

// Collects the distinct colours of 24-bit pixels into a table of at most 256 entries and maps
// pixels back to entry indices. PaletteFromBitmap feeds pixels to PaletteAdd, whose linear
// PaletteFind keeps the entries distinct. Writers build TPaletteLookup or TNearestPaletteColor
// from the finished table: the first hashes exact matches, the second tries that hash, then a
// cache, then the full search of PaletteNearest.
void SetTriple(uint8_t red, uint8_t green, uint8_t blue, TColorTriple& t) {
  t.Red = red;
  t.Green = green;
  t.Blue = blue;
}

bool SameTriple(const TColorTriple& a, const TColorTriple& b) {
  return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
}

void TripleFromColor(TColor color, TColorTriple& t) {
  SetTriple(static_cast<uint8_t>(GetRValue(color)), static_cast<uint8_t>(GetGValue(color)),
            static_cast<uint8_t>(GetBValue(color)), t);
}

TColor TripleToColor(const TColorTriple& t) { return RGB(t.Red, t.Green, t.Blue); }

int PaletteFind(const TPaletteTable& palette, const TColorTriple& t) {
  const int count = std::clamp(palette.Count, 0, 256);
  for (int i = 0; i < count; ++i) {
    if (SameTriple(palette.Triples[i], t)) return i;
  }
  return -1;
}

int PaletteAdd(TPaletteTable& palette, const TColorTriple& t) {
  const int found = PaletteFind(palette, t);
  if (found >= 0) return found;
  // A colour already present was returned above even from a full table, so -1 means a new colour
  // without room.
  if (palette.Count < 0 || palette.Count >= 256) return -1;
  palette.Triples[palette.Count] = t;
  palette.Colors[palette.Count] = TripleToColor(t);
  return palette.Count++;
}

bool PaletteFromBitmap(const TBitmap* bitmap, TPaletteTable& palette, int limit) {
  if (!bitmap) return false;
  palette.Count = 0;
  limit = std::min(limit, 256);
  if (palette.Count >= limit) return true;
  for (int y = 0; y < bitmap->Height(); ++y) {
    const uint8_t* row = bitmap->ScanLine(y);
    for (int x = 0; x < bitmap->Width(); ++x) {
      const TColorTriple t{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
      // A picture with exactly limit colours and one with more both stop here with Count equal to
      // limit.
      if (PaletteAdd(palette, t) < 0 || palette.Count >= limit) return true;
    }
  }
  return true;
}

TPaletteLookup::TPaletteLookup(const TPaletteTable& palette) {
  const int count = std::clamp(palette.Count, 0, 256);
  for (int i = 0; i < count; ++i) {
    const uint32_t key = KeyOf(palette.Triples[i]);
    uint32_t slot = SlotOf(key);
    while (keys_[slot] != 0 && keys_[slot] != key) slot = (slot + 1) % kSlots;
    // The first of equal entries keeps the slot: with entries 3 and 7 alike, Find gives 3, as
    // PaletteFind does.
    if (keys_[slot] == key) continue;
    keys_[slot] = key;
    indices_[slot] = static_cast<int16_t>(i);
  }
}

int PaletteNearest(const TPaletteTable& palette, const TColorTriple& t) {
  const int count = std::clamp(palette.Count, 0, 256);
  int nearest = -1;
  int64_t best = INT64_MAX;
  for (int i = 0; i < count; ++i) {
    const TColorTriple& entry = palette.Triples[i];
    const int red = entry.Red - t.Red, green = entry.Green - t.Green, blue = entry.Blue - t.Blue;
    const int64_t distance = int64_t{red} * red + int64_t{green} * green + int64_t{blue} * blue;
    // Strictly less, so a tie keeps the lower index: grey 15 is 75 away from both grey 10 and grey
    // 20.
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return nearest;
}

TNearestPaletteColor::TNearestPaletteColor(const TPaletteTable& palette)
    : palette_(palette), exact_(palette), cachedKeys_(kCacheSlots, 0), cachedIndices_(kCacheSlots, 0) {}

int TNearestPaletteColor::FindNearest(const TColorTriple& t) {
  const uint32_t key = TPaletteLookup::KeyOf(t);
  // The top 12 bits of the product number the 4096 slots. Colours that share a slot replace each
  // other, which costs another search but no wrong index, as the whole key is compared.
  const uint32_t slot = (key * 2654435761u) >> 20;
  if (cachedKeys_[slot] == key) return cachedIndices_[slot];
  const int nearest = PaletteNearest(palette_, t);
  // The -1 of an empty palette is not cached: the index is kept in a byte.
  if (nearest < 0) return nearest;
  cachedKeys_[slot] = key;
  cachedIndices_[slot] = static_cast<uint8_t>(nearest);
  return nearest;
}

int BitsForColors(int64_t count) {
  if (count <= 2) return 1;
  // For 17 colours, n = 4 gives 16, too few, and n = 5 gives 32, so the result is 5.
  for (int n = 2; n <= 24; ++n) {
    if (count <= (int64_t{1} << n)) return n;
  }
  return 1;
}
