// One run of a controller command: its parameter, whether the user started it, the error
// it reports (its text and cause), and whether it set the busy state (which only it may then clear). And the
// enabled states of all commands as a refresh works them out once.
#pragma once

#include <array>
#include <string>

#include "platform/ErrorTexts.h"
#include "shell/GSGUI.h"

struct TGSGUI::TCommandRun {
  const std::string& Param;
  bool Interactive;
  TErrorText& Error;
  bool SetBusy = false;
};

struct TGSGUI::TCommandStates {
  // By rule.
  std::array<bool, kEnabledRules> Holds{};

  // The answers of the queries -id and id + 100 for a command id >= 0, as the dispatcher
  // gives them.
  bool Enabled(int id) const {
    return id == 0 || (id > 0 && id <= kLastCommand && Holds[static_cast<int>(CommandRow(id).Enabled)]);
  }
  static bool Visible(int id) { return id >= 0 && id <= kLastCommand; }
};
