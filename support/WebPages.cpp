// The web-page addresses and the routines that open them.
#include "support/WebPages.h"

#include <exception>

#include "support/MessageBoxes.h"
#include "support/ShellCalls.h"

namespace {

constexpr char kNoAddressText[] = "No web address is set for this page";
constexpr char kNotWebAddressText[] = "Only http and https addresses are opened";

// The addresses are built on the first call, and readers and SetWebAddresses share this one
// object, so a reference from WebAddresses shows later changes too.
TWebAddresses& Addresses() {
  static TWebAddresses addresses;
  return addresses;
}

void OpenWebPage(const std::string& address) {
  // Tested first because IsWebAddress is also false for an empty string, which would bring up the
  // wrong message.
  if (address.empty()) {
    ShowError(kNoAddressText);
  } else if (!IsWebAddress(address)) {
    ShowError(kNotWebAddressText);
  } else {
    ShellOpenWebAddress(address);
  }
}

// The home page's address with its fixed ending; empty while no address is set.
std::string HomepageAddress() {
  const std::string& base = WebAddresses().ProductHomepage;
  // A base of "x/" gives "x/gs.html". An empty base must stay empty, or "gs.html" would be
  // reported as a wrong address instead of a missing one.
  return base.empty() ? base : base + "gs" + ".html";
}

}  // namespace

const TWebAddresses& WebAddresses() { return Addresses(); }

void SetWebAddresses(const TWebAddresses& addresses) { Addresses() = addresses; }

void OpenProductHomepage() {
  try {
    OpenWebPage(HomepageAddress());
  } catch (const std::exception&) {
  }
}

void OpenMakerSite() { OpenWebPage(WebAddresses().MakerSite); }

void OpenFreeSoftwareSite() { OpenWebPage(WebAddresses().FreeSoftwareSite); }

void OpenSearchEngineSite() { OpenWebPage(WebAddresses().SearchEngineSite); }
