// Fuzzes the compressed-text reader in both modes, and checks that whatever it accepts
// compresses and inflates back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/Blocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (int mode : {kWrappedText, kBareText}) {
    std::string text = input, errorText;
    if (!DecompressText(text, errorText, mode)) {
      if (!text.empty() || (errorText != "Out of memory" && errorText != "Unknown format")) std::abort();
      continue;
    }
    if (static_cast<int64_t>(text.size()) > kMaxInflatedBytes) std::abort();
    const std::string inflated = text;
    if (!CompressText(text, errorText, mode) || !DecompressText(text, errorText, mode) || text != inflated) {
      std::abort();
    }
  }
  return 0;
}
