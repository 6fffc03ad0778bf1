// TColorIcon: the icon's info and size rules, transparency, drawing and the icon file writer.
#include "formats/ColorIcon.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/Canvas.h"
#include "platform/ErrorTexts.h"
#include "platform/LittleEndian.h"
#include "support/General.h"

namespace {
// The 62 bytes are the 6-byte file header, one 16-byte directory entry and the 40-byte info
// header. The image therefore starts at 22.
constexpr int kHeaderSize = 62;
constexpr int kInfoHeaderSize = 40;
constexpr int kImageOffset = 22;
// Not a real depth: it tells RowBytes, PixelValue and WriteBits to produce the transparency mask,
// which takes one bit per pixel.
constexpr uint8_t kMaskBits = 0;

// 0 means that the depth has no palette, as with 24 bits.
int PaletteEntries(int bitCount) { return bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0; }

bool WriteAll(TStream& stream, const void* data, int64_t count) { return stream.Write(data, count) == count; }
}  // namespace

TColorIcon::TColorIcon() { ApplyInfo(info_); }

// The property setters change one field in a copy of info_ and pass it here, so checking, resizing
// and the transparent colour are always handled together. Handlers are notified even when applying
// failed.
void TColorIcon::SetInfo(const TIconInfo& info) {
  ApplyInfo(info);
  NotifyChange();
}

void TColorIcon::SetIconTransparent(bool value) {
  if (value == info_.Transparent) return;
  TIconInfo info = info_;
  info.Transparent = value;
  SetInfo(info);
}

void TColorIcon::SetWidth(int width) {
  if (width == info_.Width) return;
  TIconInfo info = info_;
  info.Width = width;
  SetInfo(info);
}

void TColorIcon::SetHeight(int height) {
  if (height == info_.Height) return;
  TIconInfo info = info_;
  info.Height = height;
  SetInfo(info);
}

// Rounds up to the next listed side: 20 gives 32, 72 stays 72, and 73 or more gives 96.
int TColorIcon::StandardSize(int n) {
  for (const int side : {16, 32, 48, 64, 72}) {
    if (n <= side) return side;
  }
  return 96;
}

// The size is limited first because the transparent point is limited by it: with a width of 16, a
// TransparentX of 40 becomes 15. Without pixels the point is 0, 0.
void TColorIcon::ValidateInfo(TIconInfo& info) {
  info.Width = std::clamp(info.Width, 0, kMaxSide);
  info.Height = std::clamp(info.Height, 0, kMaxSide);
  info.TransparentX = std::clamp(info.TransparentX, 0, std::max(info.Width - 1, 0));
  info.TransparentY = std::clamp(info.TransparentY, 0, std::max(info.Height - 1, 0));
  info.Reserved = std::clamp(info.Reserved, 0, kMaxReserved);
  if (info.BitCount != 1 && info.BitCount != 4 && info.BitCount != 8) info.BitCount = 24;
}

void TColorIcon::ApplyInfo(TIconInfo info) {
  try {
    ValidateInfo(info);
    Bitmap().SetSize(info.Width, info.Height);
    UpdateTransparentColor(info);
    info_ = info;
  } catch (const std::exception&) {
  }
}

// Takes the colour from the bitmap's pixel at the transparent point, and falls back to the default
// triple when transparency is off or there are no pixels.
void TColorIcon::UpdateTransparentColor(TIconInfo& info) {
  info.TransparentColor = TColorTriple{};
  if (info.Transparent && info.Width >= 1 && info.Height >= 1 && info.TransparentX < info.Width &&
      info.TransparentY < info.Height) {
    std::memcpy(&info.TransparentColor, Bitmap().ScanLine(info.TransparentY) + 3 * info.TransparentX, 3);
  }
  Bitmap().SetTransparentColor(TripleToColor(info.TransparentColor));
}

void TColorIcon::NotifyChange() { CallHandler(this, OnIconChange); }

void TColorIcon::Assign(const TGraphic& source) {
  if (&source == this) return;
  try {
    if (const auto* icon = dynamic_cast<const TColorIcon*>(&source)) {
      AssignGraphic(icon->Bitmap(), icon->info_);
    } else {
      AssignGraphic(source, info_);
    }
  } catch (const std::exception&) {
  }
}

void TColorIcon::AssignGraphic(const TGraphic& graphic, const TIconInfo& sourceInfo) {
  // Stretching never leaves colours out here, so the graphic's own transparency needs no switching off.
  try {
    TIconInfo info = sourceInfo;
    if (graphic.Width() != info.Width || graphic.Height() != info.Height) {
      info.Width = graphic.Width();
      info.Height = graphic.Height();
    }
    if (Square) info.Width = info.Height = StandardSize(std::max(info.Width, info.Height));
    ApplyInfo(info);
    TCanvas& canvas = Bitmap().Canvas();
    canvas.Brush.Color = clWhite;
    canvas.FillRect(Rect(0, 0, info_.Width, info_.Height));
    canvas.StretchDraw(Rect(0, 0, info_.Width, info_.Height), graphic);
  } catch (const std::exception&) {
  }
  Force24Bit();
  NotifyChange();
}

// Expects the three bytes in the bitmap's order: blue, green, red.
bool TColorIcon::IsTransparentPixel(const uint8_t* pixel) const {
  return info_.Transparent && pixel[0] == info_.TransparentColor.Blue && pixel[1] == info_.TransparentColor.Green &&
         pixel[2] == info_.TransparentColor.Red;
}

void TColorIcon::Draw(TCanvas& canvas, const TRect& rect) const {
  try {
    const int width = info_.Width;
    const int height = info_.Height;
    TBitmap work(width, height);
    work.Canvas().CopyRect(Rect(0, 0, width, height), canvas,
                           Rect(rect.Left, rect.Top, rect.Left + width, rect.Top + height));
    for (int y = 0; y < height; ++y) {
      const uint8_t* from = Bitmap().ScanLine(y);
      uint8_t* to = work.ScanLine(y);
      for (int x = 0; x < width; ++x) {
        if (!IsTransparentPixel(from + 3 * x)) std::memcpy(to + 3 * x, from + 3 * x, 3);
      }
    }
    canvas.Draw(rect.Left, rect.Top, work);
  } catch (const std::exception&) {
  }
}

// Reading is not supported: it fails without touching the stream.
bool TColorIcon::ReadPicture(TStream&, std::string& status) {
  status = ErrorText::TaskFailed;
  return false;
}

// Rounds the bits up to whole bytes and then to a multiple of four, as icon bitmaps require. A
// width of 33 at 1 bit needs 5 bytes and takes 8.
int64_t TColorIcon::RowBytes(int bitCount, int width) {
  const int bits = bitCount == kMaskBits ? 1 : bitCount;
  return Align4((int64_t{width} * bits + 7) / 8);
}

// Writes in the order of the icon format: headers, palette if the depth has one, colour rows, mask
// rows. The first failing step ends the work and leaves its status.
bool TColorIcon::WritePicture(TStream& stream, std::string& status) {
  TIconLayout layout{.BitCount = info_.BitCount, .Width = Width(), .Height = Height()};
  layout.LastColumn = layout.Width - 1;
  layout.LastRow = layout.Height - 1;
  TPaletteTable palette;
  ComputeLayout(layout);
  if (!WriteHeader(stream, layout, status)) return false;
  if (layout.BitCount <= 8 && (!BuildPalette(layout, palette, status) || !WritePalette(stream, palette, status))) {
    return false;
  }
  if (!WriteBits(stream, layout, palette, status)) return false;
  // Turns the same WriteBits into the mask pass; the sizes in the header were computed before this
  // change.
  layout.BitCount = kMaskBits;
  return WriteBits(stream, layout, palette, status);
}

// For 32 by 32 at 4 bits, the colour rows take 16 * 32 = 512 bytes, the mask 4 * 32 = 128 and the
// palette 64. ImageSize is then 640 and TotalSize 744.
void TColorIcon::ComputeLayout(TIconLayout& layout) const {
  layout.RowBytes = RowBytes(layout.BitCount, layout.Width);
  layout.XorSize = layout.RowBytes * layout.Height;
  layout.AndSize = RowBytes(kMaskBits, layout.Width) * layout.Height;
  layout.PaletteBytes = 4 * int64_t{PaletteEntries(layout.BitCount)};
  layout.TotalSize = kInfoHeaderSize + layout.PaletteBytes + layout.XorSize + layout.AndSize;
  layout.ImageSize = layout.XorSize + layout.AndSize;
  layout.TransparentColor = info_.TransparentColor;
}

bool TColorIcon::WriteHeader(TStream& stream, const TIconLayout& layout, std::string& status) const {
  status = ErrorText::Unexpected;
  if (!ValidSize(layout.Width) || !ValidSize(layout.Height) || !ValidBitCount(layout.BitCount)) return false;
  status = ErrorText::OutOfMemory;
  uint8_t header[kHeaderSize] = {};
  // Type 1 marks an icon file; the next field says that it holds one image.
  PutLE16(header + 2, 1);
  PutLE16(header + 4, 1);
  header[6] = static_cast<uint8_t>(layout.Width);
  header[7] = static_cast<uint8_t>(layout.Height);
  // The colour count has only one byte, so 256 colours are written as 0, as is 24 bits.
  header[8] = static_cast<uint8_t>(layout.BitCount == 1 ? 2 : layout.BitCount == 4 ? 16 : 0);
  PutLE32(header + 14, static_cast<uint32_t>(layout.TotalSize));
  PutLE32(header + 18, kImageOffset);
  PutLE32(header + 22, kInfoHeaderSize);
  PutLE32(header + 26, static_cast<uint32_t>(layout.Width));
  // The icon format counts the colour rows and the mask rows together, so a height of 32 is stored
  // as 64.
  PutLE32(header + 30, static_cast<uint32_t>(layout.Height) * 2);
  PutLE16(header + 34, 1);
  PutLE16(header + 36, layout.BitCount);
  PutLE32(header + 42, static_cast<uint32_t>(layout.ImageSize));
  return WriteAll(stream, header, kHeaderSize);
}

bool TColorIcon::BuildPalette(const TIconLayout& layout, TPaletteTable& palette, std::string& status) const {
  status = ErrorText::Unexpected;
  const int entries = PaletteEntries(layout.BitCount);
  if (layout.Width < 1 || layout.Height < 1 || entries == 0) return false;
  status = ErrorText::OutOfMemory;
  palette.Count = 0;
  // Reserves entry 0 for transparent pixels, to which PixelValue gives index 0. This must be the
  // first entry added.
  if (info_.Transparent) PaletteAdd(palette, TColorTriple{});
  // Colours are taken in reading order until the table is full.
  for (int y = 0; y < layout.Height && palette.Count < entries; ++y) {
    const uint8_t* row = Bitmap().ScanLine(y);
    for (int x = 0; x < layout.Width && palette.Count < entries; ++x) {
      if (IsTransparentPixel(row + 3 * x)) continue;
      TColorTriple t;
      std::memcpy(&t, row + 3 * x, 3);
      if (PaletteAdd(palette, t) < 0) break;
    }
  }
  // The header has already announced a full table, so unused entries are filled with black.
  for (; palette.Count < entries; ++palette.Count) {
    palette.Triples[palette.Count] = TColorTriple{};
    palette.Colors[palette.Count] = clBlack;
  }
  return true;
}

bool TColorIcon::WritePalette(TStream& stream, const TPaletteTable& palette, std::string& status) const {
  status = ErrorText::OutOfMemory;
  std::string bytes;
  for (int i = 0; i < palette.Count; ++i) {
    const TColorTriple& t = palette.Triples[i];
    // Each entry takes four bytes: blue, green, red and a reserved zero.
    bytes += {static_cast<char>(t.Blue), static_cast<char>(t.Green), static_cast<char>(t.Red), '\0'};
  }
  return WriteAll(stream, bytes.data(), static_cast<int64_t>(bytes.size()));
}

uint32_t TColorIcon::PixelValue(const uint8_t* pixel, int bitCount, const TPaletteTable& palette) const {
  const bool transparent = IsTransparentPixel(pixel);
  // In the mask, 1 keeps the background and 0 shows the icon's pixel.
  if (bitCount == kMaskBits) return transparent ? 1 : 0;
  if (transparent) return 0;
  TColorTriple t;
  std::memcpy(&t, pixel, 3);
  // A negative result from PaletteFind becomes entry 0, so the index never wraps to a huge
  // unsigned value.
  return static_cast<uint32_t>(std::max(PaletteFind(palette, t), 0));
}

bool TColorIcon::WriteBits(TStream& stream, const TIconLayout& layout, const TPaletteTable& palette,
                           std::string& status) const {
  status = ErrorText::Unexpected;
  if (layout.BitCount != kMaskBits && !ValidBitCount(layout.BitCount)) return false;
  status = ErrorText::OutOfMemory;
  const int bits = layout.BitCount == kMaskBits ? 1 : layout.BitCount;
  std::string row(static_cast<size_t>(RowBytes(layout.BitCount, layout.Width)), '\0');
  // Icon bitmaps store the bottom row first.
  for (int y = layout.LastRow; y >= 0; --y) {
    const uint8_t* pixels = Bitmap().ScanLine(y);
    // Needed for each row: packed pixels are combined with OR, and transparent 24-bit pixels are
    // skipped and must stay zero.
    std::fill(row.begin(), row.end(), '\0');
    for (int x = 0; x <= layout.LastColumn; ++x) {
      const uint8_t* pixel = pixels + 3 * x;
      if (bits == 24) {
        if (!IsTransparentPixel(pixel)) std::memcpy(&row[3 * static_cast<size_t>(x)], pixel, 3);
        continue;
      }
      const int64_t bitPos = int64_t{x} * bits;
      const uint32_t value = PixelValue(pixel, layout.BitCount, palette);
      // The leftmost pixel goes into the highest bits. At 4 bits, x = 2 has bit position 8 and
      // goes into byte 1 shifted by 4; x = 3 has position 12 and goes into the same byte
      // unshifted.
      row[static_cast<size_t>(bitPos / 8)] |= static_cast<char>(value << (8 - bits - bitPos % 8));
    }
    if (!WriteAll(stream, row.data(), static_cast<int64_t>(row.size()))) return false;
  }
  return true;
}
