// Fuzzes the Text Picture reader: it fails only with its own error texts, and whatever it
// reads saves with its required colour code in every layout and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/GeneralError.h"
#include "formats/TextPicture.h"
#include "fuzz/SamePixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream input(std::string(reinterpret_cast<const char*>(data), size));
  TTextPicture picture;
  try {
    picture.LoadFromStream(input);
  } catch (const EGeneralError& e) {
    const std::string error = e.what();
    if (error != "Unknown format" && error != "Out of memory") std::abort();
    return 0;
  }
  if (picture.Empty() || !WithinPixelBudget(picture.Width(), picture.Height())) std::abort();
  if (int64_t{picture.Width()} * picture.Height() > 1 << 18) return 0;
  picture.SetColorCode(picture.RequiredColorCode());
  for (int layout = 0; layout <= 2; ++layout) {
    picture.SetLayout(layout);
    TMemoryStream output;
    picture.SaveToStream(output);
    TTextPicture back;
    if (!back.LoadFromString(output.Bytes()) || !SamePixels(picture.Bitmap(), back.Bitmap())) std::abort();
  }
  return 0;
}
