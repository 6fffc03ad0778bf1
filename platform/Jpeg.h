// JPEG through libjpeg: compressing a 24-bit bitmap at a quality of 1..100 with the library's
// defaults and baseline tables, decompressing into a 24-bit bitmap, and TJPEGImage, the
// graphic class that reads and writes JPEG files. libjpeg's errors come back as error texts;
// a damaged file never ends the process, and its declared size is checked against the pixel
// budget before anything is decompressed.
#pragma once

#include <string>

#include "platform/BitmapGraphic.h"

// The JPEG file of the bitmap at the quality (limited to 1..100): the library's default
// settings with baseline quantisation tables. False with an error text when libjpeg fails.
bool CompressJpeg(const TBitmap& bitmap, int quality, std::string& jpeg, std::string& error);
// The same JPEG file written to the stream in blocks as it is made. False with an error text
// when libjpeg fails or the stream does not take a block; what was written stays written.
bool WriteJpeg(const TBitmap& bitmap, int quality, TStream& stream, std::string& error);
// The picture of a JPEG file as 24 bits per pixel; CMYK and YCCK files (print software's) are
// turned into RGB. False with "Out of memory" beyond the pixel budget and "Unknown format" for
// any other failure; the bitmap is then unchanged. cause, when given, takes libjpeg's own
// message of that other failure ("Not a JPEG file: starts with 0x47 0x49").
bool DecompressJpeg(const std::string& jpeg, TBitmap& bitmap, std::string& error, std::string* cause = nullptr);
// The same for the JPEG file at the stream's position, read in blocks only as far as libjpeg
// asks: a file that does not start as a JPEG is refused from its first bytes.
bool ReadJpeg(TStream& stream, TBitmap& bitmap, std::string& error, std::string* cause = nullptr);

class TJPEGImage : public TBitmapGraphic {
 public:
  // The quality that SaveToStream compresses at, 1..100 (90 after construction).
  int CompressionQuality() const { return quality_; }
  void SetCompressionQuality(int quality);

  // From another JPEG picture: its pixels and quality; from any other graphic: its picture.
  void Assign(const TGraphic& source) override;
  // Raise EInvalidGraphic with the error text of the failed step; a read that libjpeg
  // refused raises it with libjpeg's message, the cause of its "Unknown format".
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) override;

 private:
  int quality_ = 90;
};
