// Fuzzes the portable bitmap, graymap and pixmap reader: it must fail only with one of its
// own error texts, and whatever it reads must write as a raw pixmap and read back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/GeneralError.h"
#include "formats/PortablePixelmap.h"
#include "fuzz/SamePixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream input(std::string(reinterpret_cast<const char*>(data), size));
  TPortablePixelmap picture;
  try {
    picture.LoadFromStream(input);
  } catch (const EGeneralError& e) {
    const std::string error = e.what();
    if (error != "Unknown format" && error != "Index out of range" && error != "Out of memory") std::abort();
    return 0;
  }
  if (picture.FileKind() < 1 || picture.FileKind() > 6 || picture.Empty()) std::abort();
  if (int64_t{picture.Width()} * picture.Height() > 1 << 20) return 0;
  picture.SetFileKind(TPixmapKind::pkRawPixmap);
  TMemoryStream output;
  picture.SaveToStream(output);
  output.Seek(0);
  TPortablePixelmap back;
  back.LoadFromStream(output);
  if (!SamePixels(picture.Bitmap(), back.Bitmap())) std::abort();
  return 0;
}
