// Leaving the passwords out of the addresses in a text.
#include "platform/AddressPasswords.h"

#include <algorithm>
#include <string_view>

// An address's user part stands between "://" and the last "@" before the end of its host part;
// its password follows the first ":" there.
std::string WithoutPasswords(const std::string& text) {
  std::string result;
  size_t copied = 0;
  for (size_t mark = text.find("://"); mark != std::string::npos; mark = text.find("://", mark + 3)) {
    const size_t start = mark + 3;
    const size_t end = std::min(text.find_first_of("/?#\"'<> \t\r\n", start), text.size());
    const std::string_view hostPart(text.data() + start, end - start);
    const size_t at = hostPart.rfind('@');
    const size_t colon = hostPart.find(':');
    if (at == std::string_view::npos || colon >= at) continue;
    result.append(text, copied, start + colon - copied);
    copied = start + at;
  }
  return result.append(text, copied);
}
