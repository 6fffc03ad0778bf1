// The settings file codec: parsing into lines that remember their section and key, lookup
// without regard to case, in-place updates and the atomic write.
#include "platform/IniFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "platform/SafeFile.h"

namespace {
// Only A to Z are folded, whatever the locale. Bytes of other letters must match exactly, so an
// accented letter in its two cases gives two different names.
bool SameName(const std::string& a, const std::string& b) {
  const auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Strips blanks and tabs only. Text made of nothing else returns early, since substr would throw
// when given npos as its start.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The section name of a "[name]" line; false for any other line.
bool SectionHeader(const std::string& line, std::string& name) {
  const std::string trimmed = Trimmed(line);
  const auto close = trimmed.find(']');
  if (trimmed.empty() || trimmed[0] != '[' || close == std::string::npos) return false;
  // Whatever follows the bracket is ignored: "[ Main ] x" gives "Main". "[]" gives "", the same
  // section as the lines before the first header.
  name = Trimmed(trimmed.substr(1, close - 1));
  return true;
}

bool IsComment(const std::string& line) {
  const std::string trimmed = Trimmed(line);
  return !trimmed.empty() && (trimmed[0] == ';' || trimmed[0] == '#');
}

std::string OneLine(std::string value) {
  std::replace(value.begin(), value.end(), '\r', ' ');
  std::replace(value.begin(), value.end(), '\n', ' ');
  return value;
}

// False when the file is there but was not read; a missing file reads as empty.
bool ReadSmallFile(const std::string& fileName, std::string& text, bool& existed) {
  std::error_code error;
  // Only a definite "not found" counts as missing. Any other status error leaves existed true, and
  // the size query or the open below then decides whether the read fails.
  existed = std::filesystem::status(fileName, error).type() != std::filesystem::file_type::not_found;
  if (!existed) return true;
  const auto size = std::filesystem::file_size(fileName, error);
  if (error || size > static_cast<std::uintmax_t>(TIniFile::kMaxFileSize)) return false;
  std::ifstream input(fileName, std::ios::binary);
  if (!input) return false;
  text.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
  return !input.bad();
}
}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  read_ = ReadSmallFile(fileName_, readText_, existed_);
  if (read_) Parse(readText_);
}

// The file name stays empty, so UpdateFile returns false for such an object; its result is taken
// through Text().
TIniFile TIniFile::FromText(const std::string& text) {
  TIniFile file;
  file.Parse(text);
  return file;
}

void TIniFile::Parse(const std::string& text) {
  std::string section;
  // Some editors put a UTF-8 byte-order mark in front; it is not part of the first line.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    TLine line{text.substr(start, end - start), {}, {}, {}};
    // The CR of a CRLF ending is dropped here and Text() ends lines with LF, so a CRLF file
    // differs from readText_ and is rewritten by UpdateFile even when no value changed.
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    std::string name;
    const auto equals = line.text.find('=');
    // Headers are tested before "=", so "[a=b]" opens a section and is not taken as a key.
    if (SectionHeader(line.text, name)) {
      section = name;
    } else if (equals != std::string::npos && !IsComment(line.text)) {
      line.key = Trimmed(line.text.substr(0, equals));
      // The value is not trimmed: "Size = 3" gives key "Size" and value " 3". A line such as "=3"
      // has no key and is kept as plain text.
      if (!line.key.empty()) line.value = line.text.substr(equals + 1);
    }
    line.section = section;
    lines_.push_back(std::move(line));
    start = end + 1;
  }
}

// The pointer refers into lines_ and is good only until a line is added. Sections repeated under
// the same name are searched as one.
const TIniFile::TLine* TIniFile::FindLine(const std::string& section, const std::string& key) const {
  for (const TLine& line : lines_) {
    if (!line.key.empty() && SameName(line.section, section) && SameName(line.key, key)) return &line;
  }
  return nullptr;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  const TLine* line = FindLine(section, key);
  return line ? line->value : fallback;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  const std::string cleanKey = Trimmed(OneLine(key));
  const std::string cleanValue = OneLine(value);
  if (cleanKey.empty()) return;
  TLine entry{cleanKey + "=" + cleanValue, section, cleanKey, cleanValue};
  if (const TLine* found = FindLine(section, cleanKey)) {
    // FindLine returns a pointer to const, so its offset in lines_ is used to reach the line for
    // changing.
    TLine& line = lines_[static_cast<size_t>(found - lines_.data())];
    // The text up to "=" keeps its spelling and blanks: writing 5 over "Size = 3" gives "Size =5".
    line.text = line.text.substr(0, line.text.find('=') + 1) + cleanValue;
    line.value = cleanValue;
    return;
  }
  // After the last line of the section that is not blank; a new section goes at the end.
  auto last = lines_.end();
  // The header line carries its section's name too, so a section without keys gets the entry right
  // below its header. Blank lines that end a section stay after the new entry.
  for (auto it = lines_.begin(); it != lines_.end(); ++it) {
    if (SameName(it->section, section) && !Trimmed(it->text).empty()) last = it;
  }
  if (last != lines_.end()) {
    lines_.insert(last + 1, std::move(entry));
    return;
  }
  // Sets the new section off with one blank line, unless the file is empty or already ends in one.
  if (!lines_.empty() && !Trimmed(lines_.back().text).empty())
    lines_.push_back(TLine{"", lines_.back().section, {}, {}});
  lines_.push_back(TLine{"[" + section + "]", section, {}, {}});
  lines_.push_back(std::move(entry));
}

// Unlike ReadString, this returns repeated keys as separate entries.
TIniValues TIniFile::ReadSectionValues(const std::string& section) const {
  TIniValues values;
  for (const TLine& line : lines_) {
    if (!line.key.empty() && SameName(line.section, section)) values.emplace_back(line.key, line.value);
  }
  return values;
}

std::string TIniFile::Text() const {
  std::string text;
  for (const TLine& line : lines_) text += line.text + "\n";
  return text;
}

bool TIniFile::UpdateFile() const {
  if (!read_ || fileName_.empty()) return false;
  const std::string text = Text();
  // existed_ is needed because a missing file leaves readText_ empty, which would equal an empty
  // Text() and the file would not be created.
  return (existed_ && text == readText_) || WriteFileAtomically(fileName_, text);
}

std::string ValueOf(const TIniValues& values, const std::string& key) {
  for (const auto& [name, value] : values) {
    if (SameName(name, key)) return value;
  }
  return {};
}
