// TPortablePixelmap: the portable bitmap, graymap and pixmap formats (PBM, PGM, PPM) in
// their six kinds P1 to P6: plain (decimal text, kinds 1 to 3) and raw (bytes, kinds 4 to 6).
// Every kind is read, samples scaled from the file's maximum to 0..255; the kind set with
// SetFileKind is written, always with a maximum of 255.
#pragma once

#include <cstdint>

#include "formats/PictureFrame.h"

// The header values between the header routines and their callers.
struct TPixelmapHeader {
  int Kind = 3;
  int MaxVal = 0;
  int Width = 0;
  int Height = 0;
  // Stream position of the first raster byte (set by ReadHeader).
  int64_t RasterStart = 0;
};

// The six kinds, numbered as the digit after the "P" of their files.
enum class TPixmapKind : uint8_t {
  pkPlainBitmap = 1,
  pkPlainGraymap = 2,
  pkPlainPixmap = 3,
  pkRawBitmap = 4,
  pkRawGraymap = 5,
  pkRawPixmap = 6
};

class TPortablePixelmap : public TPictureFrame {
 public:
  // The digit of the kind that SaveToStream writes: 0 until set, then 1..6.
  int FileKind() const { return fileKind_; }
  void SetFileKind(TPixmapKind kind) { fileKind_ = ClampFileKind(static_cast<int>(kind)); }
  static int ClampFileKind(int kind);
  static bool IsPlainKind(int kind) { return kind < 4; }
  // Kinds 1 and 4 have no maximum sample value in their header.
  static bool HasMaxVal(int kind) { return kind != 1 && kind != 4; }

  // The header at the stream's position: false unless it starts with "P" (either case) and
  // a digit 1 to 6. Values missing when the data ends stay 0.
  bool ReadHeader(TStream& stream, TPixelmapHeader& header);
  // The raster from the stream's position into the bitmap, which has the header's size.
  // Data that ends early leaves the rest of the picture white.
  bool ReadPlainRaster(TStream& stream, TBitmap& bitmap, int maxVal);
  bool ReadRawRaster(TStream& stream, TBitmap& bitmap, int maxVal);
  bool WriteHeader(TStream& stream, const TPixelmapHeader& header);
  bool WritePlainRaster(TStream& stream, const TBitmap& bitmap);
  bool WriteRawRaster(TStream& stream, const TBitmap& bitmap);

 protected:
  bool ReadPicture(TStream& stream, std::string& status) override;
  bool WritePicture(TStream& stream, std::string& status) override;
  void AssignSettings(const TPictureFrame& source) override;

 private:
  // The kind written when none was set.
  int KindToWrite() const { return fileKind_ == 0 ? 6 : fileKind_; }

  int fileKind_ = 0;
};
