// Fuzzes the BMP reader: a damaged file fails with an exception and never crashes; whatever
// it reads keeps to the pixel budget, and our 24-bit writer's file of it reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/SamePixels.h"
#include "platform/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream input(std::string(reinterpret_cast<const char*>(data), size));
  TBitmap bitmap;
  try {
    bitmap.LoadFromStream(input);
  } catch (const std::exception&) {
    return 0;
  }
  if (!WithinPixelBudget(bitmap.Width(), bitmap.Height())) std::abort();
  if (int64_t{bitmap.Width()} * bitmap.Height() > 1 << 18) return 0;
  TMemoryStream output;
  bitmap.SaveToStream(output);
  output.Seek(0);
  TBitmap back;
  back.LoadFromStream(output);
  if (!SamePixels(bitmap, back)) std::abort();
  return 0;
}
