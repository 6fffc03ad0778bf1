// The LZW encoder of the GIF writer: minimum code size 8, codes of 9 to 12 bits, a clear
// code once the table is full, sub-blocks of up to 255 bytes.
#include "formats/gif/GifLzwEncoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "formats/HashTable.h"
#include "platform/ErrorTexts.h"

namespace {
constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kFirstFreeCode = 258;
constexpr int kTableLimit = 4095;

// For each prefix code, the last string found or stored that extends it by one index: a
// shortcut in front of the string table for data that repeats itself. It only ever names
// strings that are in the table, so the codes are those the table alone would give.
class TRecentChildren {
 public:
  TRecentChildren() { Clear(); }
  void Clear() { entries_.fill(0xFFFFFFFFu); }
  int Find(uint32_t prefix, uint32_t index) const {
    const uint32_t entry = entries_[prefix];
    return (entry >> 16) == index ? static_cast<int>(entry & 0xFFFF) : -1;
  }
  void Note(uint32_t prefix, uint32_t index, int code) {
    entries_[prefix] = (index << 16) | static_cast<uint32_t>(code);
  }

 private:
  std::array<uint32_t, 4096> entries_;
};

// The code of every string of two indices (first index shl 8 or second), in front of the
// string table for the lookups that start each string. Clearing resets only what was noted.
class TPairCodes {
 public:
  TPairCodes() { codes_.fill(kNone); }
  int Find(uint32_t pair) const { return codes_[pair] == kNone ? -1 : codes_[pair]; }
  void Note(uint32_t pair, int code) {
    codes_[pair] = static_cast<uint16_t>(code);
    noted_.push_back(static_cast<uint16_t>(pair));
  }
  void Clear() {
    for (const uint16_t pair : noted_) codes_[pair] = kNone;
    noted_.clear();
  }

 private:
  static constexpr uint16_t kNone = 0xFFFF;
  std::array<uint16_t, 65536> codes_;
  std::vector<uint16_t> noted_;
};

// The codes of the index string, least significant bit first, the last byte padded with
// zero bits. Right after a clear code the width goes back to 9 bits; otherwise it grows by
// one once the next free code passes the largest code of the width (at 12 bits that is
// 4096, so the width never passes 12).
// Gives the number of bytes written into bytes, which has room for the worst case and
// eight bytes more.
size_t PackCodes(const uint8_t* index, size_t count, uint8_t* bytes) {
  uint8_t* out = bytes;
  uint64_t pending = 0;
  int pendingBits = 0;
  int width = 9;
  int largest = 511;
  int nextCode = kFirstFreeCode;
  auto write = [&](int code) {
    pending |= static_cast<uint64_t>(code) << pendingBits;
    pendingBits += width;
    // All eight bytes are stored; only the whole ones count, the rest are written again later.
    std::memcpy(out, &pending, sizeof pending);
    const int whole = pendingBits >> 3;
    out += whole;
    pending >>= whole * 8;
    pendingBits &= 7;
    if (code == kClearCode) {
      width = 9;
      largest = 511;
    } else if (nextCode > largest) {
      ++width;
      largest = width == 12 ? 4096 : (1 << width) - 1;
    }
  };

  auto table = std::make_unique<thashtable>();
  auto recent = std::make_unique<TRecentChildren>();
  auto pairs = std::make_unique<TPairCodes>();
  write(kClearCode);
  uint32_t prefix = index[0];
  for (size_t i = 1; i < count; ++i) {
    const uint32_t c = index[i];
    const uint32_t key = (prefix << 8) | c;
    int code = prefix < 256 ? pairs->Find(key) : recent->Find(prefix, c);
    if (code >= 0) {
      prefix = static_cast<uint32_t>(code);
      continue;
    }
    // A pair that the shortcut lacks is new, so for it this only finds the free slot.
    int slot = 0;
    code = table->Find(key, slot);
    if (code >= 0) {
      recent->Note(prefix, c, code);
      prefix = static_cast<uint32_t>(code);
      continue;
    }
    write(static_cast<int>(prefix));
    if (nextCode >= kTableLimit) {
      write(kClearCode);
      table->Clear();
      recent->Clear();
      pairs->Clear();
      nextCode = kFirstFreeCode;
    } else {
      if (prefix < 256) pairs->Note(key, nextCode);
      recent->Note(prefix, c, nextCode);
      table->InsertAt(slot, key, nextCode++);
    }
    prefix = c;
  }
  write(static_cast<int>(prefix));
  write(kEndCode);
  if (pendingBits > 0) *out++ = static_cast<uint8_t>(pending);
  return static_cast<size_t>(out - bytes);
}

// Every index may cost a code of 12 bits, plus a clear code for each full table.
size_t WorstCaseBytes(size_t count) { return count * 3 / 2 + count / 1024 + 16; }
constexpr size_t kPackingSlack = sizeof(uint64_t);

// The minimum code size byte, the bytes in sub-blocks of 255 (the last one shorter) and
// the zero-length block that ends them, handed to put one block at a time.
bool PutSubBlocks(const uint8_t* bytes, size_t size, const TLzwSink& put) {
  if (!put("\x08", 1)) return false;
  for (size_t p = 0; p < size; p += 255) {
    const size_t length = std::min<size_t>(255, size - p);
    char block[256];
    block[0] = static_cast<char>(length);
    std::memcpy(block + 1, bytes + p, length);
    if (!put(block, length + 1)) return false;
  }
  return put("", 1);
}
}  // namespace

bool WriteLzw(const std::string& indices, const TLzwSink& put, std::string& error) {
  const auto* index = reinterpret_cast<const uint8_t*>(indices.data());
  const size_t count = indices.size();
  error = ErrorText::Unexpected;
  if (count == 0) return false;
  try {
    const auto bytes = std::make_unique_for_overwrite<uint8_t[]>(WorstCaseBytes(count) + kPackingSlack);
    const size_t size = PackCodes(index, count, bytes.get());
    error = ErrorText::OutOfDiskSpace;
    if (!PutSubBlocks(bytes.get(), size, put)) return false;
  } catch (const std::exception&) {
    return false;
  }
  error.clear();
  return true;
}

bool EncodeLzw(const std::string& indices, std::string& data, std::string& error) {
  data.clear();
  const bool encoded = WriteLzw(
      indices,
      [&data](const char* bytes, size_t size) {
        data.append(bytes, size);
        return true;
      },
      error);
  if (!encoded) {
    data.clear();
    if (!indices.empty()) error = ErrorText::Unexpected;
  }
  return encoded;
}

bool CompressLzw(std::string& indices, std::string& error) {
  std::string data;
  if (!EncodeLzw(indices, data, error)) return false;
  indices.swap(data);
  return true;
}
