// TFont property setters and the point-to-pixel rule.
#include "platform/Font.h"

#include <atomic>
#include <algorithm>
#include <cmath>

namespace {
// Notifies a font's owner of property changes and gives each look a number that can be compared
// instead of the properties. A setter returns at once when the value is equal, otherwise stores it
// and calls Changed, which draws a new number from a process-wide counter before OnChange runs. A
// colour change fires the event but keeps the number.
uint64_t NextGeneration() {
  static std::atomic<uint64_t> counter{1};
  return counter++;
}
}  // namespace

TFont::TFont() : generation_(NextGeneration()) {}

void TFont::Changed(bool look) {
  if (look) generation_ = NextGeneration();
  if (OnChange) OnChange(this);
}

void TFont::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  Changed(true);
}

void TFont::SetSize(int size) {
  if (size == size_) return;
  size_ = size;
  Changed(true);
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed(true);
}

void TFont::SetCharset(uint8_t charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed(true);
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed(false);
}

void TFont::Assign(const TFont& source) {
  if (&source == this) return;
  const bool look = name_ != source.name_ || size_ != source.size_ || style_ != source.style_ ||
                    charset_ != source.charset_;
  const bool any = look || color_ != source.color_;
  name_ = source.name_;
  size_ = source.size_;
  style_ = source.style_;
  charset_ = source.charset_;
  color_ = source.color_;
  if (any) Changed(look);
}

// Widening before the negation keeps the lowest int from overflowing. Size -12 gives 12, 10 gives
// 13 (13.33 rounded), and 0 is raised to 1.
int TFont::PixelSize() const {
  if (size_ < 0) return -static_cast<int64_t>(size_) > 100000 ? 100000 : -size_;
  const int64_t pixels = std::llround(static_cast<double>(size_) * 96.0 / 72.0);
  return static_cast<int>(std::clamp<int64_t>(pixels, 1, 100000));
}
