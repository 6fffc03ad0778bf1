// Drawing the TextBrush dialog's preview picture.
#include "shell/BrushPreview.h"

#include <cstring>
#include <vector>

#include "platform/Canvas.h"

namespace {
// Composes the preview in layers: stripes over the whole bitmap, then the lettering with black as
// its key colour, and the frame last so that the lettering cannot cover it. Stripes go straight
// into the scan lines, the rest through the canvas.
void PutPixel(uint8_t* at, TColor colour) {
  at[0] = static_cast<uint8_t>(GetBValue(colour));
  at[1] = static_cast<uint8_t>(GetGValue(colour));
  at[2] = static_cast<uint8_t>(GetRValue(colour));
}

void DrawFrame(TBitmap& preview) {
  TCanvas& canvas = preview.Canvas();
  const int w = preview.Width();
  const int h = preview.Height();
  canvas.Brush.Color = clBlack;
  canvas.FillRect(Rect(0, 0, w, 1));
  canvas.FillRect(Rect(0, h - 1, w, h));
  canvas.FillRect(Rect(0, 0, 1, h));
  canvas.FillRect(Rect(w - 1, 0, w, h));
}
}  // namespace

void DrawStripes(TBitmap& preview, int phase) {
  const TColor first = phase == 0 ? kStripeSilver : clWhite;
  const TColor second = phase == 0 ? clWhite : kStripeSilver;
  const int width = preview.Width();
  if (width <= 0 || preview.Height() <= 0) return;
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  // One row is built and copied to every line. Column 5 gives 5 % 4 = 1 and so takes the first
  // colour.
  for (int x = 0; x < width; ++x) PutPixel(&row[static_cast<size_t>(x) * 3], x % 4 < 2 ? first : second);
  for (int y = 0; y < preview.Height(); ++y) std::memcpy(preview.ScanLine(y), row.data(), row.size());
}

void ComposePreview(TBitmap& preview, int phase, const TBitmap& lettering, int margin) {
  DrawStripes(preview, phase);
  // Width 300, lettering 120 and margin 20 give (300 - 100) / 2 = 100.
  const int x = (preview.Width() - (lettering.Width() - margin)) / 2;
  const int y = (preview.Height() - lettering.Height()) / 2;
  preview.Canvas().DrawKeyed(x, y, lettering, clBlack);
  DrawFrame(preview);
}
