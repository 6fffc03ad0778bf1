// The LZW decoder of the GIF reader. It reads codes from the sub-blocks of one image and
// expands each code's string straight into the index buffer, never past its end. A code
// above the next free code, a first code after a clear that is not a colour index, and a
// minimum code size of 0 or above 8 are corrupt data: decoding stops there. Every string
// entry points to an older entry, so no chain loops, and each code read consumes data, so
// decoding always ends.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TGifLzwDecoder {
 public:
  // Decodes the image data that starts at position (the minimum code size byte) into at
  // most count indices; gives the number decoded and moves position past what it read.
  int64_t Decode(const std::string& data, size_t& position, uint8_t* indices, int64_t count);

 private:
  // The next code of width bits; -1 at the end of the data or after the zero-length block.
  int ReadCode(int width);
  bool FillByte();
  void Reset();
  // Writes the string of code (at most room indices of it) at out; gives the count written.
  int64_t WriteString(int code, uint8_t* out, int64_t room) const;
  void AddEntry(int prefix, uint8_t suffix);
  // One bit more once the next free code reaches the threshold (for code size 1 that is
  // already so after the first code), up to 12 bits.
  void Widen();

  const std::string* data_ = nullptr;
  size_t position_ = 0;
  size_t blockLeft_ = 0;
  bool ended_ = false;
  uint32_t bits_ = 0;
  int bitCount_ = 0;

  int clearCode_ = 0;
  int nextCode_ = 0;
  int threshold_ = 0;
  int width_ = 0;
  int minimumSize_ = 0;
  std::array<uint16_t, 4096> prefix_{};
  std::array<uint8_t, 4096> suffix_{};
  std::array<uint8_t, 4096> first_{};
  std::array<uint16_t, 4096> length_{};
};
