// Conversion of the dialogs' filter text into Qt name filters and back to the filter index.
#include "platform/FileFilter.h"

namespace {
// Turns filter text such as "Pictures|*.bmp;*.png" into "Pictures (*.bmp *.png)", and finds a
// chosen filter's index by rebuilding the same list and comparing.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type end = text.find(separator, start);
    // Empty parts are kept, so descriptions stay at even positions and masks at odd ones.
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::string Trimmed(const std::string& text) {
  const std::string::size_type first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string JoinMasks(const std::string& masks) {
  std::string joined;
  for (const std::string& mask : Split(masks, ';')) {
    if (mask.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += mask;
  }
  // Masks that are all empty, as in ";", match every file.
  return joined.empty() ? "*" : joined;
}
}  // namespace

std::vector<std::string> ToNameFilters(const std::string& filter) {
  std::vector<std::string> nameFilters;
  if (filter.empty()) return nameFilters;
  const std::vector<std::string> parts = Split(filter, '|');
  // A last description without a mask is dropped: three parts give one filter.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
    nameFilters.push_back(parts[i] + " (" + JoinMasks(parts[i + 1]) + ")");
  return nameFilters;
}

int NameFilterIndex(const std::string& filter, const std::string& chosen, int fallback) {
  const std::vector<std::string> nameFilters = ToNameFilters(filter);
  const std::vector<std::string> parts = Split(filter, '|');
  // The choice may be the full filter or its bare description. A match at i = 1 compares parts[2]
  // and returns 2; among duplicates the first wins.
  for (std::size_t i = 0; i < nameFilters.size(); ++i)
    if (chosen == nameFilters[i] || chosen == Trimmed(parts[2 * i])) return static_cast<int>(i) + 1;
  return fallback;
}
