// The drawing of one toolbar button into the bar's 24-bit back buffer: the rounded frame of
// the hot button, the glyph without its key colour, the soft edge where the glyph meets its
// background, the lighter hot glyph, the grey disabled glyph, the pressed offset and the
// separator in the gap after the button. Also the colour helpers the layout uses.
#pragma once

#include "formats/Palette.h"
#include "shell/ToolbarItem.h"

class TBitmap;

// What the painting reads from the bar.
struct TToolbarLook {
  TColorTriple BarColor;
  TColorTriple LightColor;
  TColorTriple ShadowColor;
  int Margin = 3;
  int TallestGlyph = 0;
  bool BarEnabled = true;
  bool MouseHeld = false;
  int HotIndex = -1;
};

// Draws button index (item) with its glyph at (x, y): x is the cell's Left + Margin, y is
// Margin. separatorState is 0 before the first button of a layout; afterwards -1 after a
// button with a glyph that drew no separator, or the index of the last button that drew one.
void PaintButton(TBitmap& buffer, int x, int y, int index, const TToolbarsItem& item, const TToolbarLook& look,
                 int& separatorState);

// A system colour resolved first (unknown ones give black); then blue, green and red bytes.
void ColorToRGB3(TColor color, TColorTriple& t);
// Each channel + delta, kept to 0..255.
void Lighten(TColorTriple& t, int delta);
// The mean of the channels on all three; 0 becomes 50 and 255 becomes 240.
void GreyColor(TColorTriple& t);
bool SameColor(const TColorTriple& a, const TColorTriple& b);
bool DifferentColor(const TColorTriple& a, const TColorTriple& b);
void FillBuffer(TBitmap& buffer, const TColorTriple& t);
