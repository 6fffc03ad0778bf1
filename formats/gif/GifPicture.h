// TGifPicture: the picture class of GIF files. It reads a file's first image as the GIF
// reader does (GIF87a and GIF89a) and writes one opaque or transparent frame with the GIF
// writer, straight into the stream.
#pragma once

#include "formats/PictureFrame.h"

class TGifPicture : public TPictureFrame {
 public:
  // With it set, the picture's top-left colour is written as the transparent one.
  bool GifTransparent() const { return gifTransparent_; }
  void SetGifTransparent(bool transparent) { gifTransparent_ = transparent; }

  // A file without an image leaves the picture empty; it has no pixels to hand over.
  bool ReleasePicture(TBitmap& target) override;

 protected:
  // Reads the stream forward up to the end of the first image, holding none of what it
  // passes over. Fails with the reader's texts.
  bool ReadPicture(TStream& stream, std::string& status) override;
  bool WritePicture(TStream& stream, std::string& status) override;
  void AssignSettings(const TPictureFrame& source) override;

 private:
  bool gifTransparent_ = false;
};
