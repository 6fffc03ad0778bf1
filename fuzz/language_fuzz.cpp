// Fuzzes the language-file parser: a refused file leaves the table empty, an accepted one
// holds 1 to 5,000 entries.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/Language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLiteLanguage language(false);
  const bool parsed = language.ParseLanguageData(std::string(reinterpret_cast<const char*>(data), size));
  if (parsed ? language.Count() < 1 || language.Count() > TLiteLanguage::kMaxEntries : language.Count() != 0)
    std::abort();
  std::string result;
  language.TranslateText("Save &As...\nFile not found.", result);
  return 0;
}
