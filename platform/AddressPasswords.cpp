// Leaving the passwords out of the addresses in a text.
#include "platform/AddressPasswords.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace {
// What ends an address in a text, and what ends the host part of a well-formed one.
constexpr std::string_view kAddressEnd = "\"'<> \t\r\n";
constexpr std::string_view kHostPartEnd = "/?#";

// Whether the address holds a port from pos on: one to five digits, then the end of the host
// part or of the address.
bool PortAt(std::string_view address, size_t pos) {
  size_t end = pos;
  while (end < address.size() && address[end] >= '0' && address[end] <= '9') ++end;
  const bool ends = end == address.size() || kHostPartEnd.find(address[end]) != std::string_view::npos;
  return end > pos && end - pos <= 5 && ends;
}

// Where the password stands in an address that follows its "://" ([first, last)), if it has one.
// The user name runs up to the first ":", and holds no "@", "/", "?" or "#"; the password runs
// from there to the "@" before the host. A password as the user typed it may hold "/", "?",
// "#" and "@", which end the host part of a well-formed address, so the "@" that counts is the
// last one before the first of those after the first "@". A ":" followed by what reads as a
// port is no password: "host:8080/a@b" has its "@" in the path.
std::optional<std::pair<size_t, size_t>> PasswordIn(std::string_view address) {
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos || address.substr(0, colon).find_first_of("@/?#") != std::string_view::npos ||
      PortAt(address, colon + 1))
    return std::nullopt;
  const size_t firstAt = address.find('@', colon + 1);
  if (firstAt == std::string_view::npos) return std::nullopt;
  const size_t hostPartEnd = address.find_first_of(kHostPartEnd, firstAt);
  return std::pair{colon + 1,
                   address.rfind('@', hostPartEnd == std::string_view::npos ? hostPartEnd : hostPartEnd - 1)};
}
}  // namespace

std::string WithoutPasswords(const std::string& text) {
  std::string result;
  size_t copied = 0;
  for (size_t mark = text.find("://"); mark != std::string::npos; mark = text.find("://", std::max(mark + 3, copied))) {
    const size_t start = mark + 3;
    const size_t end = std::min(text.find_first_of(kAddressEnd, start), text.size());
    const auto password = PasswordIn(std::string_view(text).substr(start, end - start));
    if (!password) continue;
    result.append(text, copied, start + password->first - 1 - copied);
    copied = start + password->second;
  }
  return result.append(text, copied);
}
