// Base64 decoding through a 256-entry table of character values.
#include "support/Base64.h"

#include <array>
#include <cstdint>
#include <exception>

#include "platform/ErrorTexts.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kSkip = -1;
constexpr int8_t kEnd = -2;

constexpr std::array<int8_t, 256> MakeTable() {
  std::array<int8_t, 256> table{};
  // Filled with the skip mark first, since the zeros of a new table would read as the letter A.
  for (int8_t& value : table) value = kSkip;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  table['='] = kEnd;
  return table;
}

constexpr std::array<int8_t, 256> kValues = MakeTable();

// The first count bytes of the 24-bit group, from its top.
void AppendGroup(uint32_t group, int count, std::string& bytes) {
  for (int i = 0; i < count; ++i) bytes += static_cast<char>((group >> (16 - 8 * i)) & 0xFF);
}

}  // namespace

bool Base64DecodeCore(const std::string& text, std::string& bytes, std::string& errorText) {
  // Set at the start and left in place on success, so the return value alone tells a failure.
  errorText = ErrorText::OutOfMemory;
  bytes.clear();
  if (text.empty()) return false;
  try {
    bytes.reserve(text.size() / 4 * 3 + 3);
    uint32_t group = 0;
    int collected = 0;
    for (const char ch : text) {
      const int8_t value = kValues[static_cast<unsigned char>(ch)];
      if (value == kEnd) break;
      if (value == kSkip) continue;
      // Four 6-bit values fill 24 bits: TWFu gives 19, 22, 5 and 46, which leave as the three
      // bytes of Man.
      group = (group << 6) | static_cast<uint32_t>(value);
      if (++collected == 4) {
        AppendGroup(group, 3, bytes);
        group = 0;
        collected = 0;
      }
    }
    // The shift moves a short group to the top of the 24 bits. TWE leaves three values, so they
    // move up by 6 and give the two bytes of Ma; a single leftover character holds only 6 bits and
    // is dropped.
    if (collected >= 2) AppendGroup(group << (6 * (4 - collected)), collected - 1, bytes);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string Base64Decode(const std::string& text) {
  std::string bytes, errorText;
  Base64DecodeCore(text, bytes, errorText);
  return bytes;
}
