// The little-endian numbers of the binary picture headers (BMP, icon directory): the reader
// and the writers, least significant byte first.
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

// The size lowest bytes (1 to 4) of value written at at, least significant first; the caller
// has sized the buffer.
inline void PutLittleEndian(uint8_t* at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i, value >>= 8) at[i] = static_cast<uint8_t>(value);
}
inline void PutLE16(uint8_t* at, uint32_t value) { PutLittleEndian(at, value, 2); }
inline void PutLE32(uint8_t* at, uint32_t value) { PutLittleEndian(at, value, 4); }

// The same bytes appended to a byte string.
inline void AppendLittleEndian(std::string& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i, value >>= 8) bytes.push_back(static_cast<char>(value & 0xFF));
}
inline void AppendLE16(std::string& bytes, uint32_t value) { AppendLittleEndian(bytes, value, 2); }
inline void AppendLE32(std::string& bytes, uint32_t value) { AppendLittleEndian(bytes, value, 4); }
