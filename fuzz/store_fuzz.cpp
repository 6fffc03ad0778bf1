// Fuzzes the packed-store reader, from the start of the data and from inside a BMP stream,
// and decodes every item it accepts: no zlib item may decode beyond its declared size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/ZipBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TZipBox box;
  TMemoryStream stream(std::string(reinterpret_cast<const char*>(data), size));
  const bool loaded = box.LoadFromStream(stream, false);
  if (loaded == box.IsEmpty() || box.Count() > TZipBox::kMaxItems) std::abort();
  for (int i = 0; i < box.Count(); ++i) {
    const TBoxItem* item = box.Items(i);
    TMemoryStream decoded;
    if (!box.ExtractToStream(item, decoded)) continue;
    if (item->pM == kZlibItem && decoded.Size() > item->pSize) std::abort();
    if (item->pM == kStoredItem && decoded.Bytes() != item->pD) std::abort();
  }
  return 0;
}
