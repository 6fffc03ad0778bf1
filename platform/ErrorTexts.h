// The program's fixed error and status texts. Every operation that fails names its failed step
// with one of these; they are English here and translated only when shown, so each must match
// its entry in the language file letter for letter.
#pragma once

#include <string>
#include <utility>

namespace ErrorText {
inline constexpr const char* OutOfMemory = "Out of memory";
inline constexpr const char* FileNotFound = "File not found";
inline constexpr const char* FileInUse = "File in use";
inline constexpr const char* OutOfDiskSpace = "Out of disk space";
inline constexpr const char* UnknownFormat = "Unknown format";
inline constexpr const char* DataCorrupt = "Data corrupt";
inline constexpr const char* IndexOutOfRange = "Index out of range";
inline constexpr const char* TaskFailed = "Task failed";
inline constexpr const char* TaskCancelled = "Task cancelled";
inline constexpr const char* Unexpected = "Unexpected error";
inline constexpr const char* Empty = "Empty";
inline constexpr const char* CapacityReached = "Capacity reached";
inline constexpr const char* PathNotFound = "Path not found";
inline constexpr const char* UnsupportedEncoding = "Unsupported encoding";
inline constexpr const char* BadFilename = "Bad filename";
inline constexpr const char* TaskSuccessful = "Task successful";
}  // namespace ErrorText

// A failure on its way to the error box: the fixed text of the step that failed (one of the
// texts above) and, where known, its cause, shown as given on a line under the text (the
// file's name, the system's or a library's reason). Setting the text of a new step clears
// the cause of the one before, so `error = ErrorText::OutOfMemory;` names a step as a plain
// text does.
struct TErrorText {
  TErrorText() = default;
  TErrorText(const char* text) : Text(text) {}
  TErrorText& operator=(const char* text) { return *this = std::string(text); }
  TErrorText& operator=(std::string text) {
    Text = std::move(text);
    Cause.clear();
    return *this;
  }
  // Sets the cause unless one is known already, which stays as the nearer one.
  TErrorText& Because(const std::string& cause) {
    if (Cause.empty()) Cause = cause;
    return *this;
  }

  std::string Text;
  std::string Cause;
};

// Runs step (bool(TErrorText&)) and leaves the text of its record alone in errorText, for a
// caller that reports no cause.
template <class Step>
bool WithTextOnly(std::string& errorText, Step&& step) {
  TErrorText error;
  const bool done = step(error);
  errorText = error.Text;
  return done;
}
