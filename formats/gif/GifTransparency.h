// Prepares a picture for a transparent GIF: in each frame, the colour of its top-left pixel
// becomes pure white (the transparent colour) and pixels that were pure white become
// (254, 254, 254), so that white marks exactly the transparent pixels.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TBitmap;
struct tanimationinformation;

// The number of frames in the strip: the animation record's FrameCount for a
// tbitmapenhanced (kept between 1 and the width), else 1.
int GifFrameCount(const TBitmap& bitmap);
// The same for a strip of the given width with the animation record (null: 1).
int GifFrameCount(const tanimationinformation* animation, int width);

// The rows of a picture as a transparent GIF writes them: each row is changed in a buffer of
// its own, so the picture itself stays as it is.
class TGifTransparentRows {
 public:
  // The picture has 24 bits per pixel and both sides above 0; it must outlive the rows.
  TGifTransparentRows(const TBitmap& bitmap, int frames);
  // Row y, changed; valid until the next call.
  const uint8_t* Row(int y);

 private:
  const TBitmap& bitmap_;
  int frameWidth_ = 1;
  // Each frame's top-left colour, three bytes each.
  std::vector<std::array<uint8_t, 3>> keys_;
  std::vector<uint8_t> row_;
};

// False with "Unexpected error" for a bitmap without pixels, "Out of memory" on a failure inside.
bool PrepareGifTransparency(TBitmap* bitmap, std::string& error);
