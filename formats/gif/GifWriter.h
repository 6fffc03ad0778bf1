// The GIF writer: a 24-bit bitmap (one frame, or several side by side in a strip) in, the
// bytes of a GIF89a file out. The palette holds white at entry 0, then the picture's colours
// (quantised when there are more than 254 besides white); with Transparent set, each frame's
// top-left colour is written as entry 0, the transparent one.
#pragma once

#include <string>

class TBitmap;

// The bitmap is a tbitmapenhanced (its animation record gives frames, delay and
// transparency) or a plain TBitmap (one frame, no delay, opaque). With Transparent set its
// pixels are changed (see PrepareGifTransparency), so callers pass a copy. False with the
// error text of the failed step: "Unexpected error" or "Out of memory".
bool SaveGifToString(TBitmap* bitmap, std::string& data, std::string& error);
