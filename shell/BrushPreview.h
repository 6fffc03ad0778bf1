// The picture of the TextBrush dialog's preview: moving two-pixel stripes, the TextBrush's
// lettering centred on them with black left out, and a black frame.
#pragma once

#include "platform/Bitmap.h"

constexpr int kPreviewWidth = 300;
constexpr int kPreviewHeight = 250;
constexpr TColor kStripeSilver = RGB(192, 192, 192);

// Vertical stripes two pixels wide over the whole bitmap: with phase 0 the columns 4i and
// 4i + 1 are silver and the others white; phase 1 exchanges the two colours.
void DrawStripes(TBitmap& preview, int phase);
// Stripes, then the lettering centred as on the canvas (its right margin left out of the
// centring), then a one-pixel black frame around the bitmap.
void ComposePreview(TBitmap& preview, int phase, const TBitmap& lettering, int margin);
