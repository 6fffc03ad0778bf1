// The desktop shell: opening a document or a web address with the desktop's opener, and
// starting a program with an argument list (never through a command interpreter).
#pragma once

#include <functional>
#include <string>
#include <vector>

// Told the cause when an opener that did start fails afterwards (ends with a failure code or
// crashes). Called from the event loop, after the open call has returned; may be empty.
using TLateOpenFailure = std::function<void(const std::string& cause)>;

class TShell {
 public:
  virtual ~TShell() = default;
  // Opens an existing local file or folder with the desktop's opener. It is opened as a
  // document and never run, whatever its permission bits. Returns as soon as the opener has
  // started, without waiting for it: false with the cause when there is no such file or
  // folder, no opener, or the opener did not start; an opener that fails later is told to
  // lateFailure. Never raises.
  virtual bool OpenDocument(const std::string& path, std::string& cause, TLateOpenFailure lateFailure) = 0;
  // Opens an http or https address in the browser, as an address: it is never looked up as a
  // file. False with the cause for any other address, one the desktop cannot take (blanks,
  // quotes, control characters), no opener, or an opener that did not start; a later failure
  // goes to lateFailure, as for OpenDocument. Never raises.
  virtual bool OpenAddress(const std::string& address, std::string& cause, TLateOpenFailure lateFailure) = 0;
  // Starts program detached with the arguments as they are, in workingFolder (empty: the
  // program's own folder). False with the cause (a sentence, ": ", the program and the
  // system's reason) when it could not be started. Never raises.
  virtual bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& workingFolder, std::string& cause) = 0;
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
  bool OpenDocument(const std::string& path, std::string& cause, TLateOpenFailure lateFailure) override;
  bool OpenAddress(const std::string& address, std::string& cause, TLateOpenFailure lateFailure) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workingFolder, std::string& cause) override;

  bool OpenSucceeds = true;
  bool StartSucceeds = true;
  std::string OpenFailureCause = "the scripted opener failed";
  std::string StartFailureCause = "the scripted start failed";
  // Documents and addresses, in the order they were opened.
  std::vector<std::string> Opened;
  std::vector<TStart> Started;
};
