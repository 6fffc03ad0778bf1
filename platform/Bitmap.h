// TBitmap: a picture in memory, 24 bits per pixel (blue, green, red), rows padded
// to 4 bytes, row 0 at the top. It owns its memory and keeps to the pixel budget.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "platform/ErrorTexts.h"
#include "platform/Graphic.h"
#include "platform/PixelBudget.h"
#include "platform/PixelMemory.h"
#include "platform/Types.h"

class TCanvas;

// Raised when a bitmap would break the pixel budget or cannot get its memory.
class EOutOfMemory : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return ErrorText::OutOfMemory; }
};

// The pixel format is a tag that callers set and read; the pixels are always 24-bit.
enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };
enum class TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TGraphic {
 public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // Resizing keeps the top-left content and fills new area with the canvas's brush colour.
  // Throws EOutOfMemory beyond the pixel budget; the bitmap is then unchanged.
  void SetWidth(int width) override { SetSize(width, height_); }
  void SetHeight(int height) override { SetSize(width_, height); }
  void SetSize(int width, int height);
  // Becomes source resized as SetSize resizes in place (top-left content kept, new area in
  // this bitmap's brush colour), in new storage; this bitmap's own settings stay.
  void AssignResized(const TBitmap& source, int width, int height);
  // Sizes the bitmap for a caller that writes every pixel next: nothing is kept or filled,
  // so the pixels are unspecified until written. Storage of the same byte count is kept;
  // other storage is given back before the new is taken, so that a picture is never held
  // twice. Throws EOutOfMemory beyond the pixel budget (the bitmap is then unchanged) and
  // when the memory cannot be had (the bitmap is then empty, 0 x 0).
  void SetSizeUninitialised(int width, int height);

  // Row y from the top; throws std::out_of_range for a row the bitmap does not have.
  uint8_t* ScanLine(int y);
  const uint8_t* ScanLine(int y) const;
  // Bytes from one row to the next (width x 3 rounded up to a multiple of 4).
  int RowBytes() const { return rowBytes_; }
  // All rows, top row first, each RowBytes long.
  uint8_t* Bits() { return pixels_.Data(); }
  const uint8_t* Bits() const { return pixels_.Data(); }

  TPixelFormat PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TPixelFormat format) { pixelFormat_ = format; }
  TColor TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(TColor colour) { transparentColor_ = colour; }
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode mode) { transparentMode_ = mode; }

  TCanvas& Canvas() { return *canvas_; }
  const TCanvas& Canvas() const { return *canvas_; }

  void Draw(TCanvas& canvas, const TRect& rect) const override;
  // From a bitmap: its pixels, size and settings. From another graphic: its size, drawn onto white.
  void Assign(const TGraphic& source) override;
  // Reads a BMP file (any depth the decoder knows) into 24 bits; writes a 24-bit BMP.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;
  // The 54 header bytes of the BMP file that SaveToStream writes; its rows follow them
  // bottom row first, each RowBytes long.
  std::string BmpFileHeader() const;

  // Exchanges pixels, size and settings with another bitmap (each keeps its canvas object).
  void Swap(TBitmap& other) noexcept;
  // Exchanges only pixels and size; each bitmap keeps its settings and its canvas.
  void SwapPixels(TBitmap& other) noexcept;
  // An opaque bitmap draws as its pixels: they go to target.
  bool ReleasePicture(TBitmap& target) override;

 private:
  int width_ = 0;
  int height_ = 0;
  int rowBytes_ = 0;
  TPixelMemory pixels_;
  TPixelFormat pixelFormat_ = TPixelFormat::pfDevice;
  TColor transparentColor_ = clBlack;
  TTransparentMode transparentMode_ = TTransparentMode::tmAuto;
  std::unique_ptr<TCanvas> canvas_;
};
