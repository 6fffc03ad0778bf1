// The screen as the colour picker and the toolbar's hover poll see it: the pointer's position
// on the desktop and the colour of a pixel there.
#pragma once

#include <map>
#include <utility>

#include "platform/Types.h"

class TScreen {
 public:
  virtual ~TScreen() = default;
  // The pointer's position in desktop coordinates; false where the desktop does not tell
  // (Wayland, the offscreen platform). Never raises.
  virtual bool CursorPos(TPoint& position) = 0;
  // The colour of the screen pixel at a desktop position. Where the desktop allows no screen
  // reading, only the program's own windows are read; false elsewhere, colour unchanged.
  virtual bool PixelAt(TPoint position, TColor& colour) = 0;
};

// The screen in use: the desktop's unless a test set another. SetScreen(nullptr) restores it.
TScreen& Screen();
void SetScreen(TScreen* screen);

// A screen of fixed answers for tests.
class TScriptedScreen : public TScreen {
 public:
  bool CursorPos(TPoint& position) override;
  bool PixelAt(TPoint position, TColor& colour) override;

  bool HasCursor = true;
  TPoint Cursor;
  std::map<std::pair<int, int>, TColor> Pixels;  // (x, y) -> colour; other positions fail
};
