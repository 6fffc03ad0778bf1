// Prepares a picture for a transparent GIF: in each frame, the colour of its top-left pixel
// becomes pure white (the transparent colour) and pixels that were pure white become
// (254, 254, 254), so that white marks exactly the transparent pixels.
#pragma once

#include <string>

class TBitmap;

// The number of frames in the strip: the animation record's FrameCount for a
// tbitmapenhanced (kept between 1 and the width), else 1.
int GifFrameCount(const TBitmap& bitmap);

// False with "Unexpected error" for a bitmap without pixels, "Out of memory" on a failure inside.
bool PrepareGifTransparency(TBitmap* bitmap, std::string& error);
