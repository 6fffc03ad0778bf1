// The LZW decoder of the GIF reader.
#include "formats/GifLzwDecoder.h"

#include <algorithm>

namespace {
// Expands one image's codes into colour indices. Decode sets up the bit buffer and the one-index
// strings, then loops: ReadCode gathers bits through FillByte, WriteString writes the code's
// string, and AddEntry stores the previous string plus one index. Reset derives the width,
// threshold and free code from minimumSize_ and clearCode_, so both must be set before it runs.
constexpr int kTableSize = 4096;
}  // namespace

bool TGifLzwDecoder::FillByte() {
  const std::string& data = *data_;
  while (blockLeft_ == 0) {
    if (ended_ || position_ >= data.size()) return false;
    const size_t length = static_cast<unsigned char>(data[position_++]);
    if (length == 0) {
      ended_ = true;
      return false;
    }
    // A last block cut short by the end of the data still yields the bytes that are there.
    blockLeft_ = std::min(length, data.size() - position_);
    if (blockLeft_ == 0) return false;
  }
  bits_ |= static_cast<uint32_t>(static_cast<unsigned char>(data[position_++])) << bitCount_;
  bitCount_ += 8;
  --blockLeft_;
  return true;
}

int TGifLzwDecoder::ReadCode(int width) {
  while (bitCount_ < width) {
    if (!FillByte()) return -1;
  }
  const int code = static_cast<int>(bits_ & ((1u << width) - 1));
  bits_ >>= width;
  bitCount_ -= width;
  return code;
}

// Old entries stay in the arrays; Decode cannot reach them, because it refuses codes above
// nextCode_ and AddEntry overwrites them in order.
void TGifLzwDecoder::Reset() {
  width_ = minimumSize_ + 1;
  threshold_ = 2 * clearCode_;
  nextCode_ = clearCode_ + 2;
}

int64_t TGifLzwDecoder::WriteString(int code, uint8_t* out, int64_t room) const {
  const int64_t length = length_[code];
  int64_t i = length - 1;
  // A chain runs from the last index to the first, so the part beyond room is skipped first: with
  // length 5 and room 3, two links are followed, then positions 2, 1 and 0 are written.
  for (; i >= room; --i) code = prefix_[code];
  for (; i >= 0; --i) {
    out[i] = suffix_[code];
    code = prefix_[code];
  }
  return std::min(length, room);
}

void TGifLzwDecoder::AddEntry(int prefix, uint8_t suffix) {
  if (nextCode_ >= kTableSize) return;
  prefix_[nextCode_] = static_cast<uint16_t>(prefix);
  suffix_[nextCode_] = suffix;
  first_[nextCode_] = first_[prefix];
  length_[nextCode_] = static_cast<uint16_t>(length_[prefix] + 1);
  ++nextCode_;
  Widen();
}

void TGifLzwDecoder::Widen() {
  if (nextCode_ >= threshold_ && threshold_ < kTableSize) {
    threshold_ *= 2;
    ++width_;
  }
}

int64_t TGifLzwDecoder::Decode(const std::string& data, size_t& position, uint8_t* indices, int64_t count) {
  if (position >= data.size()) return 0;
  minimumSize_ = static_cast<unsigned char>(data[position++]);
  if (minimumSize_ == 0 || minimumSize_ > 8) return 0;
  data_ = &data;
  position_ = position;
  blockLeft_ = 0;
  ended_ = false;
  bits_ = 0;
  bitCount_ = 0;
  clearCode_ = 1 << minimumSize_;
  for (int i = 0; i < clearCode_; ++i) {
    prefix_[i] = 0;
    suffix_[i] = first_[i] = static_cast<uint8_t>(i);
    length_[i] = 1;
  }
  Reset();
  const int endCode = clearCode_ + 1;
  int oldCode = -1;
  int64_t decoded = 0;
  while (decoded < count) {
    const int code = ReadCode(width_);
    if (code < 0 || code == endCode) break;
    if (code == clearCode_) {
      Reset();
      oldCode = -1;
      continue;
    }
    if (oldCode < 0) {
      if (code >= clearCode_) break;
      indices[decoded++] = static_cast<uint8_t>(code);
      oldCode = code;
      Widen();
      continue;
    }
    if (code > nextCode_) break;
    // The code names the entry about to be made, so its string is the old one plus that string's
    // own first index. With code size 8, the codes 5 and then 258 give 5, 5, 5, and entry 258
    // becomes 5, 5.
    if (code == nextCode_) {
      decoded += WriteString(oldCode, indices + decoded, count - decoded);
      if (decoded < count) indices[decoded++] = first_[oldCode];
      AddEntry(oldCode, first_[oldCode]);
    } else {
      decoded += WriteString(code, indices + decoded, count - decoded);
      AddEntry(oldCode, first_[code]);
    }
    oldCode = code;
  }
  position = position_;
  return decoded;
}
