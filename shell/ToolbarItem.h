// One button slot of the toolbar: its cell in the bar, its glyph and its state.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Cursors.h"
#include "platform/Font.h"

struct TToolbarsItem {
  bool InUse = false;
  // The cell in the back buffer and on the form, set by the layout: Left and Top (the margin);
  // Width is the glyph's width plus twice the margin, Height the row height once laid out.
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  // Pixels left free after the button; a separator may stand in their middle.
  int Gap = 0;
  // 24 bits; the colour of its top-left pixel is its transparent background.
  std::unique_ptr<TBitmap> Glyph;
  int Tag = 0;
  // When not empty the glyph shows this text instead of GlyphCode's picture.
  std::string Caption;
  bool Visible = true;
  bool Enabled = true;
  std::string Hint;
  // The glyph as a Text Picture string.
  std::string GlyphCode;
  // The form's cursor while this button is hot and enabled.
  TCursor Cursor = TCursor::crDefault;
  // The font of a caption glyph.
  std::unique_ptr<TFont> Font;
};

using TToolbarsItems = std::array<TToolbarsItem, 40>;
