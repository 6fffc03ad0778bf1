// One scripted stand-in for every desktop seam (message boxes and the colour dialog, file
// dialogs, shell, screen, clipboard, message pump, timers), installed for the object's
// lifetime; the real ones are back once it is gone. A test fills the public queues and
// reads what was asked.
#pragma once

#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/MessagePump.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/TimerSource.h"

class TScriptedDesktop {
 public:
  TScriptedDesktop();
  ~TScriptedDesktop();
  TScriptedDesktop(const TScriptedDesktop&) = delete;
  TScriptedDesktop& operator=(const TScriptedDesktop&) = delete;

  TScriptedDialogs Dialogs;
  TScriptedFileDialogs FileDialogs;
  TScriptedShell Shell;
  TScriptedScreen Screen;
  TMemoryClipboard Clipboard;
  TScriptedMessagePump MessagePump;
  TManualTimerSource Timers;
};
