// TCanvas shapes drawn with the pen: rounded rectangles and lines.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace {
// Columns [Left, Right) of one row of a shape.
struct TSpan {
  int Left = 0;
  int Right = 0;
  bool Holds(int x) const { return x >= Left && x < Right; }
};

// The rows of a rounded rectangle: a pixel is in the shape when its centre lies inside the
// rectangle with its corners cut by the quarter ellipses of radii rx and ry.
std::vector<TSpan> RoundRectSpans(int x1, int y1, int x2, int y2, double rx, double ry) {
  std::vector<TSpan> spans;
  spans.reserve(static_cast<size_t>(y2 - y1));
  for (int y = y1; y < y2; ++y) {
    const double centre = y + 0.5;
    const double dy = std::max({0.0, y1 + ry - centre, centre - (y2 - ry)});
    int inset = 0;
    if (dy > 0 && ry > 0) {
      const double dx = rx * std::sqrt(std::max(0.0, 1 - (dy / ry) * (dy / ry)));
      inset = std::max(0, static_cast<int>(std::ceil(rx - dx - 0.5)));
    }
    spans.push_back(TSpan{x1 + inset, x2 - inset});
  }
  return spans;
}
}  // namespace

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  const double rx = std::clamp(ellipseWidth, 0, x2 - x1) / 2.0;
  const double ry = std::clamp(ellipseHeight, 0, y2 - y1) / 2.0;
  const std::vector<TSpan> spans = RoundRectSpans(x1, y1, x2, y2, rx, ry);
  const TSpan none;
  for (size_t row = 0; row < spans.size(); ++row) {
    const int y = y1 + static_cast<int>(row);
    const TSpan& span = spans[row];
    const TSpan& above = row > 0 ? spans[row - 1] : none;
    const TSpan& below = row + 1 < spans.size() ? spans[row + 1] : none;
    if (Brush.Style == TBrushStyle::bsSolid) FillRect(Rect(span.Left, y, span.Right, y + 1));
    for (int x = span.Left; x < span.Right; ++x) {
      const bool outermost = x == span.Left || x == span.Right - 1 || !above.Holds(x) || !below.Holds(x);
      if (outermost) SetPixel(x, y, Pen.Color);
    }
  }
}

void TCanvas::LineTo(int x, int y) {
  int cx = penPos_.X;
  int cy = penPos_.Y;
  const int dx = std::abs(x - cx);
  const int dy = -std::abs(y - cy);
  const int stepX = cx < x ? 1 : -1;
  const int stepY = cy < y ? 1 : -1;
  int error = dx + dy;
  while (cx != x || cy != y) {
    SetPixel(cx, cy, Pen.Color);
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      cx += stepX;
    }
    if (twice <= dx) {
      error += dx;
      cy += stepY;
    }
  }
  penPos_ = TPoint{x, y};
}
