// The small helpers that every part of the program calls. Each catches its own failures
// and gives its neutral result instead of raising.
#include "support/General.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <exception>
#include <memory>
#include <new>

#include "platform/SystemColors.h"

namespace {

// The least room AppendToBuffer adds when it grows the buffer, so that many small pieces share one
// resize.
constexpr int64_t kBufferStep = 1024000;

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Rounds to the nearest integer, halves to the even neighbour, whatever the rounding mode.
double RoundHalfEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  // Reached at a fraction of exactly 0.5: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is -3,
  // which is odd, so the result is -2.
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// ---- Numbers ----

int Clamp(int value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

int MinOf(int a, int b) { return a < b ? a : b; }

int MaxOf(int a, int b) { return a > b ? a : b; }

void SwapInts(int& a, int& b) {
  const int kept = a;
  a = b;
  b = kept;
}

TRect SetRectOf(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }

// Takes an optional "+", then an optional "-", then digits up to the first other character: "12px"
// gives 12 and "+-5" gives -5. Leading blanks are not skipped, so " 7" gives 0.
int ParseInt(const std::string& text) {
  size_t at = 0;
  if (at < text.size() && text[at] == '+') ++at;
  bool negative = false;
  if (at < text.size() && text[at] == '-') {
    negative = true;
    ++at;
  }
  int value = 0;
  bool anyDigit = false;
  for (; at < text.size() && IsDigit(text[at]); ++at) {
    const int digit = text[at] - '0';
    // Tested before the multiplication, because signed overflow is undefined. After 214748364 a
    // digit 7 still fits, while an 8 returns 0. The sign is applied only at the end, so
    // "-2147483648" gives 0 as well.
    if (value > (INT_MAX - digit) / 10) return 0;
    value = value * 10 + digit;
    anyDigit = true;
  }
  if (!anyDigit) return 0;
  return negative ? -value : value;
}

std::string IntToText(int64_t value) { return std::to_string(value); }

// ---- Texts ----

void ReplaceCharInPlace(std::string& text, char oldChar, char newChar) {
  for (char& ch : text)
    if (ch == oldChar) ch = newChar;
}

std::string ReplaceChar(const std::string& text, char oldChar, char newChar) {
  std::string copy = text;
  ReplaceCharInPlace(copy, oldChar, newChar);
  return copy;
}

// Changes the bytes a-z alone, whatever the locale, so multi-byte UTF-8 characters stay intact and
// the length is kept.
std::string UpperCaseAscii(const std::string& text) {
  std::string result = text;
  for (char& ch : result)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return result;
}

std::string LowerCaseAscii(const std::string& text) {
  std::string result = text;
  for (char& ch : result)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return result;
}

std::string Choose(const std::string& a, const std::string& b, bool flag) { return flag ? b : a; }

// The position is 1-based, which leaves 0 free for "none found": with the delimiters "/:" the text
// "a/b:c" gives 4. A NUL byte is not taken as a delimiter, even when delimiters holds one.
int LastDelimiterPos(const std::string& delimiters, const std::string& text) {
  for (size_t i = text.size(); i > 0; --i) {
    const char ch = text[i - 1];
    if (ch != '\0' && delimiters.find(ch) != std::string::npos) return i <= INT_MAX ? static_cast<int>(i) : 0;
  }
  return 0;
}

bool ReadLine(int& pos, const std::string& text, std::string& line) {
  line.clear();
  if (pos <= 0 || text.empty() || static_cast<size_t>(pos) > text.size()) return false;
  const size_t start = static_cast<size_t>(pos) - 1;
  const size_t feed = text.find('\n', start);
  const size_t end = feed == std::string::npos ? text.size() : feed;
  // feed is 0-based and pos 1-based, hence + 2 for the character after the LF. In "ab\r\ncd" the
  // first call finds feed 3, returns "ab" and sets pos to 5, the "c". Without an LF pos becomes
  // size + 1, which makes the next call return false.
  const size_t next = feed == std::string::npos ? text.size() + 1 : feed + 2;
  if (next > static_cast<size_t>(INT_MAX)) return false;
  size_t length = end - start;
  if (feed != std::string::npos && length > 0 && text[end - 1] == '\r') --length;
  line = text.substr(start, length);
  pos = static_cast<int>(next);
  return true;
}

// ---- Booleans as text ----

void ByteToText(int b, std::string& text) {
  if (b == 1) text = "1";
  if (b == 0) text = "0";
}

bool TextIsOne(const std::string& text) { return text == "1"; }

// ---- Colours ----

TColor ResolveColor(TColor colour) {
  if (colour >= 0) return colour;
  try {
    return ColorToRGB(colour);
  } catch (const std::exception&) {
    return colour;
  }
}

int MaxChannel(TColor colour) { return MaxOf(GetRValue(colour), MaxOf(GetGValue(colour), GetBValue(colour))); }

TColor ContrastColor(TColor colour, int mode) {
  const TColor inverse = static_cast<TColor>(static_cast<uint32_t>(colour) ^ 0x00FFFFFFu);
  if (mode == 0) return inverse;
  if (mode != 1) return colour;
  const int brightest = MaxChannel(colour);
  // The inverse of a mid-tone lies close to the tone itself: 808080 gives 7F7F7F, which would
  // hardly stand out. A brightest channel from 100 to 156 therefore gets white.
  return brightest >= 100 && brightest <= 156 ? clWhite : inverse;
}

// ---- Handlers and buffers ----

// A handler is the caller's code: whatever it throws stays here.
void CallHandler(TObject* sender, const TNotifyEvent& handler) {
  if (!handler) return;
  try {
    handler(sender);
  } catch (...) {
  }
}

bool AppendToBuffer(int64_t& count, std::string& buffer, const std::string& piece) {
  if (count < 0) return false;
  try {
    if (piece.empty()) {
      buffer.resize(static_cast<size_t>(count));
      return true;
    }
    const int64_t pieceLength = static_cast<int64_t>(piece.size());
    if (count > INT64_MAX - pieceLength) return false;
    // While it is being built the buffer is longer than its filled part: a first piece of 10 bytes
    // makes it 1024000 bytes long with count 10. Until the empty piece cuts it, only count tells
    // where the data ends.
    if (static_cast<int64_t>(buffer.size()) < count + pieceLength)
      buffer.resize(static_cast<size_t>(count + std::max(kBufferStep, pieceLength)));
    buffer.replace(static_cast<size_t>(count), piece.size(), piece);
    // count moves on only after the resize and the copy have succeeded, so a failed call leaves
    // the filled part and its count as they were.
    count += pieceLength;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- TGeneral ----

int TGeneral::TextToInt(const std::string& text) const {
  std::string number = TrimBlanks(text);
  // from_chars accepts no leading "+", so a single one is removed. "+-5" keeps its plus and is
  // then refused, unlike in ParseInt.
  if (number.size() > 1 && number[0] == '+' && number[1] != '-' && number[1] != '+') number.erase(0, 1);
  double value = 0;
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, value, std::chars_format::general);
  if (number.empty() || error != std::errc() || stop != end) return 0;
  const double rounded = RoundHalfEven(value);
  // Written as a negated range test so that a NaN, for which both comparisons are false, also ends
  // in 0 instead of reaching the cast.
  if (!(rounded >= INT_MIN && rounded <= INT_MAX)) return 0;
  return static_cast<int>(rounded);
}

std::string TGeneral::FormatThousands(int64_t value) const {
  const std::string digits = IntToText(value);
  const size_t first = digits[0] == '-' ? 1 : 0;
  std::string result = digits.substr(0, first);
  for (size_t i = first; i < digits.size(); ++i) {
    // A comma goes in where a multiple of three digits is still to come: -1234567 gives
    // "-1,234,567". Counting from first keeps a comma from following the minus sign.
    if (i > first && (digits.size() - i) % 3 == 0) result += ',';
    result += digits[i];
  }
  return result;
}

std::string TGeneral::FillString(int count, char ch) const {
  if (count <= 0) return "";
  try {
    return std::string(static_cast<size_t>(count), ch);
  } catch (const std::exception&) {
    return "";
  }
}

void TGeneral::ReplaceChar(std::string& text, char oldChar, char newChar) const {
  ReplaceCharInPlace(text, oldChar, newChar);
}

void TGeneral::ReplaceText(std::string& text, const std::string& find, const std::string& replace) const {
  // An empty find would match at the same place again and again, and the loop would not end.
  if (find.empty()) return;
  try {
    // The result is built aside and swapped in last, so running out of memory leaves text
    // unchanged. The search resumes after each match in the old text, so replacing "a" by "aa"
    // does not meet its own output.
    std::string result;
    size_t from = 0;
    for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, from)) {
      result.append(text, from, at - from).append(replace);
      from = at + find.size();
    }
    result.append(text, from, std::string::npos);
    text.swap(result);
  } catch (const std::exception&) {
  }
}

std::string TGeneral::StripExtension(const std::string& fileName) const {
  const size_t slash = fileName.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = fileName.rfind('.');
  // A dot before the last "/" belongs to a folder: "a.b/c" comes back whole.
  if (dot == std::string::npos || dot < nameStart) return fileName;
  return fileName.substr(0, dot);
}

std::string TGeneral::BoolToText(bool b) const { return b ? "1" : "0"; }

bool TGeneral::TextToBool(const std::string& text) const { return TextIsOne(text); }

TGeneral* General() {
  // The nothrow form gives a null pointer when memory runs out, and the static keeps that result
  // for the rest of the run, so callers have to test it.
  static const std::unique_ptr<TGeneral> instance(new (std::nothrow) TGeneral());
  return instance.get();
}
