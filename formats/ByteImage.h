// TByteImage: a pixel cursor over a 24-bit TBitmap that it does not own. It keeps the
// selected scan line and fetches another one only when the row changes. A bitmap resized
// behind its back is left alone (the cursor refuses every pixel). Nothing here raises.
#pragma once

#include <cstdint>
#include <cstring>

#include "formats/ByteBuffers.h"
#include "formats/Palette.h"
#include "platform/Bitmap.h"

class TByteImage {
 public:
  // Attaches a bitmap (or none): takes its size, puts the write cursor at 0, 0 and forgets
  // the selected row. Nothing happens when it is the bitmap attached already.
  void SetBitmap(TBitmap* bitmap);
  TBitmap* Bitmap() const { return bitmap_; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Last column and last row; 0 without pixels.
  int MaxX() const { return maxX_; }
  int MaxY() const { return maxY_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int RowIndex() const { return rowIndex_; }

  // Moves the write cursor: x clamped to -1..MaxX, y to 0..MaxY.
  void MoveTo(int x, int y);
  // Writes t at the cursor and advances it in reading order; false once the cursor has
  // left the picture.
  bool WritePixel(const TColorTriple& t) {
    if (!InPicture(x_, y_)) return false;
    SetPixel(x_, y_, t);
    if (++x_ > maxX_) {
      x_ = 0;
      ++y_;
    }
    return true;
  }
  // Hands the caller the pixels from the write cursor to the end of its row (count of them),
  // to write in order as WritePixel would, and moves the cursor to the start of the next
  // row; null, count 0, once the cursor has left the picture.
  uint8_t* ClaimRow(int& count) {
    count = 0;
    if (!InPicture(x_, y_) || !SelectRow(y_)) return nullptr;
    uint8_t* run = row_ + 3 * x_;
    count = width_ - x_;
    x_ = 0;
    ++y_;
    return run;
  }

  // Makes row y the selected one; false without a bitmap or when it has no row y.
  bool SelectRow(int y) {
    if (y == rowIndex_ && y >= 0 && bitmap_->Width() == width_ && bitmap_->Height() == height_) return true;
    return FetchRow(y);
  }
  // The pixels of row y (blue, green, red each); null when y is not a row of the bitmap.
  uint8_t* ScanLine(int y) { return SelectRow(y) ? row_ : nullptr; }

  // Read or write one pixel; nothing happens outside the picture.
  void GetPixel(int x, int y, TColorTriple& t) {
    if (InPicture(x, y) && SelectRow(y)) std::memcpy(&t, row_ + 3 * x, 3);
  }
  void SetPixel(int x, int y, const TColorTriple& t) {
    if (InPicture(x, y) && SelectRow(y)) std::memcpy(row_ + 3 * x, &t, 3);
  }

  // Appends the eight bits of b, most significant first, as entries 1 (set) and 0 (clear).
  static void AppendBits(uint8_t b, TByteBuffer& buffer);

 private:
  bool FetchRow(int y);
  bool InPicture(int x, int y) const {
    return bitmap_ && width_ > 0 && height_ > 0 && x >= 0 && y >= 0 && x <= maxX_ && y <= maxY_ &&
           bitmap_->Width() == width_ && bitmap_->Height() == height_;
  }

  TBitmap* bitmap_ = nullptr;
  uint8_t* row_ = nullptr;
  int rowIndex_ = -1;
  int width_ = 0;
  int height_ = 0;
  int maxX_ = 0;
  int maxY_ = 0;
  int x_ = 0;
  int y_ = 0;
};
