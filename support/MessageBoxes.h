// The error and warning boxes through which messages reach the user, the colour dialog,
// safe release of objects, a one-pixel 24-bit bitmap, and the program-wide application data.
// Every helper catches its own exceptions.
#pragma once

#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Types.h"

// Error icon, OK, over the application's window; both caption "Error" and message are translated.
void ShowError(const std::string& message);
// The same box with the cause (a file's name, the system's reason) on a line under the
// translated message, shown as given; the cause also goes to the standard error stream.
void ShowError(const std::string& message, const std::string& cause);
// Warning icon, Yes and No, no owner window; the caption "Warning" is translated, the text is
// shown as the caller gives it (already translated). True only when the user answered Yes.
bool AskWarning(const std::string& text);

// The colour dialog opened on colour; on confirmation colour takes the choice and the result
// is true. Cancelled or failed: false, colour unchanged.
bool PickColor(TColor& colour);

// A new 1 x 1 bitmap of 24 bits per pixel; nullptr when it cannot be made.
std::unique_ptr<TBitmap> CreateBitmap24();

// Frees the object when there is one and empties the pointer; never raises.
template <class T>
void ReleaseObject(std::unique_ptr<T>& object) noexcept {
  try {
    object.reset();
  } catch (...) {
  }
}

// The program-wide application data.
class TApp : public TObject {
 public:
  TApp();
  // The program's own file.
  std::string ProgramPath;
  // The window that owns the warning box; none is ever set, so that box stands alone.
  void* OwnerWindow = nullptr;
};

// The one TApp, created on first use; nullptr when it cannot be created.
TApp* App();
