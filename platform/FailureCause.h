// The system's reason for a failed file step, kept for the edge that reports the failure.
// Many routines answer only true or false, and the errno of the call that failed is gone by
// the time the answer reaches the place that shows the error box. While a TFailureCause
// lives on a thread, the file steps of this layer (creating, opening, writing, syncing,
// closing and renaming a file) note the reason of the first of them that fails in the
// innermost one, as "NAME: reason", so that the edge can show it under the fixed text.
// Without one, noting costs nothing and goes nowhere.
#pragma once

#include <string>

class TFailureCause {
 public:
  TFailureCause();
  ~TFailureCause();
  TFailureCause(const TFailureCause&) = delete;
  TFailureCause& operator=(const TFailureCause&) = delete;

  // The first reason noted while this was the innermost collector; empty when none was.
  const std::string& Reason() const { return reason_; }
  // The reason, or fileName when none was noted.
  std::string ReasonOr(const std::string& fileName) const { return reason_.empty() ? fileName : reason_; }

  // Hands reason to the innermost collector, which keeps it unless it holds one already.
  static void Note(const std::string& reason) noexcept;
  // Notes "fileName: " and the system's text for the error number.
  static void NoteSystemError(const std::string& fileName, int error) noexcept;

 private:
  TFailureCause* outer_;
  std::string reason_;
};

// The system's text for an error number ("No space left on device").
std::string SystemErrorText(int error);
