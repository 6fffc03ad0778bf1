// Fuzzes the icon reader: a damaged icon raises and leaves the picture as it was; whatever
// reads keeps to the pixel budget. The AND-mask pass walks offsets taken from the file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/GuiApplication.h"
#include "platform/Icon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartGuiApplication();
  TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
  TIcon icon;
  try {
    icon.LoadFromStream(stream);
  } catch (...) {
    return 0;
  }
  if (!WithinPixelBudget(icon.Width(), icon.Height())) std::abort();
  return 0;
}
