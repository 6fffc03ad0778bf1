// The questions asked inside commands: the message dialog with the warning icon, the
// translated caption "Warning" and the buttons the command offers.
#pragma once

#include <string>

#include "platform/Dialogs.h"

// The button pressed; mrNone when the question was closed without one. The text is shown as
// given (already translated). May raise, as the dialogs do.
TModalResult AskQuestion(const std::string& text, TMsgButtons buttons);
