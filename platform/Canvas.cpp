// TCanvas: fills, copies, draws and aliased text on a TBitmap.
#include "platform/Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <deque>
#include <exception>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/QtBridge.h"
#include "platform/SystemColors.h"

namespace {
struct Pixel3 {
  uint8_t b, g, r;
};

Pixel3 ToPixel(TColor colour) {
  TColor rgb = clBlack;
  try {
    rgb = ColorToRGB(colour);
  } catch (const std::exception&) {
  }
  return Pixel3{static_cast<uint8_t>(GetBValue(rgb)), static_cast<uint8_t>(GetGValue(rgb)),
                static_cast<uint8_t>(GetRValue(rgb))};
}

TRect Clip(const TRect& r, int width, int height) {
  return TRect{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, width), std::min(r.Bottom, height)};
}

// Maps destination index i (0-based within a run of count) to the source index of a run
// that starts at from and spans span, nearest neighbour. A negative span runs backwards from
// from itself, so the source rectangle (L, B - 1, R, T - 1) flips.
int SourceIndex(int i, int count, int from, int span) {
  if (span >= 0) return from + static_cast<int>(static_cast<int64_t>(i) * span / count);
  return from - static_cast<int>(static_cast<int64_t>(i) * -span / count);
}

// Reverses a run of count pixels in place.
void ReversePixels(uint8_t* run, int count) {
  for (int i = 0, j = count - 1; i < j; ++i, --j) std::swap_ranges(run + 3 * i, run + 3 * i + 3, run + 3 * j);
}

// Exchanges two runs of count pixels, the one reversed against the other.
void SwapReversed(uint8_t* a, uint8_t* b, int count) {
  for (int i = 0, j = count - 1; i < count; ++i, --j) std::swap_ranges(a + 3 * i, a + 3 * i + 3, b + 3 * j);
}

// The exact flip, mirror or half turn of an area within one bitmap (the source rectangle is
// the destination with one or both axes reversed), done in place: the same pixels as the
// copy from a snapshot, without the snapshot. False when the copy is none of these.
bool ReverseInPlace(TBitmap& bitmap, const TRect& dest, const TRect& source) {
  if (dest.Left < 0 || dest.Top < 0 || dest.Right > bitmap.Width() || dest.Bottom > bitmap.Height()) return false;
  const bool mirror = source.Left == dest.Right - 1 && source.Right == dest.Left - 1;
  const bool flip = source.Top == dest.Bottom - 1 && source.Bottom == dest.Top - 1;
  const bool straightX = source.Left == dest.Left && source.Right == dest.Right;
  const bool straightY = source.Top == dest.Top && source.Bottom == dest.Bottom;
  if (!(mirror || straightX) || !(flip || straightY) || (straightX && straightY)) return false;
  const int width = dest.Right - dest.Left;
  const size_t offset = 3 * static_cast<size_t>(dest.Left);
  if (!flip) {
    for (int y = dest.Top; y < dest.Bottom; ++y) ReversePixels(bitmap.ScanLine(y) + offset, width);
    return true;
  }
  int top = dest.Top;
  int bottom = dest.Bottom - 1;
  for (; top < bottom; ++top, --bottom) {
    uint8_t* upper = bitmap.ScanLine(top) + offset;
    uint8_t* lower = bitmap.ScanLine(bottom) + offset;
    if (mirror)
      SwapReversed(upper, lower, width);
    else
      std::swap_ranges(upper, upper + 3 * static_cast<size_t>(width), lower);
  }
  if (mirror && top == bottom) ReversePixels(bitmap.ScanLine(top) + offset, width);
  return true;
}
// A run of glyph pixels in one row of a text mask: columns [begin, end).
struct MaskRun {
  int begin;
  int end;
};

// The glyph pixels (value 128 and above) of a Grayscale8 mask as runs, row by row: the runs
// of row y are runs[rowStarts[y]] up to runs[rowStarts[y + 1]].
void FindMaskRuns(const QImage& mask, std::vector<MaskRun>& runs, std::vector<size_t>& rowStarts) {
  runs.clear();
  rowStarts.assign(1, 0);
  for (int y = 0; y < mask.height(); ++y) {
    const uchar* row = mask.constScanLine(y);
    for (int x = 0; x < mask.width();) {
      if (row[x] < 128) {
        ++x;
        continue;
      }
      const int begin = x;
      while (x < mask.width() && row[x] >= 128) ++x;
      runs.push_back(MaskRun{begin, x});
    }
    rowStarts.push_back(runs.size());
  }
}
// A text rasterised in a font: its cell, and the runs of its glyph pixels in a mask with
// room around the cell for glyphs that overhang it (italics, accents).
struct TextMask {
  std::string text;
  std::vector<MaskRun> runs;
  std::vector<size_t> rowStarts;
  int maskWidth = 0;
  int maskHeight = 0;
  int originX = 0;
  int originY = 0;
  int width = 0;
  int height = 0;
};

// Throws EOutOfMemory when the mask would break the pixel budget.
std::unique_ptr<TextMask> RasteriseText(const TFont& font, const std::string& text) {
  auto result = std::make_unique<TextMask>();
  const QFont qfont = ToQFont(font);
  const QFontMetrics metrics(qfont);
  const QString qtext = ToQString(text);
  result->text = text;
  result->width = metrics.horizontalAdvance(qtext);
  result->height = metrics.height();
  const int pad = std::max(2, metrics.height() / 2);
  result->originX = pad;
  result->originY = pad;
  const int64_t maskWidth = static_cast<int64_t>(result->width) + 2 * pad;
  const int64_t maskHeight = static_cast<int64_t>(result->height) + 2 * pad;
  if (!WithinPixelBudget(maskWidth, maskHeight)) throw EOutOfMemory();
  QImage mask(static_cast<int>(maskWidth), static_cast<int>(maskHeight), QImage::Format_Grayscale8);
  if (mask.isNull()) throw EOutOfMemory();
  mask.fill(0);
  QPainter painter(&mask);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(qfont);
  painter.setPen(QColor(255, 255, 255));
  painter.drawText(pad, pad + metrics.ascent(), qtext);
  painter.end();
  result->maskWidth = mask.width();
  result->maskHeight = mask.height();
  FindMaskRuns(mask, result->runs, result->rowStarts);
  return result;
}

// How many texts a canvas keeps rasterised, and how many runs and rows they may hold in
// all (the newest text is kept whatever its size).
constexpr size_t kCachedTexts = 256;
constexpr size_t kCachedEntries = size_t{1} << 22;

size_t Entries(const TextMask& mask) { return mask.runs.size() + mask.rowStarts.size(); }

// The text from the recently drawn ones of the font's current look, rasterised when new.
const TextMask& FindOrRasterise(std::deque<std::unique_ptr<TextMask>>& masks, uint64_t& generation, const TFont& font,
                                const std::string& text) {
  if (generation != font.Generation()) {
    masks.clear();
    generation = font.Generation();
  }
  for (const auto& mask : masks)
    if (mask->text == text) return *mask;
  masks.push_back(RasteriseText(font, text));
  size_t entries = 0;
  for (const auto& kept : masks) entries += Entries(*kept);
  while (masks.size() > 1 && (masks.size() > kCachedTexts || entries > kCachedEntries)) {
    entries -= Entries(*masks.front());
    masks.pop_front();
  }
  return *masks.back();
}
}  // namespace

// The recently drawn texts of one font, rasterised as runs, which TextOut composites in
// the font colour. Several are kept, so that drawing a few texts in turn (one character
// after another, layer after layer) rasterises each of them only once.
struct TCanvas::TextCache {
  uint64_t fontGeneration = 0;
  std::deque<std::unique_ptr<TextMask>> masks;  // the most recently made last
};

TCanvas::TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}
TCanvas::~TCanvas() = default;

void TCanvas::FillRect(const TRect& rect) {
  const TRect r = Clip(rect, bitmap_.Width(), bitmap_.Height());
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  const Pixel3 p = ToPixel(Brush.Color);
  for (int y = r.Top; y < r.Bottom; ++y) {
    uint8_t* row = bitmap_.ScanLine(y) + 3 * r.Left;
    if (p.b == p.g && p.g == p.r) {
      std::memset(row, p.b, static_cast<size_t>(r.Right - r.Left) * 3);
      continue;
    }
    for (int x = r.Left; x < r.Right; ++x, row += 3) {
      row[0] = p.b;
      row[1] = p.g;
      row[2] = p.r;
    }
  }
}

TColor TCanvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height()) return -1;
  const uint8_t* p = bitmap_.ScanLine(y) + 3 * x;
  return RGB(p[2], p[1], p[0]);
}

void TCanvas::SetPixel(int x, int y, TColor colour) {
  if (x < 0 || y < 0 || x >= bitmap_.Width() || y >= bitmap_.Height()) return;
  const Pixel3 v = ToPixel(colour);
  uint8_t* p = bitmap_.ScanLine(y) + 3 * x;
  p[0] = v.b;
  p[1] = v.g;
  p[2] = v.r;
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(&graphic)) {
    if (bitmap->Transparent()) {
      DrawKeyed(x, y, *bitmap, bitmap->TransparentColor());
      return;
    }
    CopyRect(Rect(x, y, x + bitmap->Width(), y + bitmap->Height()), bitmap->Canvas(),
             Rect(0, 0, bitmap->Width(), bitmap->Height()));
    return;
  }
  graphic.Draw(*this, Rect(x, y, x + graphic.Width(), y + graphic.Height()));
}

void TCanvas::DrawKeyed(int x, int y, const TBitmap& bitmap, TColor key) {
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + bitmap.Width(), bitmap_.Width());
  const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + bitmap.Height(), bitmap_.Height());
  if (right <= left || bottom <= top) return;
  const Pixel3 k = ToPixel(key);
  for (int64_t ty = top; ty < bottom; ++ty) {
    const uint8_t* source = bitmap.ScanLine(static_cast<int>(ty - y)) + 3 * (left - x);
    uint8_t* target = bitmap_.ScanLine(static_cast<int>(ty)) + 3 * left;
    for (int64_t tx = left; tx < right; ++tx, source += 3, target += 3) {
      if (source[0] == k.b && source[1] == k.g && source[2] == k.r) continue;
      target[0] = source[0];
      target[1] = source[1];
      target[2] = source[2];
    }
  }
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic) {
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(&graphic)) {
    CopyRect(rect, bitmap->Canvas(), Rect(0, 0, bitmap->Width(), bitmap->Height()));
    return;
  }
  graphic.Draw(*this, rect);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
  const TBitmap& from = source.bitmap_;
  const int destWidth = dest.Right - dest.Left;
  const int destHeight = dest.Bottom - dest.Top;
  const int spanX = sourceRect.Right - sourceRect.Left;
  const int spanY = sourceRect.Bottom - sourceRect.Top;
  if (destWidth <= 0 || destHeight <= 0 || spanX == 0 || spanY == 0) return;
  const TRect clip = Clip(dest, bitmap_.Width(), bitmap_.Height());
  if (clip.Right <= clip.Left || clip.Bottom <= clip.Top) return;

  if (&from == &bitmap_ && ReverseInPlace(bitmap_, dest, sourceRect)) return;
  // Copying within one bitmap reads from a snapshot, so overlapping areas stay right.
  TBitmap snapshot;
  const TBitmap* reader = &from;
  if (&from == &bitmap_) {
    snapshot.Assign(from);
    reader = &snapshot;
  }
  std::vector<int> columns(static_cast<size_t>(clip.Right - clip.Left));
  for (int x = clip.Left; x < clip.Right; ++x) {
    const int sx = SourceIndex(x - dest.Left, destWidth, sourceRect.Left, spanX);
    columns[static_cast<size_t>(x - clip.Left)] = sx;
  }
  const bool straight = spanX == destWidth;
  for (int y = clip.Top; y < clip.Bottom; ++y) {
    const int sy = SourceIndex(y - dest.Top, destHeight, sourceRect.Top, spanY);
    if (sy < 0 || sy >= reader->Height()) continue;
    const uint8_t* row = reader->ScanLine(sy);
    uint8_t* target = bitmap_.ScanLine(y);
    const int first = columns.front();
    const int last = columns.back();
    if (straight && first >= 0 && last < reader->Width()) {
      std::memcpy(target + 3 * clip.Left, row + 3 * first, static_cast<size_t>(clip.Right - clip.Left) * 3);
      continue;
    }
    for (int x = clip.Left; x < clip.Right; ++x) {
      const int sx = columns[static_cast<size_t>(x - clip.Left)];
      if (sx < 0 || sx >= reader->Width()) continue;
      std::memcpy(target + 3 * x, row + 3 * sx, 3);
    }
  }
}

int TCanvas::TextWidth(const std::string& text) {
  const QFontMetrics metrics(ToQFont(font_));
  return metrics.horizontalAdvance(ToQString(text));
}

int TCanvas::TextHeight(const std::string&) {
  const QFontMetrics metrics(ToQFont(font_));
  return metrics.height();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (!textCache_) textCache_ = std::make_unique<TextCache>();
  const TextMask& cache = FindOrRasterise(textCache_->masks, textCache_->fontGeneration, font_, text);
  if (Brush.Style == TBrushStyle::bsSolid) FillRect(Rect(x, y, x + cache.width, y + cache.height));
  const Pixel3 ink = ToPixel(font_.Color());
  const int64_t left = static_cast<int64_t>(x) - cache.originX;
  const int64_t top = static_cast<int64_t>(y) - cache.originY;
  const int64_t fromY = std::max<int64_t>(top, 0);
  const int64_t toY = std::min<int64_t>(top + cache.maskHeight, bitmap_.Height());
  const int64_t fromX = std::max<int64_t>(left, 0);
  const int64_t toX = std::min<int64_t>(left + cache.maskWidth, bitmap_.Width());
  for (int64_t ty = fromY; ty < toY; ++ty) {
    const auto maskRow = static_cast<size_t>(ty - top);
    uint8_t* row = bitmap_.ScanLine(static_cast<int>(ty));
    for (size_t r = cache.rowStarts[maskRow]; r < cache.rowStarts[maskRow + 1]; ++r) {
      const int64_t begin = std::max(left + cache.runs[r].begin, fromX);
      const int64_t end = std::min(left + cache.runs[r].end, toX);
      if (begin >= end) continue;
      for (uint8_t* p = row + 3 * begin; p < row + 3 * end; p += 3) {
        p[0] = ink.b;
        p[1] = ink.g;
        p[2] = ink.r;
      }
    }
  }
}
