// The pictures of the toolbar's command buttons, each a Text Picture string that the
// toolbar turns into its button bitmap.
#pragma once

#include <string>

// The number of glyphs, for the slots 0..12 of ToolbarGlyph.
constexpr int kToolbarGlyphCount = 13;

// The glyph of a toolbar slot: 0 New, 1 Open, 2 Save As, 3 Print, 4 Undo, 5 Copy, 6 Paste,
// 7 Paste to Fit, 8 Mirror, 9 Flip, 10 Rotate 90, 11 Open TextBrush, 12 TextBrush
// Properties. An empty text for any other slot.
const std::string& ToolbarGlyph(int slot);
