// The palette indices of one GIF image.
#include "formats/gif/GifImageData.h"

#include <algorithm>
#include <memory>
#include <new>

#include "formats/gif/GifLzwDecoder.h"

namespace {
// For each picture row, its place in decoding order: rows 0, 8, 16...; then 4, 12...;
// then 2, 6, 10...; then 1, 3, 5... when interlaced, top to bottom otherwise.
std::vector<int> DecodingOrder(int height, bool interlaced) {
  std::vector<int> place(static_cast<size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) place[y] = y;
    return place;
  }
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  int next = 0;
  for (int pass = 0; pass < 4; ++pass) {
    // The counter runs on through the passes. With height 10, rows 0 and 8 get places 0 and 1, row
    // 4 gets 2, rows 2 and 6 get 3 and 4, and the odd rows get 5 to 9.
    for (int y = kStart[pass]; y < height; y += kStep[pass]) place[y] = next++;
  }
  return place;
}
}  // namespace

int TGifImageIndices::Reached(int y) const {
  // With width 10 and 25 indices decoded, the row at place 1 gives 15, clamped to 10, the row at
  // place 2 gives 5, and the row at place 3 gives -5, clamped to 0.
  const int64_t start = static_cast<int64_t>(decodedRow_[y]) * width_;
  return static_cast<int>(std::clamp<int64_t>(decoded_ - start, 0, width_));
}

void TGifImageIndices::Decode(TGifSource& source, int64_t& position, int width, int height, bool interlaced) {
  width_ = width;
  height_ = height;
  const int64_t count = static_cast<int64_t>(width) * height;
  // The slack takes the 16-byte moves of the decoder, which may write past the last index.
  indices_.reset(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(count + TGifLzwDecoder::kSlack), 1)));
  if (!indices_) throw std::bad_alloc();
  decodedRow_ = DecodingOrder(height, interlaced);
  auto decoder = std::make_unique<TGifLzwDecoder>();
  decoded_ = decoder->Decode(source, position, indices_.get(), count);
}
