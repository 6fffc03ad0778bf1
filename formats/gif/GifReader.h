// The GIF reader: the bytes of a GIF87a or GIF89a file in, the file's first image drawn onto
// a 24-bit bitmap of the logical screen's size out. With a transparent colour in use, the
// transparent pixels and the top-left pixel are pure white and no other pixel is, so that
// writing the picture as a transparent GIF makes the same pixels transparent again.
#pragma once

#include <string>

#include "formats/Palette.h"

class TBitmap;
class TGifSource;

// For a tbitmapenhanced the animation record is filled as well. A file without an image
// succeeds and leaves the bitmap unchanged. False with "Unexpected error" (no bitmap,
// fewer than six bytes), "Unknown format" (no GIF signature), "Data corrupt" (a damaged
// header, colour table or image descriptor) or "Out of memory" (a picture beyond the pixel
// budget). Corrupt or truncated image data succeeds with the pixels it did not reach white.
bool LoadGifFromString(TBitmap* bitmap, const std::string& data, std::string& error);
// The same from any source of bytes: a stream is read forward once, up to the end of the
// first image, and nothing that the reader passes over is held.
bool LoadGif(TBitmap* bitmap, TGifSource& source, std::string& error);

// The colour's blue, green and red bytes, with pure white turned into (254, 254, 254).
TColorTriple ColorToOpaqueTriple(const TColorTriple& colour);
