// The palette pass of the GIF writer. Colours are quantised with a growing step until the
// picture needs at most 255 palette entries, white (always entry 0) included; each channel
// of a colour other than pure white becomes (channel div step) x step. The entries are
// listed in order of first appearance, top row first, left to right.
//
// The passes run over the picture's distinct colours in order of first appearance rather
// than over every pixel: the first pixel of a quantised colour is the first pixel of one
// of the distinct colours that give it, so the palette, the entries a failed pass leaves
// behind and every index come out the same.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/GifPalette.h"

class TBitmap;

class TGifQuantiser {
 public:
  // The palette (blue, green, red) and the index of every colour of the picture. Raises
  // std::bad_alloc when memory runs out.
  void Build(const TBitmap& bitmap, TGifPalette& palette);

  int Step() const { return step_; }
  // A pixel's colour as its three scan-line bytes read little-endian: blue | green << 8 | red << 16.
  static uint32_t Key(const uint8_t* pixel) { return pixel[0] | (pixel[1] << 8) | (pixel[2] << 16); }
  // The palette index of a colour of the picture.
  uint8_t IndexOf(uint32_t key) const { return index_[key]; }

 private:
  void CollectDistinctColours(const TBitmap& bitmap);
  bool TryStep(int step, TGifPalette& palette, std::vector<uint8_t>& indices) const;

  int step_ = 1;
  std::vector<uint32_t> distinct_;
  std::unique_ptr<uint8_t[]> index_;
};

// Builds the palette of the picture, replaces every pixel by its quantised colour and
// swaps the palette to red, green, blue. False with "Unexpected error" for a bitmap
// without pixels, "Out of memory" when memory runs out.
bool BuildGifPalette(TBitmap* bitmap, TGifPalette& palette, std::string& error);
