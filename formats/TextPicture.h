// TTextPicture: the Text Picture format (extension GSP), a palette picture of up to 64
// colours written in 64 printable characters, so that it can stand in a text file or a
// source-code string constant.
//
// The text: 'T', the colour code (1..6), width and height (3 digits each), the palette
// (4 digits a colour, Red + 256 x Green + 65536 x Blue), '~', the pixel digits, '#'. Digits
// are the characters 0-9 A-Z a-z ( ) with the values 0..63, numbers are written least
// significant digit first in base 64, '{' and '}' enclose nested comments, and every other
// character is ignored. A digit holds 6 pixels of code 1, 3 of code 2, 2 of code 3 and one
// pixel of codes 4 to 6, the first pixel in the lowest bits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/ByteBuffers.h"
#include "formats/Palette.h"
#include "formats/PictureFrame.h"

class TByteStream;

class TTextPicture : public TPictureFrame {
 public:
  // Line layouts of written text (readers ignore line breaks).
  enum : uint8_t {
    kLayoutNone = 0,    // no breaks
    kLayoutPieces = 1,  // pieces of a string expression: ' + ' between pieces of 250 digits
    kLayoutLines = 2,   // CR LF after every 68 digits
  };

  // Palette size and pixels per digit by colour code 0..8 (codes 1..6 are used).
  static constexpr int kPaletteSizes[9] = {0, 2, 4, 8, 16, 32, 64, 128, 256};
  static constexpr int kPixelsPerDigit[7] = {0, 6, 3, 2, 1, 1, 1};

  uint8_t Layout() const { return layout_; }
  uint8_t ColorCode() const { return colorCode_; }
  // Clamped to 0..2 and 1..6.
  void SetLayout(int layout);
  void SetColorCode(int code);
  // The smallest colour code whose palette holds every colour of the picture when it has at
  // most 64 colours; 6 for more.
  uint8_t RequiredColorCode() const;

  // Reads a Text Picture held in a string; false (never raising) when it does not load.
  bool LoadFromString(const std::string& text);
  // A new 24-bit bitmap holding the picture of the text; empty (0 x 0) when it does not load.
  std::unique_ptr<TBitmap> BitmapFromString(const std::string& text);

  // The steps of the reader and writer, each at the stream's position, which they leave
  // after what they read or wrote. They never raise; false on failure.
  bool ReadHeader(TStream* stream, int& code, int& width, int& height, TPaletteTable& palette);
  bool ReadPixels(TStream* stream, int code, TBitmap* bitmap, const TPaletteTable& palette);
  bool WriteHeader(TStream* stream, const TBitmap* bitmap, int code, int width, int height, TPaletteTable& palette);
  bool WritePixels(TStream* stream, int layout, int code, const TBitmap* bitmap, const TPaletteTable& palette);
  // Writes the layout's break at pos and advances pos: "'+'" (with CR LF before the last
  // apostrophe when withLineEnd) for pieces, CR LF for lines, nothing for none.
  static bool WriteLineBreak(TByteStream& stream, int64_t& pos, int layout, bool withLineEnd);

  // Packs PixelsPerDigit indices (each masked to code bits) into one digit value, and back,
  // appending the indices in pixel order, each limited to maxIndex. False for a code
  // outside 1..6.
  static bool PackDigit(const uint8_t* indices, int code, uint8_t& digit);
  static bool UnpackDigit(uint8_t digit, int code, TByteBuffer& indices, int maxIndex);
  // A character to its digit value and back; false for a non-digit or a value above 63.
  static bool CharToDigit(uint8_t& c);
  static bool DigitToChar(uint8_t& d);
  // Appends the 4 digit values of value (limited to 0..base^4 - 1), least significant first.
  static void AppendDigits(int64_t value, TByteBuffer& buffer, int base);
  // The value of the first digit values of buffer (at most 6), least significant first.
  static int64_t DigitsToValue(const TByteBuffer& buffer, int base);
  // Fills palette.Count slots with the default colours: black, red, yellow, lime, blue,
  // silver, grey, white, then black.
  static bool DefaultPalette(TPaletteTable& palette);

 protected:
  bool ReadPicture(TStream& stream, std::string& status) override;
  bool WritePicture(TStream& stream, std::string& status) override;
  void AssignSettings(const TPictureFrame& source) override;

 private:
  uint8_t layout_ = kLayoutNone;
  uint8_t colorCode_ = 6;
};

// The picture of a Text Picture string as a new bitmap owned by the caller; null when
// anything failed unexpectedly, an empty bitmap when the text does not load.
std::unique_ptr<TBitmap> TextPictureToBitmap(const std::string& text);
