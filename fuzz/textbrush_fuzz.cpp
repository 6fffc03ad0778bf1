// Fuzzes the TextBrush record reader: a damaged record fails with its status and leaves the
// brush exactly as it was; a record that loads saves back to a record that loads the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/TextBrush.h"
#include "fuzz/GuiApplication.h"

namespace {
void Check(bool condition) {
  if (!condition) std::abort();
}

void LoadOnce(std::string_view bytes, bool throughBuffer) {
  TTextBrush brush;
  brush.SetAutoRender(false);
  const std::string before = brush.SaveToString();
  const bool loaded = throughBuffer ? brush.LoadFromBuffer(bytes) : brush.LoadFromString(bytes);
  if (!loaded) {
    Check(brush.Status() >= TTextBrush::tbUnknownFormat && brush.Status() <= TTextBrush::tbFontFailed);
    Check(!brush.Dirty());
    Check(brush.SaveToString() == before);
    return;
  }
  std::string record;
  Check(brush.SaveToBuffer(record));
  TTextBrush copy;
  copy.SetAutoRender(false);
  Check(copy.LoadFromBuffer(record));
  std::string again;
  Check(copy.SaveToBuffer(again));
  Check(again == record);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartGuiApplication();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LoadOnce(bytes, false);
  LoadOnce(bytes, true);
  return 0;
}
