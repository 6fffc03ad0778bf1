// The headers that open the TextBrush record and its Font record. Both carry the same
// 41-byte notice text; a file written with another notice is not one of ours.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kRecordNotice = "Glintscribe TextBrush - Corvandelworkshop";
static_assert(kRecordNotice.size() == 41);

// 0x07, the kind ("TextBrush" or "FontFile"), 0x06, the notice, 0x05.
inline std::string RecordHeader(std::string_view kind) {
  std::string header = "\x07";
  header += kind;
  header += '\x06';
  header += kRecordNotice;
  header += '\x05';
  return header;
}
