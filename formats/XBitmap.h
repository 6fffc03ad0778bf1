// TXBitmap: black-and-white pictures in the X Bitmap format, C source text with two defines
// for the size and an array of the pixels, least significant bit first, a set bit black.
// Arrays of bytes are read and written; arrays of 16-bit words are read too.
#pragma once

#include <cstdint>

#include "formats/PictureFrame.h"

// What the header of an X Bitmap says.
struct TXBitmapHeader {
  int Width = -1;
  int Height = -1;
  // Bits of one array element: 8 for a char array, 16 for a short one.
  int ElementBits = 8;
  // Stream position just after the height's define, where the array is looked for.
  int64_t BitsStart = 0;
};

class TXBitmap : public TPictureFrame {
 public:
  // True when both defines and the array's "static" line that follows them were found.
  bool ReadHeader(TStream& stream, TXBitmapHeader& header);
  // The array's pixels into the bitmap, which has the header's size and is white. False
  // with status "Data corrupt" for a value that does not fit an array element.
  bool ReadBits(TStream& stream, TBitmap& bitmap, const TXBitmapHeader& header, std::string& status);
  bool WriteHeader(TStream& stream, int width, int height);
  bool WriteBits(TStream& stream, const TBitmap& bitmap);

 protected:
  bool ReadPicture(TStream& stream, std::string& status) override;
  bool WritePicture(TStream& stream, std::string& status) override;
};
