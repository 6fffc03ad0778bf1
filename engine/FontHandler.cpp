// TFontHandler: the style bits and the Font record of a TextBrush record.
#include "engine/FontHandler.h"

#include <exception>

#include "engine/NumberCodec.h"
#include "engine/RecordHeader.h"
#include "platform/ErrorTexts.h"

namespace {
const std::string& FontHeader() {
  static const std::string header = RecordHeader("FontFile");
  return header;
}

// 0-based offsets of the fields after the 52-byte header.
constexpr size_t kStyleAt = 52;
constexpr size_t kCharsetAt = 53;
constexpr size_t kSizeAt = 54;
constexpr size_t kColorAt = 58;
constexpr size_t kNameAt = 62;
}  // namespace

void TFontHandler::SetFont(TFont* font) {
  // A null font leaves the old pointer in font_, so Font() can still return it; the methods below
  // test fontAssigned_, not the pointer, before they use the font.
  if (font) font_ = font;
  fontAssigned_ = font != nullptr;
}

uint8_t TFontHandler::GetStyleBits() const {
  if (!fontAssigned_) return 0;
  return font_->Style() & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
}

void TFontHandler::SetStyleBits(int bits) {
  if (!fontAssigned_) return;
  TFontStyles style = 0;
  // Subtracts the flags from the highest down, so the order matters: 11 takes strikeout (3 left),
  // skips underline, then takes italic and bold. 16 leaves 8, 4, 2 and 1 after the steps, so each
  // flag fits and all four are set.
  for (const TFontStyle flag : {fsStrikeOut, fsUnderline, fsItalic, fsBold}) {
    if (bits < flag) continue;
    style |= flag;
    bits -= flag;
  }
  font_->SetStyle(style);
}

bool TFontHandler::IsBold() const { return (GetStyleBits() & fsBold) != 0; }
bool TFontHandler::IsItalic() const { return (GetStyleBits() & fsItalic) != 0; }
bool TFontHandler::IsUnderline() const { return (GetStyleBits() & fsUnderline) != 0; }
bool TFontHandler::IsStrikeOut() const { return (GetStyleBits() & fsStrikeOut) != 0; }

std::string TFontHandler::SaveToString() const {
  if (!fontAssigned_) return {};
  std::string record = FontHeader();
  record += static_cast<char>(GetStyleBits());
  record += static_cast<char>(font_->Charset());
  record += EncodeNumber4(font_->Size());
  record += EncodeNumber4(font_->Color());
  // The name goes last with neither length nor terminator; it simply runs to the end of the
  // record.
  record += font_->Name();
  return record;
}

bool TFontHandler::Parse(std::string_view data, TFontRecord& record) {
  status_ = fhUnknownFormat;
  // Data shorter than the header yields a shorter view, which compares unequal, so short or empty
  // input ends here as an unknown format.
  if (data.substr(0, FontHeader().size()) != FontHeader()) return false;
  status_ = fhDataCorrupt;
  // Exactly 62 bytes pass and give an empty name; from here on the fixed-offset reads stay inside
  // data.
  if (data.size() < kNameAt) return false;
  record.StyleBits = static_cast<uint8_t>(data[kStyleAt]);
  record.Charset = static_cast<uint8_t>(data[kCharsetAt]);
  record.Size = DecodeNumber4(data.substr(kSizeAt, 4));
  record.Color = DecodeNumber4(data.substr(kColorAt, 4));
  const std::string_view name = data.substr(kNameAt);
  // Without a NUL, find gives npos and the whole rest becomes the name; otherwise what follows the
  // NUL is dropped.
  record.Name = std::string(name.substr(0, name.find('\0')));
  status_ = fhSuccess;
  return true;
}

void TFontHandler::Apply(const TFontRecord& record) {
  if (!fontAssigned_) return;
  SetStyleBits(record.StyleBits);
  font_->SetCharset(record.Charset);
  font_->SetSize(record.Size);
  font_->SetColor(record.Color);
  font_->SetName(record.Name);
}

bool TFontHandler::LoadFromString(std::string_view data) {
  TFontRecord record;
  // With no font attached, a whole record still returns true, because Apply then does nothing.
  if (!Parse(data, record)) return false;
  try {
    Apply(record);
  } catch (const std::exception&) {
    // Parse has already set fhSuccess, so an exception from Apply must overwrite it.
    status_ = fhDataCorrupt;
    return false;
  }
  return true;
}

std::string TFontHandler::StatusText() const {
  switch (status_) {
    case fhSuccess:
      return ErrorText::TaskSuccessful;
    case fhOutOfMemory:
      return ErrorText::OutOfMemory;
    case fhCorrupt:
    case fhDataCorrupt:
      return ErrorText::DataCorrupt;
    case fhUnknownFormat:
      return ErrorText::UnknownFormat;
    case fhFileNotFound:
      return ErrorText::FileNotFound;
    case fhFileInUse:
      return ErrorText::FileInUse;
    default:
      return ErrorText::Unexpected;
  }
}
