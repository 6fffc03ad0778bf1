// The LZW decoder of the GIF reader.
#include "formats/gif/GifLzwDecoder.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kTableSize = 4096;

// Copies length indices from an earlier place of the buffer (which ends at or before
// the target) to the target.
void CopyEarlier(uint8_t* buffer, int64_t from, int64_t to, int64_t length) {
  if (length <= 16) {
    // Sixteen bytes move whatever the length. Both halves are loaded before either is stored, so
    // an overlap with the target does no harm, and the surplus is overwritten by later strings or
    // falls into kSlack.
    uint64_t head, tail;
    std::memcpy(&head, buffer + from, 8);
    std::memcpy(&tail, buffer + from + 8, 8);
    std::memcpy(buffer + to, &head, 8);
    std::memcpy(buffer + to + 8, &tail, 8);
  } else {
    std::memcpy(buffer + to, buffer + from, static_cast<size_t>(length));
  }
}
}  // namespace

bool TGifLzwDecoder::NextSubBlock() {
  if (ended_) return false;
  // The length byte and the longest possible block, 255 bytes, are asked for together.
  const std::span<const uint8_t> bytes = source_->Bytes(position_, 256);
  if (bytes.empty()) return false;
  const size_t length = bytes[0];
  ++position_;
  if (length == 0) {
    ended_ = true;
    return false;
  }
  block_ = bytes.data() + 1;
  blockLeft_ = std::min(length, bytes.size() - 1);
  position_ += static_cast<int64_t>(blockLeft_);
  return blockLeft_ > 0;
}

void TGifLzwDecoder::Reset() {
  // Old table entries need no wiping, since codes from nextCode_ on are not looked up.
  width_ = minimumSize_ + 1;
  threshold_ = 2 * clearCode_;
  nextCode_ = clearCode_ + 2;
}

void TGifLzwDecoder::Widen() {
  // For code size 8 the width grows at 512, 1024 and 2048; the threshold then stands at 4096 and
  // the width stays 12.
  if (nextCode_ >= threshold_ && threshold_ < kTableSize) {
    threshold_ *= 2;
    ++width_;
  }
}

int64_t TGifLzwDecoder::Decode(TGifSource& source, int64_t& position, uint8_t* indices, int64_t count) {
  minimumSize_ = source.At(position);
  if (minimumSize_ < 0) return 0;
  ++position;
  if (minimumSize_ == 0 || minimumSize_ > 8) return 0;
  source_ = &source;
  position_ = position;
  blockLeft_ = 0;
  ended_ = false;
  bits_ = 0;
  bitCount_ = 0;
  clearCode_ = 1 << minimumSize_;
  Reset();
  const int endCode = clearCode_ + 1;
  bool afterClear = true;
  int64_t oldStart = 0;  // where the string of the previous code was written
  int64_t oldLength = 0;
  int64_t decoded = 0;
  while (decoded < count) {
    const int code = ReadCode();
    if (code < 0 || code == endCode) break;
    if (code == clearCode_) {
      Reset();
      afterClear = true;
      continue;
    }
    if (code > nextCode_ || (afterClear && code >= clearCode_)) break;
    const int64_t start = decoded;
    int64_t length = 1;
    if (code < clearCode_) {
      indices[decoded++] = static_cast<uint8_t>(code);
    } else if (code < nextCode_) {
      length = length_[code];
      CopyEarlier(indices, start_[code], decoded, std::min(length, count - decoded));
      decoded += std::min(length, count - decoded);
    } else {
      // The code about to be defined stands for the previous string plus its own first index.
      // After a lone 5, code 258 (code size 8) copies that 5 and appends another.
      length = oldLength + 1;
      CopyEarlier(indices, oldStart, decoded, std::min(oldLength, count - decoded));
      decoded += std::min(oldLength, count - decoded);
      if (decoded < count) indices[decoded++] = indices[oldStart];
    }
    // The new entry is the previous string and the index right after it, which the current code
    // has just written. It must therefore follow the copying above. A full table takes no more
    // entries, but decoding goes on.
    if (!afterClear && nextCode_ < kTableSize) {
      start_[nextCode_] = static_cast<uint32_t>(oldStart);
      length_[nextCode_] = static_cast<uint16_t>(oldLength + 1);
      ++nextCode_;
    }
    Widen();
    afterClear = false;
    oldStart = start;
    oldLength = length;
  }
  // Sub-blocks are passed whole, so unread bytes of the current one are skipped; when count is
  // reached first, the zero-length block may still lie ahead.
  position = position_;
  return decoded;
}
