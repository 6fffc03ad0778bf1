// TFontHandler: reads and writes the Font record of a TextBrush record for a TFont that
// it does not own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Font.h"
#include "platform/Types.h"

// The fields of a Font record, parsed but not yet applied to a font.
struct TFontRecord {
  uint8_t StyleBits = 0;
  uint8_t Charset = 0;
  int Size = 0;
  TColor Color = 0;
  std::string Name;
};

class TFontHandler : public TObject {
 public:
  // The handler's own status codes (see StatusText).
  enum : int {
    fhSuccess = 0,
    fhOutOfMemory = 1,
    fhCorrupt = 2,
    fhUnknownFormat = 3,
    fhDataCorrupt = 4,
    fhFileNotFound = 5,
    fhFileInUse = 6
  };

  int Status() const { return status_; }
  bool FontAssigned() const { return fontAssigned_; }
  TFont* Font() const { return font_; }

  // Attaches a font; nullptr only clears FontAssigned.
  void SetFont(TFont* font);
  // 1 bold, 2 italic, 4 underline, 8 strikeout; 0 when no font is attached.
  uint8_t GetStyleBits() const;
  // Builds the style from the bits (16 and above set all four); nothing without a font.
  void SetStyleBits(int bits);
  bool IsBold() const;
  bool IsItalic() const;
  bool IsUnderline() const;
  bool IsStrikeOut() const;

  // The Font record of the attached font; empty when no font is attached.
  std::string SaveToString() const;
  // Applies a Font record to the attached font. Parses it whole first: a damaged record
  // changes nothing and leaves Status at fhUnknownFormat or fhDataCorrupt.
  bool LoadFromString(std::string_view data);
  // The two halves of LoadFromString. Parse sets Status (fhSuccess when the record is
  // whole); Apply gives the attached font the record's style, charset, size, colour and name.
  bool Parse(std::string_view data, TFontRecord& record);
  void Apply(const TFontRecord& record);
  std::string StatusText() const;

 private:
  int status_ = fhSuccess;
  bool fontAssigned_ = false;
  TFont* font_ = nullptr;
};
