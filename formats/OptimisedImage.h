// TOptimisedImage: the Optimised Multiformat Image (OMI), a small container holding one
// picture as a JPEG file or as a zlib-compressed BMP file, whichever a quality search found
// smaller, and the optimised JPEG writer, a plain JPEG file at a quality found by the same
// search.
//
// The file: "OMIV1.0", a zero byte, then five length-prefixed blocks: three free texts, the
// payload type "JPG" or "BMP", and the payload (a JPEG file, or a BMP file compressed as a
// length-prefixed zlib stream at level 1).
#pragma once

#include <string>

#include "formats/PictureFrame.h"

class TOptimisedImage : public TPictureFrame {
 public:
  static constexpr char kMagic[] = "OMIV1.0";
  static constexpr char kJpegPayload[] = "JPG";
  static constexpr char kBmpPayload[] = "BMP";

  // "JPG" or "BMP" after a successful read; empty when new and after a failed read.
  const std::string& PayloadType() const { return payloadType_; }
  // The three free texts of the file last read, written back by Encode; empty when new.
  const std::string& InfoText1() const { return infoTexts_[0]; }
  const std::string& InfoText2() const { return infoTexts_[1]; }
  const std::string& InfoText3() const { return infoTexts_[2]; }

  // The whole OMI file of the picture. False (data empty) with the text of the failed step.
  bool Encode(std::string& data, std::string& errorText);
  // Reads an OMI file into the picture; on failure (error text set) the picture is Reset.
  bool Decode(const std::string& data, std::string& errorText);
  // The same for the OMI file at the stream's position, read block by block: its header is
  // checked from the first bytes, and nothing after its last block is read.
  bool Decode(TStream& stream, std::string& errorText);
  // The picture after a failed read: 300 x 300 white, no type, empty texts.
  void Reset();

  // The payload and its type by the quality search: the compressed BMP in block form when
  // it is strictly smaller than the JPEG made last, that JPEG otherwise. The BMP is deflated
  // only as far as the race needs; the bytes equal those of compressing it whole first.
  static bool ChooseEncoding(TBitmap* bitmap, std::string& payload, std::string& payloadType, std::string& errorText);
  // The bitmap as a 24-bit BMP file.
  static bool EncodeBitmap(TBitmap* bitmap, std::string& data, std::string& errorText);
  // The bitmap as a baseline JPEG file at the quality (limited to 1..100).
  static bool EncodeJpeg(const TBitmap* bitmap, std::string& data, int quality, std::string& errorText);
  // The bitmap as a JPEG file at the quality the search finds without a BMP in the race.
  // False with "Unexpected error" when no JPEG can be made. Never raises.
  static bool MakeOptimisedJpeg(const TBitmap* bitmap, std::string& jpeg, std::string& errorText);
  // Writes the optimised JPEG of the bitmap, replacing the file atomically. Never raises.
  static bool WriteOptimisedJpeg(const TBitmap* bitmap, const std::string& fileName, std::string& errorText);

 protected:
  bool ReadPicture(TStream& stream, std::string& status) override;
  bool WritePicture(TStream& stream, std::string& status) override;
  void AssignSettings(const TPictureFrame& source) override;

 private:
  std::string payloadType_;
  std::string infoTexts_[3];
};
