// Small bitmap and byte-string routines of the GIF codec. None of them raises: failures give
// false, 0 or an unchanged result.
#pragma once

#include <cstdint>
#include <string>

class TBitmap;

// Sets 24 bits per pixel when the bitmap has another format; false without a bitmap.
bool Ensure24Bit(TBitmap* bitmap);
// Ensure24Bit succeeded and both sides are above 0.
bool IsValidBitmap24(TBitmap* bitmap);
// Sets the size, each side at least 1, then 24 bits per pixel.
bool SetBitmapSize24(TBitmap* bitmap, int width, int height);
// The target takes the source's size and pixels; false when the source has a zero side.
bool AssignBitmap24(TBitmap* target, TBitmap* source);

// The first two bytes as a little-endian number: unsigned for mode 0, signed for mode 1;
// 0 for other modes or fewer than two bytes.
int StrToWord(const std::string& text, int mode);
// text := the two little-endian bytes of value. Mode 0 takes 0..65535, mode 1 -32768..32767;
// outside that (or for another mode) false and text unchanged.
bool WordToStr(int value, int mode, std::string& text);
// text := the first n bytes of buffer.
void BufferToStr(const void* buffer, int64_t n, std::string& text);
// Zero-fills n bytes of buffer, then copies at most n bytes of text into it.
void StrToBuffer(void* buffer, int64_t n, const std::string& text);
