// Installs and removes the scripted desktop seams.
#include "common/ScriptedDesktop.h"

// Points each global desktop seam at this object's own member; the destructor resets them with
// null, so no seam keeps an address into a dead object.
TScriptedDesktop::TScriptedDesktop() {
  SetDialogs(&Dialogs);
  SetFileDialogs(&FileDialogs);
  SetShell(&Shell);
  SetScreen(&Screen);
  SetClipboard(&Clipboard);
  SetMessagePump(&MessagePump);
  SetTimerSource(&Timers);
}

TScriptedDesktop::~TScriptedDesktop() {
  SetDialogs(nullptr);
  SetFileDialogs(nullptr);
  SetShell(nullptr);
  SetScreen(nullptr);
  SetClipboard(nullptr);
  SetMessagePump(nullptr);
  SetTimerSource(nullptr);
}
