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

class TCanvas {
 public:
  explicit TCanvas(TBitmap& bitmap);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBrush Brush;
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
  std::unique_ptr<TextCache> textCache_;
};
