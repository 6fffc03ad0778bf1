// The warning-icon question of the commands.
#include "shell/Question.h"

#include "support/Language.h"

// Fills a message request with the translated warning caption, shows it and hands the dialog's
// result straight back.
TModalResult AskQuestion(const std::string& text, TMsgButtons buttons) {
  TMessageRequest question;
  question.Caption = Translate("Warning");
  question.Text = text;
  question.Icon = TMsgIcon::miWarning;
  question.Buttons = buttons;
  return Dialogs().MessageBox(question);
}
