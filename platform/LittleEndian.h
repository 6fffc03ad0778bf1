// Reading the little-endian numbers of the binary picture headers (BMP, icon directory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The size bytes (1 to 4) at offset at, least significant first; the caller has checked that
// they lie inside bytes.
inline uint32_t LittleEndianAt(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return value;
}
