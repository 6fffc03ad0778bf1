// The colour table of a GIF file while it is built, written or read. While a table is
// compared with pixels its entries stand in pixel byte order (blue, green, red); in a
// file they stand red, green, blue. Pure white is the transparent colour of the codec:
// the writer keeps it at entry 0 and names entry 0 as transparent.
#pragma once

#include <array>
#include <cstdint>

#include "formats/Palette.h"

struct TGifPalette {
  std::array<std::array<uint8_t, 3>, 256> Colors{};
  int32_t Count = 0;
  bool Swapped = false;
};

// Exchanges the first and third byte of all 256 entries and sets Swapped; nothing when
// Swapped is set already.
void SwapGifPaletteRB(TGifPalette& palette);

// The first entry among 0..Count-1 (red, green, blue by then) equal to the pixel; 0 when none.
uint8_t FindGifPaletteIndex(const TGifPalette& palette, const TColorTriple& pixel);
