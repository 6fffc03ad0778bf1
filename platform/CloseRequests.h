// The window manager's close request for a window that a modal window blocks. Qt drops such a
// request before the window hears of it, so on X11 the request (a WM_PROTOCOLS client message
// naming WM_DELETE_WINDOW) is watched for here and handed to the window's owner. Elsewhere
// (Wayland, the offscreen platform) nothing is watched.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

// The X11 atoms of the close request; both 0 where the program does not run on X11.
struct TCloseAtoms {
  uint32_t Protocols = 0;
  uint32_t DeleteWindow = 0;
};

// The atoms of the application's X connection, or what a test set.
TCloseAtoms CloseAtoms();
// Replaces the atom lookup (tests); an empty function restores the X connection's.
void SetCloseAtomLookup(std::function<TCloseAtoms()> lookup);

// While it lives, calls onBlockedClose for each close request addressed to the top-level
// window that comes while a modal window blocks it. Every event goes on through Qt, which
// handles the requests of windows that are not blocked as always.
class TBlockedCloseRequests {
 public:
  TBlockedCloseRequests(const QWidget& window, std::function<void()> onBlockedClose);
  ~TBlockedCloseRequests();
  TBlockedCloseRequests(const TBlockedCloseRequests&) = delete;
  TBlockedCloseRequests& operator=(const TBlockedCloseRequests&) = delete;

 private:
  class TFilter;
  std::unique_ptr<TFilter> filter_;
};
