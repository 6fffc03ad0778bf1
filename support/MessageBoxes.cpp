// The message boxes, the colour question, the one-pixel bitmap and TApp.
#include "support/MessageBoxes.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "platform/AddressPasswords.h"
#include "platform/Dialogs.h"
#include "platform/ServiceInstance.h"
#include "support/Language.h"

// Builds the requests for the error box, the warning question and the colour dialog, and turns
// exceptions into plain results: silence, false or nullptr. The short ShowError hands an empty
// cause to the long one, which builds the box. AskWarning asks App for the owner window, and copes
// with getting no TApp at all.
void ShowError(const std::string& message) { ShowError(message, {}); }

void ShowError(const std::string& message, const std::string& cause) {
  try {
    TMessageRequest request;
    request.Caption = Translate("Error");
    request.Text = Translate(message);
    if (!cause.empty()) {
      // The cause passes through WithoutPasswords once, and both the error stream and the box use
      // that result.
      const std::string shown = WithoutPasswords(cause);
      std::fprintf(stderr, "%s: %s\n", message.c_str(), shown.c_str());
      request.Text += "\n" + shown;
    }
    request.Icon = TMsgIcon::miError;
    request.Buttons = mbOK;
    request.Owner = TBoxOwner::boApplication;
    Dialogs().MessageBox(request);
  } catch (...) {
  }
}

bool AskWarning(const std::string& text) {
  try {
    TMessageRequest request;
    request.Caption = Translate("Warning");
    request.Text = text;
    request.Icon = TMsgIcon::miWarning;
    request.Buttons = mbYesNo;
    const TApp* app = App();
    request.Owner = app && app->OwnerWindow ? TBoxOwner::boApplication : TBoxOwner::boNone;
    return Dialogs().MessageBox(request) == TModalResult::mrYes;
  } catch (const std::exception&) {
    return false;
  }
}

bool PickColor(TColor& colour) {
  try {
    // The dialog works on a copy, so cancelling or an exception leaves the caller's colour alone.
    TColor choice = colour;
    if (!Dialogs().PickColor(choice)) return false;
    colour = choice;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::unique_ptr<TBitmap> CreateBitmap24() {
  try {
    auto bitmap = std::make_unique<TBitmap>(1, 1);
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    return bitmap;
  } catch (const std::exception&) {
    return nullptr;
  }
}

TApp::TApp() {
  std::error_code error;
  // On Linux this link names the running executable; if it cannot be read, ProgramPath stays
  // empty.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) ProgramPath = self.string();
}

TApp* App() { return ServiceInstance<TApp>(); }
