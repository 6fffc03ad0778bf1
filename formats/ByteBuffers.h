// Scratch lists filled by appending: bytes (hex arrays, bit lists) and 16-bit numbers (a
// stack of parsed decimals). They grow as needed, so no input is ever cut short.
#pragma once

#include <cstdint>
#include <exception>
#include <vector>

template <typename Entry>
struct TAppendList {
  std::vector<Entry> Data;

  int64_t Count() const { return static_cast<int64_t>(Data.size()); }
  // False only when memory runs out; the list is then unchanged.
  bool Append(Entry entry) noexcept {
    try {
      Data.push_back(entry);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
};

using TByteBuffer = TAppendList<uint8_t>;
using TWordBuffer = TAppendList<uint16_t>;
