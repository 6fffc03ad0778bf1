// The LZW decoder of the GIF reader. It reads codes from the sub-blocks of one image and
// writes each code's string straight into the index buffer, never past its end. A string of
// the table is always a copy of indices already decoded (an earlier string and one more
// index), so each entry keeps only where that copy starts and its length: there are no
// chains to follow and nothing that can loop. A code above the next free code, a first code
// after a clear that is not a colour index, and a minimum code size of 0 or above 8 are
// corrupt data: decoding stops there. Each code read consumes data, so decoding always ends.
#pragma once

#include <array>
#include <cstdint>

#include "formats/gif/GifLzwEncoder.h"
#include "formats/gif/GifSource.h"

class TGifLzwDecoder {
 public:
  // Bytes past count that the index buffer must have: short strings are copied in 16-byte moves.
  static constexpr int64_t kSlack = 16;

  // Decodes the image data that starts at position (the minimum code size byte) into at
  // most count indices; gives the number decoded and moves position past what it read.
  int64_t Decode(TGifSource& source, int64_t& position, uint8_t* indices, int64_t count);

 private:
  // The next code of the current width; -1 at the end of the data or after the zero-length block.
  int ReadCode() {
    while (bitCount_ < width_) {
      if (blockLeft_ == 0 && !NextSubBlock()) return -1;
      bits_ |= static_cast<uint32_t>(*block_++) << bitCount_;
      bitCount_ += 8;
      --blockLeft_;
    }
    const int code = static_cast<int>(bits_ & LzwBitMask(width_));
    bits_ >>= width_;
    bitCount_ -= width_;
    return code;
  }
  // Takes the next sub-block of the data, cut where the data ends; false after the last one.
  bool NextSubBlock();
  void Reset();
  // One bit more once the next free code reaches the threshold (for code size 1 that is
  // already so after the first code), up to 12 bits.
  void Widen();

  TGifSource* source_ = nullptr;
  int64_t position_ = 0;  // where the next sub-block's length byte stands
  const uint8_t* block_ = nullptr;
  size_t blockLeft_ = 0;
  bool ended_ = false;
  uint32_t bits_ = 0;
  int bitCount_ = 0;

  int clearCode_ = 0;
  int nextCode_ = 0;
  int threshold_ = 0;
  int width_ = 0;
  int minimumSize_ = 0;
  // For codes from clearCode_ + 2 on: where the string's copy starts, and its length.
  std::array<uint32_t, 4096> start_{};
  std::array<uint16_t, 4096> length_{};
};
