// The palette pass of the GIF writer. Colours are quantised with a growing step until the
// picture needs at most 255 palette entries, white (always entry 0) included; each channel
// of a colour other than pure white becomes (channel div step) x step. The entries are
// listed in order of first appearance, top row first, left to right.
//
// The passes run over the picture's distinct colours in order of first appearance rather
// than over every pixel: the first pixel of a quantised colour is the first pixel of one
// of the distinct colours that give it, so the palette, the entries a failed pass leaves
// behind and every index come out the same. A failed pass fills every entry from 1 to 254,
// so only the last failed pass and the one that succeeds leave anything in the palette;
// the steps before them are only counted.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "formats/gif/GifPalette.h"

class TBitmap;

// The pixels (three bytes each, blue, green, red) of row y of a picture.
using TGifRowSource = std::function<const uint8_t*(int y)>;

class TGifQuantiser {
 public:
  // The palette (blue, green, red) of the picture. Raises std::bad_alloc when memory runs out.
  void Build(const TBitmap& bitmap, TGifPalette& palette);
  // The same for a picture of width x height whose rows come from rows.
  void Build(int width, int height, const TGifRowSource& rows, TGifPalette& palette);

  int Step() const { return step_; }
  // The palette indices of count pixels (three scan-line bytes each) of the picture.
  void MapPixels(const uint8_t* pixels, int count, uint8_t* indices) const;

 private:
  // Where a quantised colour stands in the table of one step: each channel's level
  // (channel div step) as one digit of a number in base (255 div step + 1).
  struct TCellDigits {
    std::array<uint32_t, 256> blue, green, red;
    uint32_t cells = 0;
  };
  static TCellDigits DigitsFor(int step);
  uint32_t CellOf(uint32_t colour) const {
    return digits_.blue[colour & 0xFF] + digits_.green[(colour >> 8) & 0xFF] + digits_.red[colour >> 16];
  }
  uint8_t ExactIndexOf(uint32_t colour) const;

  void CollectDistinctColours(int width, int height, const TGifRowSource& rows);
  bool TryExactColours(TGifPalette& palette);
  bool TryStep(int step, TGifPalette& palette);
  // Whether the colours other than white fall into more cells of the step than the palette
  // has room for. The order of the colours does not matter, so this runs over the presence
  // bits instead of the list.
  bool TooManyCells(int step) const;

  int step_ = 1;
  std::span<const uint32_t> Distinct() const { return {distinct_.get(), distinctCount_}; }
  std::unique_ptr<uint32_t[]> distinct_;
  size_t distinctCount_ = 0;
  // One bit for each colour of the picture other than white (bit c & 63 of word c >> 6, so
  // the four words of one red and green stand side by side), and the pairs of red and green
  // (red shl 8 or green) that have any.
  std::vector<uint64_t> present_;
  std::vector<uint16_t> redGreenPairs_;
  // Step 1: the distinct colours and their entries, by open addressing.
  std::vector<uint32_t> exactColours_;
  std::vector<uint8_t> exactEntries_;
  // Steps 2 and above: the entry of every quantised colour (0xFF where no colour of the picture lands).
  TCellDigits digits_{};
  std::vector<uint8_t> cellEntries_;
};

// Builds the palette of the picture, replaces every pixel by its quantised colour and
// swaps the palette to red, green, blue. False with "Unexpected error" for a bitmap
// without pixels, "Out of memory" when memory runs out.
bool BuildGifPalette(TBitmap* bitmap, TGifPalette& palette, std::string& error);
