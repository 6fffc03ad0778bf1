// The shell calls: documents and addresses opened, programs started, the family folder.
#include "support/ShellCalls.h"

#include <unistd.h>

#include <utility>

#include "platform/ErrorTexts.h"
#include "platform/Shell.h"
#include "support/General.h"
#include "support/Language.h"
#include "support/MessageBoxes.h"
#include "support/Paths.h"

// The shell's causes are a sentence of ours, translated, and after ": " the detail (a path, an
// address, the system's reason), shown as it stands.
void TellShellFailure(const std::string& cause) {
  const size_t detail = cause.find(": ");
  ShowError(ErrorText::TaskFailed,
            detail == std::string::npos ? Translate(cause) : Translate(cause.substr(0, detail)) + cause.substr(detail));
}

namespace {

// Runs one of the shell's openers; a failure is shown with its cause, at once when it is
// known at once, or from the event loop when the started opener fails later.
template <class TOpen>
bool OpenOrTell(const std::string& target, TOpen open) {
  std::string cause;
  bool opened = false;
  try {
    opened = !target.empty() && open(Shell(), target, cause, TellShellFailure);
  } catch (const std::exception& raised) {
    cause = raised.what();
  }
  if (!opened) TellShellFailure(cause);
  return opened;
}

}  // namespace

bool IsProgramFile(const std::string& path) { return FileFound(path) && access(path.c_str(), X_OK) == 0; }

bool IsWebAddress(const std::string& address) {
  const std::string start = LowerCaseAscii(address.substr(0, 8));
  return start.starts_with("http://") || start.starts_with("https://");
}

bool ShellOpenDocument(const std::string& path) {
  return OpenOrTell(path, [](TShell& shell, const std::string& target, std::string& cause, TLateOpenFailure late) {
    return shell.OpenDocument(target, cause, std::move(late));
  });
}

bool ShellOpenWebAddress(const std::string& address) {
  return OpenOrTell(address, [](TShell& shell, const std::string& target, std::string& cause, TLateOpenFailure late) {
    return shell.OpenAddress(target, cause, std::move(late));
  });
}

bool ShellStartProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::string cause;
  return ShellStartProgram(program, arguments, cause);
}

bool ShellStartProgram(const std::string& program, const std::vector<std::string>& arguments, std::string& cause) {
  try {
    return Shell().StartProgram(program, arguments, ExtractFolder(program), cause);
  } catch (const std::exception& raised) {
    cause = raised.what();
    return false;
  }
}

void OpenToolsFolder() { ShellOpenDocument(DataPath(kToolsFolder)); }
