// Small bitmap and byte-string routines of the GIF codec.
#include "formats/gif/GifUtilities.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/Bitmap.h"

// Brings bitmaps to three bytes per pixel and moves 16-bit words and raw buffers in and out of
// strings. The bitmap routines rest on Ensure24Bit, which converts the caller's bitmap in place,
// because row copies of width * 3 bytes hold only for that format. The string routines check their
// arguments first and treat a string as plain bytes, zeros included.
bool Ensure24Bit(TBitmap* bitmap) {
  if (!bitmap) return false;
  if (bitmap->PixelFormat() != TPixelFormat::pf24bit) bitmap->SetPixelFormat(TPixelFormat::pf24bit);
  return true;
}

bool IsValidBitmap24(TBitmap* bitmap) { return Ensure24Bit(bitmap) && bitmap->Width() > 0 && bitmap->Height() > 0; }

bool SetBitmapSize24(TBitmap* bitmap, int width, int height) {
  if (!bitmap) return false;
  try {
    bitmap->SetSize(std::max(width, 1), std::max(height, 1));
  } catch (const std::exception&) {
    return false;
  }
  return Ensure24Bit(bitmap);
}

bool AssignBitmap24(TBitmap* target, TBitmap* source) {
  // The source is converted as well when it has another format, so the caller's source bitmap can
  // change here.
  if (!Ensure24Bit(target) || !Ensure24Bit(source)) return false;
  if (source->Width() <= 0 || source->Height() <= 0) return false;
  if (target == source) return true;
  try {
    target->SetSize(source->Width(), source->Height());
    const size_t rowBytes = static_cast<size_t>(source->Width()) * 3;
    for (int y = 0; y < source->Height(); ++y) std::memcpy(target->ScanLine(y), source->ScanLine(y), rowBytes);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

int StrToWord(const std::string& text, int mode) {
  if (text.size() < 2 || (mode != 0 && mode != 1)) return 0;
  // Without the unsigned casts a byte such as 0x80 could be sign-extended and fill the upper bits.
  const int value = static_cast<unsigned char>(text[0]) | (static_cast<unsigned char>(text[1]) << 8);
  // The bytes FF FF give 65535 in mode 0 and -1 in mode 1.
  return mode == 1 ? static_cast<int16_t>(value) : value;
}

bool WordToStr(int value, int mode, std::string& text) {
  if (mode == 0 && (value < 0 || value > 65535)) return false;
  if (mode == 1 && (value < -32768 || value > 32767)) return false;
  if (mode != 0 && mode != 1) return false;
  // Negative values wrap to their two's complement: -2 becomes 0xFFFE and is stored as FE FF.
  const auto bits = static_cast<uint16_t>(value);
  text.assign({static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)});
  return true;
}

void BufferToStr(const void* buffer, int64_t n, std::string& text) {
  if (!buffer || n <= 0) {
    text.clear();
    return;
  }
  text.assign(static_cast<const char*>(buffer), static_cast<size_t>(n));
}

void StrToBuffer(void* buffer, int64_t n, const std::string& text) {
  if (!buffer || n <= 0) return;
  // With n = 4 and the text "ab" the buffer ends as a, b, 0, 0.
  std::memset(buffer, 0, static_cast<size_t>(n));
  std::memcpy(buffer, text.data(), std::min(static_cast<size_t>(n), text.size()));
}
