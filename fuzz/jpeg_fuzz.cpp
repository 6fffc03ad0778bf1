// Fuzzes the JPEG decoder: a damaged file fails with an error text and never ends the
// process; whatever decodes keeps to the pixel budget and compresses again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string jpeg(reinterpret_cast<const char*>(data), size);
  TBitmap bitmap(1, 1);
  std::string error;
  if (!DecompressJpeg(jpeg, bitmap, error)) {
    if (error.empty() || bitmap.Width() != 1 || bitmap.Height() != 1) std::abort();
    return 0;
  }
  if (bitmap.Empty() || !WithinPixelBudget(bitmap.Width(), bitmap.Height())) std::abort();
  if (int64_t{bitmap.Width()} * bitmap.Height() > 1 << 18) return 0;
  std::string again;
  if (!CompressJpeg(bitmap, 75, again, error) || !DecompressJpeg(again, bitmap, error)) std::abort();
  return 0;
}
