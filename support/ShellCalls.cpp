// ShellOpen and the product-family folder.
#include "support/ShellCalls.h"

#include <unistd.h>

#include "platform/Shell.h"
#include "support/General.h"
#include "support/Paths.h"

namespace {

// "scheme:" at the start of the target, as in a web or mail address.
bool HasAddressScheme(const std::string& target) {
  const size_t colon = target.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    const char c = target[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digitOrSign = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    // Digits and the signs count only after the first character: "h2:x" has a scheme, "2h:x" and
    // "/a:b" have none.
    if (!letter && !(i > 0 && digitOrSign)) return false;
  }
  return true;
}

}  // namespace

bool IsProgramFile(const std::string& path) { return FileFound(path) && access(path.c_str(), X_OK) == 0; }

bool IsWebAddress(const std::string& address) {
  const std::string start = LowerCaseAscii(address.substr(0, 8));
  return start.starts_with("http://") || start.starts_with("https://");
}

bool ShellOpen(const std::string& target, const std::vector<std::string>& parameters) {
  try {
    if (target.empty()) return false;
    // This test comes before the file tests, so "mailto:x" ends here with false, and so does a
    // relative file name such as "a:b".
    if (HasAddressScheme(target)) return IsWebAddress(target) && Shell().OpenDocument(target);
    if (IsProgramFile(target)) return Shell().StartProgram(target, parameters, ExtractFolder(target));
    // Folders arrive here too, since IsProgramFile accepts regular files only, although folders
    // usually carry the execute permission.
    return Shell().OpenDocument(target);
  } catch (...) {
    return false;
  }
}

void OpenToolsFolder() { ShellOpen(DataPath(kToolsFolder)); }
