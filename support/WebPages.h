// The four web pages of the Help menu: their addresses, kept as settings, and the routines
// that open them in the browser.
#pragma once

#include <string>

struct TWebAddresses {
  // The product's home page without its ending: the page opened is this + "gs" + ".html".
  std::string ProductHomepage;
  std::string MakerSite;
  std::string FreeSoftwareSite = "https://www.gnu.org/philosophy/free-sw.html";
  std::string SearchEngineSite = "https://duckduckgo.com/";
};

// The addresses in use; the defaults until the main window sets those of its settings file.
const TWebAddresses& WebAddresses();
void SetWebAddresses(const TWebAddresses& addresses);

// Each opens its page in the browser. An address that is empty, or is not an http or https
// address, is not opened; an error box says so instead. An address that the desktop fails
// to open shows the error box with the cause.
void OpenProductHomepage();
void OpenMakerSite();
void OpenFreeSoftwareSite();
void OpenSearchEngineSite();
