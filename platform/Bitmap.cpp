// TBitmap: pixel storage, resizing, assignment and the BMP file format.
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <vector>

#include "platform/BmpReader.h"
#include "platform/Canvas.h"
#include "platform/LittleEndian.h"
#include "platform/SystemColors.h"

namespace {
// Widening to 64 bits keeps width * 3 from overflowing int before the division. Width 5 gives (15
// + 3) / 4 * 4 = 16 bytes.
int RowBytesFor(int width) { return static_cast<int>((static_cast<int64_t>(width) * 3 + 3) / 4 * 4); }

// Zeroes the bytes after the last pixel of each row: the BMP writer writes them.
void ClearRowPadding(uint8_t* pixels, int width, int height) {
  const size_t rowBytes = static_cast<size_t>(RowBytesFor(width));
  const size_t used = 3 * static_cast<size_t>(width);
  // Widths that are multiples of 4 have no padding; width 5 uses 15 of its 16 bytes, leaving one
  // to clear.
  if (used == rowBytes) return;
  for (int y = 0; y < height; ++y) std::memset(pixels + y * rowBytes + used, 0, rowBytes - used);
}

// The storage of a bitmap of the given size, its pixels unspecified and its row padding zero;
// EOutOfMemory beyond the pixel budget or when the memory cannot be had.
TPixelMemory NewPixels(int width, int height) {
  if (!WithinPixelBudget(width, height)) throw EOutOfMemory();
  try {
    TPixelMemory pixels(static_cast<size_t>(RowBytesFor(width)) * static_cast<size_t>(height));
    ClearRowPadding(pixels.Data(), width, height);
    return pixels;
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
}
}  // namespace

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>(*this)) {}

// Delegating first creates the canvas, whose brush colour SetSize reads through AssignResized.
TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

// Defined here because the header only forward-declares TCanvas, and unique_ptr needs the complete
// type to delete it.
TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  // Passing the bitmap as its own source works because the old rows stay in place until the new
  // ones are finished.
  AssignResized(*this, width, height);
}

void TBitmap::AssignResized(const TBitmap& source, int width, int height) {
  const int rowBytes = RowBytesFor(width);
  // Everything that can throw comes before the swap below, so a failure leaves size and pixels as
  // they were.
  TPixelMemory pixels = NewPixels(width, height);
  // White stands in when the brush colour cannot be resolved.
  TColor fill = clWhite;
  try {
    fill = ColorToRGB(canvas_->Brush.Color);
  } catch (const std::exception&) {
  }
  const uint8_t fillPixel[3] = {static_cast<uint8_t>(GetBValue(fill)), static_cast<uint8_t>(GetGValue(fill)),
                                static_cast<uint8_t>(GetRValue(fill))};
  const int keepWidth = std::min(width, source.width_);
  const int keepHeight = std::min(height, source.height_);
  // One row of the fill colour, copied wherever new area needs it.
  std::vector<uint8_t> fillRow(static_cast<size_t>(width) * 3);
  for (int x = 0; x < width; ++x) std::memcpy(fillRow.data() + 3 * x, fillPixel, 3);
  for (int y = 0; y < height && width > 0; ++y) {
    uint8_t* row = pixels.Data() + static_cast<size_t>(y) * rowBytes;
    int from = 0;
    // Going from 4 x 4 to 6 x 3, each of the three rows copies 4 pixels and then fills columns 4
    // and 5.
    if (y < keepHeight && keepWidth > 0) {
      std::memcpy(row, source.ScanLine(y), static_cast<size_t>(keepWidth) * 3);
      from = keepWidth;
    }
    if (from < width) std::memcpy(row + 3 * from, fillRow.data() + 3 * from, static_cast<size_t>(width - from) * 3);
  }
  pixels_.Swap(pixels);
  width_ = width;
  height_ = height;
  rowBytes_ = rowBytes;
}

void TBitmap::SetSizeUninitialised(int width, int height) {
  if (width == width_ && height == height_) return;
  // Checked before the storage is released; the same check inside NewPixels would come too late to
  // keep the old picture.
  if (!WithinPixelBudget(width, height)) throw EOutOfMemory();
  const int rowBytes = RowBytesFor(width);
  // Equal byte counts can hide different shapes: 5 x 4 and 10 x 2 both take 64 bytes. The padding
  // then sits elsewhere, over former pixel bytes, so it is cleared again.
  if (static_cast<size_t>(rowBytes) * static_cast<size_t>(height) == pixels_.Size()) {
    ClearRowPadding(pixels_.Data(), width, height);
  } else {
    TPixelMemory().Swap(pixels_);
    // Zeroed before allocating, so that a throw from NewPixels leaves a size that matches the
    // empty storage.
    width_ = height_ = rowBytes_ = 0;
    pixels_ = NewPixels(width, height);
  }
  width_ = width;
  height_ = height;
  rowBytes_ = rowBytes;
}

uint8_t* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= height_) throw std::out_of_range("Scan line index out of range");
  return pixels_.Data() + static_cast<size_t>(y) * rowBytes_;
}

const uint8_t* TBitmap::ScanLine(int y) const {
  if (y < 0 || y >= height_) throw std::out_of_range("Scan line index out of range");
  return pixels_.Data() + static_cast<size_t>(y) * rowBytes_;
}

// StretchDraw copies a TBitmap's pixels without calling back here. It ignores the transparent
// colour, which only TCanvas::Draw honours.
void TBitmap::Draw(TCanvas& canvas, const TRect& rect) const { canvas.StretchDraw(rect, *this); }

void TBitmap::Assign(const TGraphic& source) {
  if (&source == this) return;
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(&source)) {
    if (!WithinPixelBudget(bitmap->width_, bitmap->height_)) throw EOutOfMemory();
    TPixelMemory pixels;
    try {
      // The copy gets its memory before any member changes, so running out leaves this bitmap
      // intact.
      TPixelMemory(bitmap->pixels_.Size()).Swap(pixels);
    } catch (const std::bad_alloc&) {
      throw EOutOfMemory();
    }
    if (pixels.Size() > 0) std::memcpy(pixels.Data(), bitmap->pixels_.Data(), pixels.Size());
    pixels_.Swap(pixels);
    width_ = bitmap->width_;
    height_ = bitmap->height_;
    rowBytes_ = bitmap->rowBytes_;
    pixelFormat_ = bitmap->pixelFormat_;
    transparentColor_ = bitmap->transparentColor_;
    transparentMode_ = bitmap->transparentMode_;
    SetTransparent(bitmap->Transparent());
    return;
  }
  // Drawn into a separate bitmap, so a throw while drawing changes nothing here. The final Swap
  // also replaces this bitmap's transparency settings with those of the work bitmap.
  TBitmap work(source.Width(), source.Height());
  work.Canvas().Brush.Color = clWhite;
  work.Canvas().FillRect(Rect(0, 0, work.Width(), work.Height()));
  work.Canvas().Draw(0, 0, source);
  work.SetPixelFormat(TPixelFormat::pf24bit);
  Swap(work);
}

// The canvases stay put because each holds a reference to its own bitmap; exchanged, they would
// draw on the wrong one.
void TBitmap::SwapPixels(TBitmap& other) noexcept {
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(rowBytes_, other.rowBytes_);
  pixels_.Swap(other.pixels_);
}

// After true, this bitmap holds target's former pixels and size. A transparent one refuses, since
// its pixels alone would lose the keying.
bool TBitmap::ReleasePicture(TBitmap& target) {
  if (Transparent() || &target == this) return false;
  target.SwapPixels(*this);
  return true;
}

void TBitmap::Swap(TBitmap& other) noexcept {
  SwapPixels(other);
  std::swap(pixelFormat_, other.pixelFormat_);
  std::swap(transparentColor_, other.transparentColor_);
  std::swap(transparentMode_, other.transparentMode_);
  const bool transparent = Transparent();
  SetTransparent(other.Transparent());
  other.SetTransparent(transparent);
}

// For the kinds the reader decodes itself, a finished work bitmap is swapped in, so its settings
// replace the present ones too.
void TBitmap::LoadFromStream(TStream& stream) { ReadBmpStream(stream, *this); }

void TBitmap::SaveToStream(TStream& stream) {
  stream.WriteString(BmpFileHeader());
  // Rows go out bottom first, as the positive height in the header declares, and with their zeroed
  // padding.
  for (int y = height_ - 1; y >= 0; --y) stream.WriteBuffer(ScanLine(y), rowBytes_);
}

std::string TBitmap::BmpFileHeader() const {
  // A 5 x 2 bitmap has 2 rows of 16 bytes: 32 image bytes and a file size of 54 + 32 = 86.
  const uint32_t imageBytes = static_cast<uint32_t>(static_cast<uint64_t>(rowBytes_) * height_);
  std::string header;
  header.reserve(54);
  header += "BM";
  AppendLE32(header, 54 + imageBytes);
  AppendLE32(header, 0);
  // The pixels start right after the 14-byte file header and the 40-byte information header; there
  // is no colour table.
  AppendLE32(header, 54);
  AppendLE32(header, 40);
  AppendLE32(header, static_cast<uint32_t>(width_));
  AppendLE32(header, static_cast<uint32_t>(height_));
  AppendLE16(header, 1);
  AppendLE16(header, 24);
  AppendLE32(header, 0);
  AppendLE32(header, imageBytes);
  AppendLE32(header, 3780);
  AppendLE32(header, 3780);
  AppendLE32(header, 0);
  AppendLE32(header, 0);
  return header;
}
