// Fuzzes the compressed-text reader in both modes, and checks that whatever it accepts
// compresses and inflates back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/Blocks.h"

namespace {
// The most a text may inflate to here: room for what the seeds hold, but no more memory.
constexpr int64_t kMaxInflated = int64_t{64} << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (int mode : {kWrappedText, kBareText}) {
    std::string text = input, errorText;
    if (!DecompressText(text, errorText, mode, kMaxInflated)) {
      if (!text.empty() || (errorText != "Out of memory" && errorText != "Unknown format")) std::abort();
      continue;
    }
    if (static_cast<int64_t>(text.size()) > kMaxInflated) std::abort();
    const std::string inflated = text;
    if (!CompressText(text, errorText, mode) || !DecompressText(text, errorText, mode, kMaxInflated) ||
        text != inflated) {
      std::abort();
    }
  }
  return 0;
}
