// Fuzzes the X Bitmap reader: it must fail only with one of its own error texts, read only
// black and white, and whatever it reads must write and read back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/GeneralError.h"
#include "formats/XBitmap.h"
#include "fuzz/SamePixels.h"

namespace {
bool BlackAndWhite(const TBitmap& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int i = 0; i < 3 * bitmap.Width(); ++i) {
      if (row[i] != 0 && row[i] != 255) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream input(std::string(reinterpret_cast<const char*>(data), size));
  TXBitmap picture;
  try {
    picture.LoadFromStream(input);
  } catch (const EGeneralError& e) {
    const std::string error = e.what();
    if (error != "Unknown format" && error != "Index out of range" && error != "Out of memory" &&
        error != "Data corrupt") {
      std::abort();
    }
    return 0;
  }
  if (picture.Empty()) std::abort();
  if (int64_t{picture.Width()} * picture.Height() > 1 << 20) return 0;
  if (!BlackAndWhite(picture.Bitmap())) std::abort();
  TMemoryStream output;
  picture.SaveToStream(output);
  output.Seek(0);
  TXBitmap back;
  back.LoadFromStream(output);
  if (!SamePixels(picture.Bitmap(), back.Bitmap())) std::abort();
  return 0;
}
