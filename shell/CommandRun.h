// One run of a controller command: its parameter, whether the user started it, the error
// text it reports, and whether it set the busy state (which only it may then clear).
#pragma once

#include <string>

#include "shell/GSGUI.h"

struct TGSGUI::TCommandRun {
  const std::string& Param;
  bool Interactive;
  std::string& ErrorText;
  bool SetBusy = false;
};
