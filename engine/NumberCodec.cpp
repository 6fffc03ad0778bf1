// The base-242 number codec of the TextBrush record.
#include "engine/NumberCodec.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {
constexpr int64_t kBase = 242;
constexpr int64_t kDigitOffset = 14;
// Zero is stored as 29281 = 120 * 242 + 241, so EncodeNumber2(0) gives the bytes 255 and 134.
constexpr int64_t kOffset2 = 29281;
constexpr int64_t kLimit2 = kBase * kBase - 1;  // 58563
constexpr int64_t kOffset4 = 1073741823;
// Below 242 to the fourth power, so four digits hold every shifted value.
constexpr int64_t kLimit4 = 2147483647;

char Digit(int64_t value) { return static_cast<char>(value + kDigitOffset); }
// Where char is signed, bytes from 128 up would read as negative digits without the unsigned cast.
int64_t DigitValue(char c) { return static_cast<unsigned char>(c) - kDigitOffset; }
}  // namespace

std::string EncodeNumber2(int value) {
  // Widened before the offset is added, so an int near its maximum clamps instead of overflowing.
  const int64_t shifted = std::clamp<int64_t>(int64_t{value} + kOffset2, 0, kLimit2);
  return {Digit(shifted % kBase), Digit(shifted / kBase)};
}

int DecodeNumber2(std::string_view text) {
  if (text.size() < 2) return 0;
  return static_cast<int>(DigitValue(text[0]) + DigitValue(text[1]) * kBase - kOffset2);
}

std::string EncodeNumber4(int value) {
  const int64_t shifted = std::clamp<int64_t>(int64_t{value} + kOffset4, 0, kLimit4);
  std::string text(4, '\0');
  int64_t rest = shifted;
  for (int i = 3; i >= 0; --i) {
    text[static_cast<size_t>(i)] = Digit(rest % kBase);
    rest /= kBase;
  }
  return text;
}

int DecodeNumber4(std::string_view text) {
  if (text.size() < 4) return 0;
  int64_t sum = 0;
  for (size_t i = 0; i < 4; ++i) sum = sum * kBase + DigitValue(text[i]);
  sum -= kOffset4;
  // Four bytes of 255 sum to about 3.4 billion, too large for int even after the offset, so the
  // range is tested before narrowing.
  if (sum < std::numeric_limits<int>::min() || sum > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(sum);
}
