// TFont: a font as the program stores it (the name exactly as given, never the
// family that fontconfig substituted), with a change event.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

constexpr uint8_t DEFAULT_CHARSET = 1;

class TFont : public TObject {
 public:
  TFont();
  const std::string& Name() const { return name_; }
  // Size in points; a negative size is a height in pixels.
  int Size() const { return size_; }
  TFontStyles Style() const { return style_; }
  uint8_t Charset() const { return charset_; }
  TColor Color() const { return color_; }

  // Each setter fires OnChange when the value differs.
  void SetName(const std::string& name);
  void SetSize(int size);
  void SetStyle(TFontStyles style);
  void SetCharset(uint8_t charset);
  void SetColor(TColor color);
  // Takes every property of another font; fires OnChange once when anything differed.
  void Assign(const TFont& source);

  // The pixel height of the font as at 96 dots per inch (24 pt is 32 px).
  int PixelSize() const;
  // A number that changes whenever the font's look changes (its colour aside).
  uint64_t Generation() const { return generation_; }

  TNotifyEvent OnChange;

 private:
  void Changed(bool look);

  std::string name_ = "Arial";
  int size_ = 10;
  TFontStyles style_ = 0;
  uint8_t charset_ = DEFAULT_CHARSET;
  TColor color_ = clWindowText;
  uint64_t generation_ = 0;
};
