// The mouse cursor shapes that the program's controls show, and their Qt equivalents.
#pragma once

#include <QtCore/qnamespace.h>

enum class TCursor { crDefault, crCross, crHourGlass, crSizeNS, crSizeWE, crSizeNWSE, crHandPoint };

Qt::CursorShape ToQtCursor(TCursor cursor);

// Shows the hourglass over the whole program while it lives, then the cursor shown before.
// Does nothing in a process without a GUI application.
class TBusyCursor {
 public:
  TBusyCursor();
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  bool shown_ = false;
};
