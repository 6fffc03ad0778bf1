// Flip, mirror, quarter and half turns and channel inversion of a 24-bit bitmap. Flips,
// mirrors and half turns are single block copies on the bitmap's own canvas; the quarter
// turns build the turned picture in a new bitmap and swap it in, so a failure leaves the
// picture as it was. TurnInto builds any turn in a new bitmap for callers that keep the old.
#include "engine/Manipulation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/Canvas.h"
#include "platform/ErrorTexts.h"
#include "platform/PixelBudget.h"
#include "support/General.h"

namespace {
constexpr char kUndefinedImage[] = "Undefined image handle.";
constexpr char kInvalidInformation[] = "Invalid image information.";
constexpr char kCopyOutOfMemory[] = "Out of memory.";

// Square tiles of the quarter turn: a tile's source rows and destination rows both stay in cache.
constexpr int kTurnTile = 64;

// Copies the validated area of the bitmap onto itself from the given source rectangle.
bool CopyAreaFrom(TManipulationInfo& info, const TRect& source) {
  try {
    TCanvas& canvas = info.Bitmap->Canvas();
    canvas.CopyRect(info.Area, canvas, source);
    return true;
  } catch (const std::exception&) {
    info.ErrorText = kCopyOutOfMemory;
    return false;
  }
}

// The half turn of the area: flipped and mirrored in one copy, so it cannot stop halfway.
bool HalfTurn(TManipulationInfo& info) {
  const TRect& a = info.Area;
  return CopyAreaFrom(info, Rect(a.Right - 1, a.Bottom - 1, a.Left - 1, a.Top - 1));
}

// Fills one tile [x0, x1) x [y0, y1) of the turned picture. Clockwise, destination (x, y)
// takes source column y of source row (width - 1 - x); counter-clockwise, source column
// (height - 1 - y) of source row x, width and height being the turned picture's.
void TurnTile(const std::vector<const uint8_t*>& sourceRows, TBitmap& turned, int direction, int x0, int y0, int x1,
              int y1) {
  const int width = turned.Width();
  const int height = turned.Height();
  for (int y = y0; y < y1; ++y) {
    uint8_t* target = turned.Bits() + static_cast<size_t>(y) * turned.RowBytes() + 3 * static_cast<size_t>(x0);
    if (direction == 0) {
      const size_t column = 3 * static_cast<size_t>(y);
      for (int x = x0; x < x1; ++x, target += 3) std::memcpy(target, sourceRows[width - 1 - x] + column, 3);
    } else {
      const size_t column = 3 * static_cast<size_t>(height - 1 - y);
      for (int x = x0; x < x1; ++x, target += 3) std::memcpy(target, sourceRows[x] + column, 3);
    }
  }
}

void TurnQuarterInto(const TBitmap& source, TBitmap& turned, int direction) {
  std::vector<const uint8_t*> sourceRows(static_cast<size_t>(source.Height()));
  for (int y = 0; y < source.Height(); ++y) sourceRows[static_cast<size_t>(y)] = source.ScanLine(y);
  for (int y0 = 0; y0 < turned.Height(); y0 += kTurnTile) {
    const int y1 = std::min(y0 + kTurnTile, turned.Height());
    for (int x0 = 0; x0 < turned.Width(); x0 += kTurnTile)
      TurnTile(sourceRows, turned, direction, x0, y0, std::min(x0 + kTurnTile, turned.Width()), y1);
  }
}

// Each row of turned is the source row at the same distance from the other edge, its pixels
// in reverse.
void TurnHalfInto(const TBitmap& source, TBitmap& turned) {
  const int width = source.Width();
  for (int y = 0; y < turned.Height(); ++y) {
    const uint8_t* from = source.ScanLine(source.Height() - 1 - y) + 3 * static_cast<size_t>(width);
    uint8_t* to = turned.ScanLine(y);
    for (int x = 0; x < width; ++x, to += 3) std::memcpy(to, from -= 3, 3);
  }
}

// The area limited to the bitmap's pixels; a validated area of an empty bitmap can lie outside it.
TRect InsideBitmap(const TRect& area, const TBitmap& bitmap) {
  return Rect(std::max(area.Left, 0), std::max(area.Top, 0), std::min(area.Right, bitmap.Width()),
              std::min(area.Bottom, bitmap.Height()));
}

// The bytes to exclusive-or into a run of count pixels: 255 in each switched channel
// (255 - v equals v xor 255 for a byte).
std::vector<uint8_t> InvertMask(TManipulationInfo& info, int count) {
  const uint8_t pixel[3] = {static_cast<uint8_t>(info.BlueInvert() != 0 ? 255 : 0),
                            static_cast<uint8_t>(info.GreenInvert() != 0 ? 255 : 0),
                            static_cast<uint8_t>(info.RedInvert() != 0 ? 255 : 0)};
  std::vector<uint8_t> mask(3 * static_cast<size_t>(count));
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = pixel[i % 3];
  return mask;
}
}  // namespace

bool ValidateManipulationInfo(TManipulationInfo& info) {
  if (info.Bitmap == nullptr) {
    info.ErrorText = kUndefinedImage;
    return false;
  }
  try {
    ClampRect(info, info.Area, info.Inclusive);
    info.EventAssigned = static_cast<bool>(info.Event);
    return true;
  } catch (const std::exception&) {
    info.ErrorText = kInvalidInformation;
    return false;
  }
}

void NormaliseRect(TRect& r) {
  if (r.Right < r.Left) std::swap(r.Left, r.Right);
  if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
}

void ClampRect(TManipulationInfo& info, TRect& r, bool inclusive) {
  if (info.Bitmap == nullptr) return;
  try {
    const int cut = inclusive ? 0 : 1;
    const int width = info.Bitmap->Width() - cut;
    const int height = info.Bitmap->Height() - cut;
    r.Left = Clamp(r.Left, 0, width);
    r.Right = Clamp(r.Right, 0, width);
    r.Top = Clamp(r.Top, 0, height);
    r.Bottom = Clamp(r.Bottom, 0, height);
    NormaliseRect(r);
  } catch (const std::exception&) {
  }
}

TRect ImageBounds(const TBitmap* bitmap) {
  if (bitmap == nullptr) return Rect(0, 0, -1, -1);
  return Rect(0, 0, bitmap->Width(), bitmap->Height());
}

bool CopyImage(const TBitmap& source, TBitmap& dest) {
  try {
    dest.SetPixelFormat(source.PixelFormat());
    dest.SetSize(source.Width(), source.Height());
    const TRect whole = Rect(0, 0, source.Width(), source.Height());
    dest.Canvas().CopyRect(whole, source.Canvas(), whole);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool FlipImage(TManipulationInfo& info) {
  if (!ValidateManipulationInfo(info)) return false;
  const TRect& a = info.Area;
  return CopyAreaFrom(info, Rect(a.Left, a.Bottom - 1, a.Right, a.Top - 1));
}

bool MirrorImage(TManipulationInfo& info) {
  if (!ValidateManipulationInfo(info)) return false;
  const TRect& a = info.Area;
  return CopyAreaFrom(info, Rect(a.Right - 1, a.Top, a.Left - 1, a.Bottom));
}

bool RotateQuarter(TManipulationInfo& info, int direction) {
  if (!ValidateManipulationInfo(info)) return false;
  try {
    TBitmap& bitmap = *info.Bitmap;
    TBitmap turned;
    TurnInto(bitmap, turned, direction == 0 ? 1 : 3);
    bitmap.Swap(turned);
    return true;
  } catch (const std::exception&) {
    info.ErrorText = ErrorText::OutOfMemory;
    return false;
  }
}

bool RotateImage(TManipulationInfo& info, int angle) {
  if (!ValidateManipulationInfo(info)) return false;
  switch (QuarterTurnsOf(angle)) {
    case 0:
      return true;
    case 1:
      return RotateQuarter(info, 0);
    case 2:
      return HalfTurn(info);
    case 3:
      return RotateQuarter(info, 1);
    default:
      return false;
  }
}

int QuarterTurnsOf(int angle) {
  if (angle == 0 || angle == 360 || angle == -360 || (angle >= -89 && angle <= -1)) return 0;
  if ((angle >= 1 && angle <= 90) || (angle >= -359 && angle <= -270)) return 1;
  if ((angle >= 91 && angle <= 180) || (angle >= -269 && angle <= -180)) return 2;
  if ((angle >= 181 && angle <= 270) || (angle >= -174 && angle <= -90)) return 3;
  return -1;
}

void TurnInto(const TBitmap& source, TBitmap& turned, int quarters) {
  const bool sidesSwap = quarters != 2;
  const int width = sidesSwap ? source.Height() : source.Width();
  const int height = sidesSwap ? source.Width() : source.Height();
  if (!WithinPixelBudget(width, height)) throw EOutOfMemory();
  turned.SetPixelFormat(source.PixelFormat());
  turned.SetTransparent(source.Transparent());
  turned.SetTransparentColor(source.TransparentColor());
  turned.SetTransparentMode(source.TransparentMode());
  turned.SetSizeUninitialised(width, height);
  if (sidesSwap)
    TurnQuarterInto(source, turned, quarters == 1 ? 0 : 1);
  else
    TurnHalfInto(source, turned);
}

bool InvertImage(TManipulationInfo& info) {
  info.RedInvert() = 255;
  info.GreenInvert() = 255;
  info.BlueInvert() = 255;
  return InvertChannels(info);
}

bool InvertChannels(TManipulationInfo& info) {
  if (!ValidateManipulationInfo(info)) return false;
  if (info.RedInvert() == 0 && info.GreenInvert() == 0 && info.BlueInvert() == 0) return true;
  try {
    TBitmap& bitmap = *info.Bitmap;
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    const TRect area = InsideBitmap(info.Area, bitmap);
    if (area.Right <= area.Left || area.Bottom <= area.Top) return true;
    const std::vector<uint8_t> mask = InvertMask(info, area.Width());
    for (int y = area.Top; y < area.Bottom; ++y) {
      uint8_t* row = bitmap.ScanLine(y) + 3 * static_cast<size_t>(area.Left);
      for (size_t i = 0; i < mask.size(); ++i) row[i] ^= mask[i];
    }
    return true;
  } catch (const std::exception&) {
    info.ErrorText = ErrorText::OutOfMemory;
    return false;
  }
}
