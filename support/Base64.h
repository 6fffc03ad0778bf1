// Decoding standard Base64 (RFC 4648 alphabet, "=" padding), as the stored help text uses it.
#pragma once

#include <string>

// The bytes of the Base64 text. Characters outside the alphabet (line breaks, blanks) are
// skipped and the first "=" ends the input; a final group of three or two characters gives
// two or one bytes. False (output empty) for an empty input.
bool Base64DecodeCore(const std::string& text, std::string& bytes, std::string& errorText);
// Base64DecodeCore without its error text; "" when nothing could be decoded.
std::string Base64Decode(const std::string& text);
