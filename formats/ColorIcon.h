// TColorIcon: writes a picture as an icon file with exactly one image of 1 to 127 pixels a
// side, at 24 bits per pixel (1, 4 and 8 bits with a palette too), with an optional
// transparent colour, that of one chosen pixel, which becomes the icon's mask. The class
// writes icons only; they are read through the platform's icon reader.
#pragma once

#include <cstdint>
#include <string>

#include "formats/Palette.h"
#include "formats/PictureFrame.h"

// Size, transparency and bit count of an icon. Always copied whole.
struct TIconInfo {
  int Width = 32;
  int Height = 32;
  bool Transparent = false;
  // The pixel that gives the transparent colour.
  int TransparentX = 0;
  int TransparentY = 0;
  // Derived from the picture, never set by callers.
  TColorTriple TransparentColor{};
  int Reserved = 0;
  uint8_t BitCount = 24;
};

// What the writer computes before it writes.
struct TIconLayout {
  uint8_t BitCount = 24;  // 0 while the mask is written
  int Width = 0;
  int Height = 0;
  int LastColumn = 0;
  int LastRow = 0;
  int64_t RowBytes = 0;
  int64_t XorSize = 0;
  int64_t AndSize = 0;
  int64_t PaletteBytes = 0;
  int64_t TotalSize = 0;
  int64_t ImageSize = 0;
  TColorTriple TransparentColor{};
};

class TColorIcon : public TPictureFrame {
 public:
  static constexpr int kMaxSide = 127;
  static constexpr int kMaxReserved = 16130;

  TColorIcon();

  // When set, an assigned picture makes the icon square at a standard side.
  bool Square = false;
  // Fired after every change of the info and every assigned picture.
  TNotifyEvent OnIconChange;

  const TIconInfo& Info() const { return info_; }
  void SetInfo(const TIconInfo& info);
  bool GetIconTransparent() const { return info_.Transparent; }
  // Switching it reads the transparent colour again from the picture as it now stands.
  void SetIconTransparent(bool value);
  uint8_t GetBitCount() const { return info_.BitCount; }

  int Width() const override { return info_.Width; }
  int Height() const override { return info_.Height; }
  // A new side resizes the picture without scaling it.
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  // Draws the icon at its own size at rect's top-left corner, leaving the canvas showing
  // through its transparent-coloured pixels.
  void Draw(TCanvas& canvas, const TRect& rect) const override;
  // The canvas shows through transparent pixels, so the picture is always drawn.
  bool ReleasePicture(TBitmap&) override { return false; }
  // From another icon: its picture and info; from any other graphic: that graphic with the
  // own info. Raises nothing.
  void Assign(const TGraphic& source) override;
  void AssignGraphic(const TGraphic& graphic) override { AssignGraphic(graphic, info_); }
  // The graphic stretched over the icon, sized by sourceInfo and the graphic (see Square).
  void AssignGraphic(const TGraphic& graphic, const TIconInfo& sourceInfo);

  static bool ValidSize(int n) { return n >= 1 && n <= kMaxSide; }
  static bool ValidBitCount(int n) { return n == 1 || n == 4 || n == 8 || n == 24; }
  // The standard icon side for a picture side: 16, 32, 48, 64, 72 or 96.
  static int StandardSize(int n);
  static void ValidateInfo(TIconInfo& info);
  // Bytes of one row of bitCount bits a pixel (0 for the mask's one bit), padded to 4.
  static int64_t RowBytes(int bitCount, int width);
  static int64_t Align4(int64_t n) { return (n + 3) / 4 * 4; }

 protected:
  bool ReadPicture(TStream& stream, std::string& status) override;
  bool WritePicture(TStream& stream, std::string& status) override;

 private:
  void ApplyInfo(TIconInfo info);
  void UpdateTransparentColor(TIconInfo& info);
  void NotifyChange();
  bool IsTransparentPixel(const uint8_t* pixel) const;

  // Sizes in 64 bits: no side or bit count can overflow them.
  void ComputeLayout(TIconLayout& layout) const;
  bool WriteHeader(TStream& stream, const TIconLayout& layout, std::string& status) const;
  bool BuildPalette(const TIconLayout& layout, TPaletteTable& palette, std::string& status) const;
  bool WritePalette(TStream& stream, const TPaletteTable& palette, std::string& status) const;
  bool WriteBits(TStream& stream, const TIconLayout& layout, const TPaletteTable& palette, std::string& status) const;
  uint32_t PixelValue(const uint8_t* pixel, int bitCount, const TPaletteTable& palette) const;

  TIconInfo info_;
};
