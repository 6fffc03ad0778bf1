// The thread's chain of failure-cause collectors.
#include "platform/FailureCause.h"

#include <cstring>
#include <new>

namespace {
thread_local TFailureCause* innermost = nullptr;
}  // namespace

TFailureCause::TFailureCause() : outer_(innermost) { innermost = this; }

TFailureCause::~TFailureCause() { innermost = outer_; }

void TFailureCause::Note(const std::string& reason) noexcept {
  try {
    if (innermost && innermost->reason_.empty()) innermost->reason_ = reason;
  } catch (const std::bad_alloc&) {
    // The failure itself is still reported, only without its reason.
  }
}

void TFailureCause::NoteSystemError(const std::string& fileName, int error) noexcept {
  if (!innermost || !innermost->reason_.empty()) return;
  try {
    Note(fileName + ": " + SystemErrorText(error));
  } catch (const std::bad_alloc&) {
    // As in Note.
  }
}

std::string SystemErrorText(int error) {
  char buffer[256] = {};
  // The GNU strerror_r returns its text, which need not be the buffer.
  return strerror_r(error, buffer, sizeof buffer);
}
