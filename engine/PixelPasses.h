// The whole-picture pixel passes of the canvas: progressive shading from the top row to the
// bottom row, random brightness noise, and the copy of a picture stretched or centred into
// another. Every channel result is limited to 0..255.
#pragma once

#include <random>

#include "platform/Bitmap.h"

// Row r of h changes each channel v by v x (r + 1) x percent / (h x 100), rounded half to
// even. False, with the rows before it already changed, when a row is wider than 65536
// pixels or the change of a row would leave the 32-bit range (an extreme percent).
bool ShadeBitmap(TBitmap& bitmap, int percent);

// Adds amount - R to the three channels of each pixel, R drawn uniformly from
// 0..2 x amount - 1 (std::uniform_int_distribution<int64_t>), one draw per pixel in row order. An amount of 0 or below
// changes nothing.
void DistortBitmap(TBitmap& bitmap, int amount, std::mt19937& random);

// Stretches source over the whole of dest (nearest neighbour, as the canvas stretches).
void StretchInto(const TBitmap& source, TBitmap& dest);
// Gives picture the pixels and size of source, which takes the old ones. The picture stays
// 24-bit and keeps its canvas (so its brush colour) and its transparency settings.
void AdoptPixels(TBitmap& picture, TBitmap& source) noexcept;
// Draws source centred on dest; a smaller dest keeps the middle of source.
void CentreInto(const TBitmap& source, TBitmap& dest);
