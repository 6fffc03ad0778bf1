// The desktop shell: opening a file, folder or web address with its default handler, and
// starting a program with an argument list (never through a command interpreter).
#pragma once

#include <string>
#include <vector>

class TShell {
 public:
  virtual ~TShell() = default;
  // Opens a file or folder with the desktop's default handler, or a web address in the
  // browser. False when the desktop refused it. Never raises.
  virtual bool OpenDocument(const std::string& target) = 0;
  // Starts program detached with the arguments as they are, in workingFolder (empty: the
  // program's own folder). False when it could not be started. Never raises.
  virtual bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& workingFolder) = 0;
};

// The shell in use: the desktop's unless a test set another. SetShell(nullptr) restores it.
TShell& Shell();
void SetShell(TShell* shell);

// Records every call and answers with the flags; starts and opens nothing.
class TScriptedShell : public TShell {
 public:
  struct TStart {
    std::string Program;
    std::vector<std::string> Arguments;
    std::string WorkingFolder;
  };
  bool OpenDocument(const std::string& target) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workingFolder) override;

  bool OpenSucceeds = true;
  bool StartSucceeds = true;
  std::vector<std::string> Opened;
  std::vector<TStart> Started;
};
