// The LZW encoder of the GIF writer: minimum code size 8, codes of 9 to 12 bits, a clear
// code once the table is full, sub-blocks of up to 255 bytes.
#include "formats/GifLzwEncoder.h"

#include <memory>

#include "formats/HashTable.h"

namespace {
constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kFirstFreeCode = 258;
constexpr int kTableLimit = 4095;

// Packs codes least significant bit first into bytes and the bytes into sub-blocks.
class TLzwCodeWriter {
 public:
  explicit TLzwCodeWriter(std::string& out) : out_(out) {}

  void Put(int code, int width) {
    pending_ |= static_cast<uint32_t>(code) << pendingBits_;
    pendingBits_ += width;
    while (pendingBits_ >= 8) {
      PutByte(static_cast<uint8_t>(pending_));
      pending_ >>= 8;
      pendingBits_ -= 8;
    }
  }
  // The last bits padded with zeros, the last short sub-block and the terminator.
  void Finish() {
    if (pendingBits_ > 0) PutByte(static_cast<uint8_t>(pending_));
    pending_ = 0;
    pendingBits_ = 0;
    FlushBlock();
    out_.push_back('\0');
  }

 private:
  void PutByte(uint8_t b) {
    block_[blockCount_++] = static_cast<char>(b);
    if (blockCount_ == 255) FlushBlock();
  }
  void FlushBlock() {
    if (blockCount_ == 0) return;
    out_.push_back(static_cast<char>(blockCount_));
    out_.append(block_, static_cast<size_t>(blockCount_));
    blockCount_ = 0;
  }

  std::string& out_;
  uint32_t pending_ = 0;
  int pendingBits_ = 0;
  char block_[255] = {};
  int blockCount_ = 0;
};

// The code width and the free code of one run, with the rule for widening.
class TLzwEncoderState {
 public:
  explicit TLzwEncoderState(TLzwCodeWriter& writer) : writer_(writer) {}

  int nextCode = kFirstFreeCode;

  void Write(int code) {
    writer_.Put(code, width_);
    if (code == kClearCode) {
      width_ = 9;
      largest_ = 511;
    } else if (nextCode > largest_) {
      ++width_;
      largest_ = width_ == 12 ? 4096 : (1 << width_) - 1;
    }
  }

 private:
  TLzwCodeWriter& writer_;
  int width_ = 9;
  int largest_ = 511;
};
}  // namespace

bool EncodeLzw(const std::string& indices, std::string& data, std::string& error) {
  error = "Unexpected error";
  data.clear();
  if (indices.empty()) return false;
  try {
    data.reserve(indices.size() / 4 + 1024);
    data.push_back('\x08');
    auto table = std::make_unique<thashtable>();
    TLzwCodeWriter writer(data);
    TLzwEncoderState state(writer);
    state.Write(kClearCode);
    const auto* index = reinterpret_cast<const uint8_t*>(indices.data());
    const size_t count = indices.size();
    uint32_t prefix = index[0];
    for (size_t i = 1; i < count; ++i) {
      const uint32_t c = index[i];
      const uint32_t key = (prefix << 8) | c;
      const int code = table->Lookup(key);
      if (code >= 0) {
        prefix = static_cast<uint32_t>(code);
        continue;
      }
      state.Write(static_cast<int>(prefix));
      prefix = c;
      if (state.nextCode >= kTableLimit) {
        state.Write(kClearCode);
        table->Clear();
        state.nextCode = kFirstFreeCode;
      } else {
        table->Insert(key, state.nextCode++);
      }
    }
    state.Write(static_cast<int>(prefix));
    state.Write(kEndCode);
    writer.Finish();
  } catch (...) {
    data.clear();
    return false;
  }
  error.clear();
  return true;
}

bool CompressLzw(std::string& indices, std::string& error) {
  std::string data;
  if (!EncodeLzw(indices, data, error)) return false;
  indices.swap(data);
  return true;
}
