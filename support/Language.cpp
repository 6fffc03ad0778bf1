// The translation table and its lookup. Each line of a text is looked up without its
// trailing blanks, commas and full stops and without its "&"; both are carried over to the
// translation, the "&" going before the first occurrence of its letter.
#include "support/Language.h"

#include <exception>
#include <vector>

#include "platform/ErrorTexts.h"
#include "platform/ServiceInstance.h"
#include "support/General.h"
#include "support/LanguageKeys.h"

namespace {

constexpr char kAmpersand[] = "&";

// Bytes of the UTF-8 character that starts at 'at' (1 for a stray or cut-short sequence).
size_t CharLength(const std::string& text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t wanted = 1;
  if ((lead & 0xE0) == 0xC0) wanted = 2;
  if ((lead & 0xF0) == 0xE0) wanted = 3;
  if ((lead & 0xF8) == 0xF0) wanted = 4;
  size_t length = 1;
  while (length < wanted && at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
    ++length;
  return length == wanted ? length : 1;
}

bool IsTrailing(char ch) { return ch == ' ' || ch == ',' || ch == '.'; }

// The lines of text, split at CR, LF or CR LF; a break at the very end starts no further line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// Cuts the trailing run of blanks, commas and full stops off line and returns it; a line
// made only of them stays whole.
std::string CutTrailingRun(std::string& line) {
  size_t keep = line.size();
  while (keep > 0 && IsTrailing(line[keep - 1])) --keep;
  if (keep == 0) return "";
  std::string tail = line.substr(keep);
  line.resize(keep);
  return tail;
}

}  // namespace

std::string LookupForm(std::string line) {
  CutTrailingRun(line);
  std::string marker = kAmpersand;
  TLiteLanguage::MoveAccelerator(line, marker, "", 1);
  return line;
}

TLiteLanguage::TLiteLanguage(bool load)
    : entries_(kMaxEntries), builtInKeyA_(kLanguageKeyA), builtInKeyB_(kLanguageKeyB) {
  Reset();
  if (load) Load();
}

void TLiteLanguage::Reset() {
  languageName_ = "English";
  headerText1_.clear();
  headerText2_.clear();
  count_ = 0;
}

int TLiteLanguage::IndexOf(const std::string& text) const {
  if (text.empty()) return -1;
  const std::string wanted = UpperCaseAscii(text);
  for (int i = 0; i < count_; ++i) {
    const std::string& source = entries_[i].upperSource;
    if (!source.empty() && source[0] == wanted[0] && source == wanted) return i;
  }
  return -1;
}

bool TLiteLanguage::TranslateLine(std::string& line) const {
  const int index = IndexOf(line);
  if (index < 0) return false;
  line = entries_[index].translation;
  return true;
}

void TLiteLanguage::MoveAccelerator(std::string& line, std::string& marker, const std::string& text, int mode) {
  if (line.empty() || marker.empty() || (mode != 0 && mode != 1)) return;
  const std::string letter = marker.substr(0, CharLength(marker, 0));
  const std::string upper = UpperCaseAscii(letter);
  const std::string lower = LowerCaseAscii(letter);
  for (size_t at = 0; at < line.size();) {
    const size_t length = CharLength(line, at);
    const bool found = line.compare(at, length, upper) == 0 || line.compare(at, length, lower) == 0;
    if (!found) {
      at += length;
      continue;
    }
    const size_t after = at + length;
    marker = after < line.size() ? line.substr(after, CharLength(line, after)) : std::string();
    if (mode == 1)
      line.replace(at, length, text);
    else
      line.insert(at, text);
    return;
  }
}

void TLiteLanguage::TranslateText(const std::string& text, std::string& result) const {
  result.clear();
  bool first = true;
  for (std::string& line : SplitLines(text)) {
    const std::string tail = CutTrailingRun(line);
    std::string marker = kAmpersand;
    MoveAccelerator(line, marker, "", 1);
    TranslateLine(line);
    if (marker != kAmpersand) MoveAccelerator(line, marker, kAmpersand, 0);
    if (!first) result += "\r\n";
    result += line;
    result += tail;
    first = false;
  }
}

int TLiteLanguage::AddTranslation(const std::string& source, const std::string& translation) {
  lastError_ = ErrorText::Unexpected;
  if (source.empty() || translation.empty()) {
    lastError_ = ErrorText::Empty;
    return -1;
  }
  const int found = IndexOf(source);
  if (found >= 0) {
    entries_[found].translation = translation;
    return found;
  }
  if (count_ >= kMaxEntries) {
    lastError_ = ErrorText::CapacityReached;
    return -1;
  }
  entries_[count_] = TEntry{source, translation, UpperCaseAscii(source)};
  return count_++;
}

TLiteLanguage* Language() { return ServiceInstance<TLiteLanguage, true>(); }

std::string Translate(const std::string& text) {
  TLiteLanguage* language = Language();
  if (!language) return text;
  std::string result;
  try {
    language->TranslateText(text, result);
  } catch (const std::exception&) {
  }
  return result;
}
