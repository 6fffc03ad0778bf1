// The facts that a BMP file's headers declare (size, depth, compression, where the colour
// table and the pixels start), read before anything is decoded, so that a reader can check
// them against the pixel budget and the bytes at hand first.
#pragma once

#include <cstdint>
#include <string>

inline constexpr uint32_t kBmpRgb = 0;
inline constexpr uint32_t kBmpRle8 = 1;
inline constexpr uint32_t kBmpRle4 = 2;
inline constexpr uint32_t kBmpBitFields = 3;

// The file header and the longest information header together: enough for ReadBmpHeader,
// since the colour masks that follow the shortest information header lie within it.
inline constexpr int64_t kBmpHeaderBytes = 14 + 124;

struct TBmpHeader {
  int64_t PixelOffset = 0;  // where the pixel data starts, from the start of the file
  int64_t InfoSize = 0;     // the information header's size: 12 for the old core header
  int64_t Width = 0;
  int64_t Height = 0;  // negative when the rows are stored top row first
  int BitCount = 0;
  uint32_t Compression = kBmpRgb;
  uint32_t ColoursUsed = 0;                    // 0: as many as the depth allows
  uint32_t Masks[3] = {0x7C00, 0x03E0, 0x1F};  // red, green, blue of a 16-bit file

  int64_t Rows() const { return Height < 0 ? -Height : Height; }
  // Bytes of one uncompressed row, padded to 4.
  int64_t RowBytes() const { return (Width * BitCount + 31) / 32 * 4; }
  // Where the colour table starts: after the headers and any colour masks that follow them.
  int64_t PaletteOffset() const { return 14 + InfoSize + (InfoSize == 40 && Compression == kBmpBitFields ? 12 : 0); }
  bool RunLength() const {
    return (Compression == kBmpRle8 && BitCount == 8) || (Compression == kBmpRle4 && BitCount == 4);
  }
};

// The headers at the start of bytes; false when they are not a BMP file's, or cut short.
bool ReadBmpHeader(const std::string& bytes, TBmpHeader& header);
// The most bytes a sound file of this header can take: its pixel offset plus its padded rows,
// or for run-length data the longest coding of its size (two bytes a pixel and an end of line
// a row, as the plainest coder writes it). -1 for a size beyond the pixel budget.
int64_t LargestBmpFileBytes(const TBmpHeader& header);
