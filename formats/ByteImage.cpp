// TByteImage: the row selection and cursor moves of the pixel cursor.
#include "formats/ByteImage.h"

#include <algorithm>
#include <exception>

#include "platform/Bitmap.h"

void TByteImage::SetBitmap(TBitmap* bitmap) {
  if (bitmap == bitmap_) return;
  bitmap_ = bitmap;
  width_ = bitmap ? bitmap->Width() : 0;
  height_ = bitmap ? bitmap->Height() : 0;
  maxX_ = std::max(width_ - 1, 0);
  maxY_ = std::max(height_ - 1, 0);
  x_ = 0;
  y_ = 0;
  // The pointer belongs to the previous bitmap. Index -1 matches no row, so the next SelectRow has
  // to fetch.
  row_ = nullptr;
  rowIndex_ = -1;
}

void TByteImage::MoveTo(int x, int y) {
  // Column -1 is allowed as a parking place: WritePixel refuses to write there until the cursor is
  // moved.
  x_ = std::clamp(x, -1, maxX_);
  y_ = std::clamp(y, 0, maxY_);
}

bool TByteImage::FetchRow(int y) {
  if (!bitmap_ || y < 0 || y >= height_ || width_ <= 0) return false;
  if (bitmap_->Width() != width_ || bitmap_->Height() != height_) return false;
  try {
    row_ = bitmap_->ScanLine(y);
  } catch (const std::exception&) {
    row_ = nullptr;
    rowIndex_ = -1;
    return false;
  }
  rowIndex_ = y;
  return true;
}

void TByteImage::AppendBits(uint8_t b, TByteBuffer& buffer) {
  // For example, 0xA0 appends 1, 0, 1, 0, 0, 0, 0, 0.
  for (int bit = 7; bit >= 0; --bit) {
    if (!buffer.Append(static_cast<uint8_t>((b >> bit) & 1))) return;
  }
}
