// The number codec of the TextBrush record: numbers written as characters in base 242,
// each digit stored as its value + 14, so no digit is ever a 0 byte.
#pragma once

#include <string>
#include <string_view>

// Two characters, low digit first, for -29281..29282; values outside are stored as the nearest end.
std::string EncodeNumber2(int value);
// Reads two characters; fewer than two give 0.
int DecodeNumber2(std::string_view text);
// Four characters, high digit first, for -1073741823..1073741824; values outside are clamped.
std::string EncodeNumber4(int value);
// Reads four characters; fewer than four, or a sum outside the Integer range, give 0.
int DecodeNumber4(std::string_view text);
