// One toolbar button drawn pixel by pixel into the back buffer, and the colour helpers.
#include "shell/ToolbarPainting.h"

#include <exception>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/SystemColors.h"
#include "support/General.h"

namespace {
constexpr int kCornerWidth = 10;
constexpr int kCornerHeight = 14;
constexpr int kHotLighten = 20;

void PutTriple(uint8_t* pixel, const TColorTriple& t) {
  pixel[0] = t.Blue;
  pixel[1] = t.Green;
  pixel[2] = t.Red;
}

// The glyph's rows, read once per button, and its key colour (the top-left pixel).
class TGlyphPixels {
 public:
  explicit TGlyphPixels(const TBitmap& glyph) : width_(glyph.Width()), height_(glyph.Height()) {
    rows_.reserve(static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y) rows_.push_back(glyph.ScanLine(y));
    if (width_ > 0 && height_ > 0) key_ = At(0, 0);
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  TColorTriple At(int col, int row) const {
    const uint8_t* p = rows_[static_cast<size_t>(row)] + 3 * static_cast<size_t>(col);
    return TColorTriple{p[0], p[1], p[2]};
  }
  bool IsKey(int col, int row) const { return SameColor(At(col, row), key_); }

  // The neighbours in the order left, right, up, down. A pixel in the last three columns
  // never looks right, one in the last three rows never down.
  template <class Visit>
  void ForEachNeighbour(int col, int row, Visit visit) const {
    if (col > 0) visit(col - 1, row);
    if (col < width_ - 3) visit(col + 1, row);
    if (row > 0) visit(col, row - 1);
    if (row < height_ - 3) visit(col, row + 1);
  }

 private:
  int width_;
  int height_;
  std::vector<const uint8_t*> rows_;
  TColorTriple key_;
};

bool IsHotEnabled(int index, const TToolbarsItem& item, const TToolbarLook& look) {
  return item.InUse && look.BarEnabled && item.Enabled && index == look.HotIndex;
}

// A key-coloured pixel next to a glyph pixel.
bool IsEdgePixel(const TGlyphPixels& glyph, int col, int row) {
  if (!glyph.IsKey(col, row)) return false;
  bool edge = false;
  glyph.ForEachNeighbour(col, row, [&](int c, int r) { edge = edge || !glyph.IsKey(c, r); });
  return edge;
}

// Blends out with the raw colours of the neighbours that are glyph pixels.
void SmoothPixel(TColorTriple& out, const TGlyphPixels& glyph, int col, int row) {
  int n = 0;
  int red = 0;
  int green = 0;
  int blue = 0;
  glyph.ForEachNeighbour(col, row, [&](int c, int r) {
    if (glyph.IsKey(c, r)) return;
    const TColorTriple p = glyph.At(c, r);
    red += p.Red;
    green += p.Green;
    blue += p.Blue;
    ++n;
  });
  out.Red = static_cast<uint8_t>((8 * out.Red + red) / (8 + n));
  out.Green = static_cast<uint8_t>((8 * out.Green + green) / (8 + n));
  out.Blue = static_cast<uint8_t>((8 * out.Blue + blue) / (8 + n));
}

// The colour of a glyph pixel on the bar; false for a transparent pixel.
bool ShadePixel(const TGlyphPixels& glyph, int col, int row, int index, const TToolbarsItem& item,
                const TToolbarLook& look, TColorTriple& out, const TColorTriple& back) {
  if (glyph.IsKey(col, row)) {
    if (!IsEdgePixel(glyph, col, row)) return false;
    out = back;
    SmoothPixel(out, glyph, col, row);
  } else {
    out = glyph.At(col, row);
    if (look.BarEnabled && item.Enabled && look.HotIndex == index) Lighten(out, kHotLighten);
  }
  if (!item.Enabled || !look.BarEnabled) GreyColor(out);
  return true;
}

// The frame of the hot button: the cell inset by one pixel, moved with the pressed glyph.
void PaintFrame(TCanvas& canvas, int x, int y, const TToolbarsItem& item, const TToolbarLook& look) {
  canvas.Pen.Color = TripleToColor(look.ShadowColor);
  canvas.Brush = TBrush{TripleToColor(look.LightColor), TBrushStyle::bsSolid};
  const int m = look.Margin;
  canvas.RoundRect(x - m + 1, y - m + 1, x + item.Width - m - 1, y + item.Height - m - 1, kCornerWidth, kCornerHeight);
}

// The buffer's last column is never written.
void PaintGlyph(TBitmap& buffer, int x, int y, int index, const TToolbarsItem& item, const TToolbarLook& look,
                const TColorTriple& back) {
  if (!item.Glyph) return;
  const TGlyphPixels glyph(*item.Glyph);
  const int top = y + (look.TallestGlyph - glyph.Height()) / 2;
  for (int j = 0; j < glyph.Height(); ++j) {
    if (top + j < 0 || top + j >= buffer.Height()) continue;
    uint8_t* row = buffer.ScanLine(top + j);
    for (int i = 0; i < glyph.Width() && x + i < buffer.Width() - 1; ++i) {
      TColorTriple out;
      if (x + i < 0) continue;
      if (ShadePixel(glyph, i, j, index, item, look, out, back)) PutTriple(row + 3 * static_cast<size_t>(x + i), out);
    }
  }
}

// Of two buttons in a row with gaps only the first draws a separator, and the first button
// of a layout draws none.
void PaintSeparator(TCanvas& canvas, int x, int y, int index, const TToolbarsItem& item, const TToolbarLook& look,
                    int& separatorState) {
  if (item.Gap > 0 && separatorState == -1) {
    const int m = look.Margin;
    const int sx = x - m + item.Width + item.Gap / 2;
    canvas.Pen.Color = TripleToColor(look.ShadowColor);
    canvas.MoveTo(sx, y + 1);
    canvas.LineTo(sx, y + item.Height - 2 * m - 1);
    separatorState = index;
  } else if (!item.GlyphCode.empty() || !item.Caption.empty()) {
    separatorState = -1;
  }
}
}  // namespace

void PaintButton(TBitmap& buffer, int x, int y, int index, const TToolbarsItem& item, const TToolbarLook& look,
                 int& separatorState) {
  if (!item.Visible) return;
  const bool pressed = look.BarEnabled && item.Enabled && look.MouseHeld && look.HotIndex == index;
  const int glyphX = pressed ? x + 1 : x;
  const int glyphY = pressed ? y + 1 : y;
  TColorTriple back = look.BarColor;
  if (IsHotEnabled(index, item, look)) {
    PaintFrame(buffer.Canvas(), glyphX, glyphY, item, look);
    back = look.LightColor;
  }
  PaintGlyph(buffer, glyphX, glyphY, index, item, look, back);
  PaintSeparator(buffer.Canvas(), x, y, index, item, look, separatorState);
}

void ColorToRGB3(TColor color, TColorTriple& t) {
  TColor rgb = clBlack;
  try {
    rgb = ColorToRGB(color);
  } catch (const std::exception&) {
  }
  TripleFromColor(rgb, t);
}

void Lighten(TColorTriple& t, int delta) {
  t.Red = static_cast<uint8_t>(Clamp(t.Red + delta, 0, 255));
  t.Green = static_cast<uint8_t>(Clamp(t.Green + delta, 0, 255));
  t.Blue = static_cast<uint8_t>(Clamp(t.Blue + delta, 0, 255));
}

void GreyColor(TColorTriple& t) {
  int g = (t.Red + t.Green + t.Blue) / 3;
  if (g == 0) g = 50;
  if (g == 255) g = 240;
  t.Red = t.Green = t.Blue = static_cast<uint8_t>(g);
}

bool SameColor(const TColorTriple& a, const TColorTriple& b) { return SameTriple(a, b); }

bool DifferentColor(const TColorTriple& a, const TColorTriple& b) { return !SameTriple(a, b); }

void FillBuffer(TBitmap& buffer, const TColorTriple& t) {
  for (int y = 0; y < buffer.Height(); ++y) {
    uint8_t* row = buffer.ScanLine(y);
    for (int x = 0; x < buffer.Width(); ++x) PutTriple(row + 3 * static_cast<size_t>(x), t);
  }
}
