// The text drawing that the TextBrush renderer relies on: width and height of a text in
// the canvas font, and drawing a text with its cell's top-left corner at a point. The
// renderer goes through this seam, so a stand-in with fixed metrics can take the place of
// the real fonts; by default the calls go to the canvas itself.
#pragma once

#include <string>

#include "platform/Canvas.h"

class TTextEngine {
 public:
  virtual ~TTextEngine() = default;
  virtual int TextWidth(TCanvas& canvas, const std::string& text) { return canvas.TextWidth(text); }
  virtual int TextHeight(TCanvas& canvas, const std::string& text) { return canvas.TextHeight(text); }
  virtual void TextOut(TCanvas& canvas, int x, int y, const std::string& text) { canvas.TextOut(x, y, text); }
};

// The engine that draws through the canvas and its fonts.
TTextEngine& CanvasTextEngine();
