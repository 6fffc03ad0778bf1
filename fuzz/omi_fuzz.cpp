// Fuzzes the OMI reader: a damaged file fails with its own error texts and leaves the white
// 300 x 300 picture; whatever reads keeps to the pixel budget, and a small picture saves
// and reads back at the same size (the same pixels when the BMP payload wins).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/GeneralError.h"
#include "formats/OptimisedImage.h"
#include "fuzz/SamePixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream input(std::string(reinterpret_cast<const char*>(data), size));
  TOptimisedImage picture;
  try {
    picture.LoadFromStream(input);
  } catch (const EGeneralError& e) {
    const std::string error = e.what();
    if (error != "Unknown format" && error != "Out of memory") std::abort();
    if (picture.Width() != 300 || picture.Height() != 300 || !picture.PayloadType().empty()) std::abort();
    return 0;
  }
  if (picture.PayloadType() != "JPG" && picture.PayloadType() != "BMP") std::abort();
  if (!WithinPixelBudget(picture.Width(), picture.Height())) std::abort();
  if (picture.Empty() || int64_t{picture.Width()} * picture.Height() > 1 << 14) return 0;
  TMemoryStream output;
  picture.SaveToStream(output);
  output.Seek(0);
  TOptimisedImage back;
  back.LoadFromStream(output);
  if (back.Width() != picture.Width() || back.Height() != picture.Height()) std::abort();
  if (back.PayloadType() == "BMP" && !SamePixels(back.Bitmap(), picture.Bitmap())) std::abort();
  return 0;
}
