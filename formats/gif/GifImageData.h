// The palette indices of one GIF image, decoded from its LZW data, and which of them the
// data reached. Rows are kept in the order they were decoded (the four passes of an
// interlaced image, or top to bottom), and Row(y) finds picture row y among them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "formats/gif/GifSource.h"

class TGifImageIndices {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The indices of picture row y.
  const uint8_t* Row(int y) const { return indices_.get() + static_cast<size_t>(decodedRow_[y]) * width_; }
  // How many indices of picture row y, from the left, the data reached.
  int Reached(int y) const;

  // Decodes width x height indices from the image data at position (the minimum code size
  // byte), interlaced or not, and moves position past what it read. Corrupt or truncated
  // data ends the decoding; the places it did not reach are marked as not reached. Raises
  // std::bad_alloc when memory runs out.
  void Decode(TGifSource& source, int64_t& position, int width, int height, bool interlaced);

 private:
  int width_ = 0;
  int height_ = 0;
  int64_t decoded_ = 0;
  // Zeroed memory from calloc: the pages of a large buffer are only touched where data lands.
  struct TFree {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], TFree> indices_;
  std::vector<int> decodedRow_;
};
