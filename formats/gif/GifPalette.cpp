// The colour table of a GIF file: byte order and lookup.
#include "formats/gif/GifPalette.h"

#include <algorithm>
#include <utility>

// Converts a colour table between pixel and file byte order, and searches it from entry 0 for an
// exact match.
void SwapGifPaletteRB(TGifPalette& palette) {
  if (palette.Swapped) return;
  for (auto& entry : palette.Colors) std::swap(entry[0], entry[2]);
  palette.Swapped = true;
}

uint8_t FindGifPaletteIndex(const TGifPalette& palette, const TColorTriple& pixel) {
  // Clamped so that a count out of range cannot lead the loop past Colors.
  const int count = std::clamp(palette.Count, 0, 256);
  for (int i = 0; i < count; ++i) {
    const auto& entry = palette.Colors[i];
    if (entry[0] == pixel.Red && entry[1] == pixel.Green && entry[2] == pixel.Blue) return static_cast<uint8_t>(i);
  }
  return 0;
}
