// TCanvas: drawing on a TBitmap. Fills, clipped copies and draws (black or the
// bitmap's own transparent colour as the key where asked), nearest-neighbour
// stretching so that colours stay exact, pixels, and aliased text through Qt.
#pragma once

#include <memory>
#include <string>

#include "platform/Font.h"
#include "platform/Types.h"

class TBitmap;
class TGraphic;

enum class TBrushStyle { bsSolid, bsClear };

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

struct TPen {
  TColor Color = clBlack;
};

class TCanvas {
 public:
  explicit TCanvas(TBitmap& bitmap);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBrush Brush;
  TPen Pen;
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  TBitmap& Bitmap() const { return bitmap_; }

  // Fills the rectangle (clipped to the bitmap) with the brush colour.
  void FillRect(const TRect& rect);
  // The colour of a pixel; -1 outside the bitmap.
  TColor Pixel(int x, int y) const;
  // Sets a pixel; nothing outside the bitmap.
  void SetPixel(int x, int y, TColor colour);

  // Draws a graphic with its top-left corner at (x, y), clipped on all sides. A
  // transparent bitmap leaves its transparent-colour pixels out.
  void Draw(int x, int y, const TGraphic& graphic);
  // Draws a bitmap at (x, y) leaving out every pixel of the key colour, clipped on all sides.
  void DrawKeyed(int x, int y, const TBitmap& bitmap, TColor key);
  // Stretches a graphic into rect (nearest neighbour).
  void StretchDraw(const TRect& rect, const TGraphic& graphic);
  // Copies source rectangle of a canvas into dest rectangle of this one, stretching with
  // nearest neighbour. A source rectangle with Right < Left or Bottom < Top mirrors or flips.
  void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);

  // A rectangle from (x1, y1) to (x2, y2), right and bottom exclusive, whose corners are
  // quarters of an ellipse ellipseWidth wide and ellipseHeight high: a pixel belongs to it
  // when its centre lies inside. The shape's outermost pixels take the pen colour, the rest
  // the brush colour (left alone with a clear brush). Clipped to the bitmap.
  void RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight);
  // Lines in the pen colour from the pen position to (x, y), the end point excluded; the end
  // point becomes the pen position. Clipped to the bitmap.
  void MoveTo(int x, int y) { penPos_ = TPoint{x, y}; }
  void LineTo(int x, int y);
  TPoint PenPos() const { return penPos_; }

  // Text metrics of the canvas font.
  int TextWidth(const std::string& text);
  int TextHeight(const std::string& text);
  // Draws UTF-8 text with the top-left of its cell at (x, y) in the font colour; a solid
  // brush fills the cell first. Glyphs are aliased, so every drawn pixel has the font colour.
  void TextOut(int x, int y, const std::string& text);

 private:
  struct TextCache;
  TBitmap& bitmap_;
  TFont font_;
  TPoint penPos_;
  std::unique_ptr<TextCache> textCache_;
};
