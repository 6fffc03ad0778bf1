// The GIF writer: a 24-bit bitmap (one frame, or several side by side in a strip) in, the
// bytes of a GIF89a file out. The palette holds white at entry 0, then the picture's colours
// (quantised when there are more than 254 besides white); with Transparent set, each frame's
// top-left colour is written as entry 0, the transparent one.
#pragma once

#include <string>

class TBitmap;
class TStream;
struct tanimationinformation;

// Writes the GIF file of the 24-bit bitmap to the stream as it is made: the animation record
// gives frames, delay and transparency; without one the file has one frame, no delay and is
// opaque. With Transparent set each row is changed on its way out (see
// PrepareGifTransparency); the bitmap itself stays as it is. False with the error text of the
// failed step: "Unexpected error" (no pixels, another pixel format), "Out of memory" or "Out of
// disk space" (the stream took fewer bytes than it was given).
bool WriteGifToStream(const TBitmap& bitmap, const tanimationinformation* animation, TStream& stream,
                      std::string& error);
// The bitmap is a tbitmapenhanced (its animation record is used) or a plain TBitmap, set to
// 24 bits when it has another format; the bytes of its file as WriteGifToStream makes them.
bool SaveGifToString(TBitmap* bitmap, std::string& data, std::string& error);
