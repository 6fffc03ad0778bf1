// Fuzzes the GIF reader: it must fail only with one of its own error texts, read a stream as it
// reads the same bytes in a string, and whatever it reads must write as a GIF that reads back
// as the writer's palette pass leaves the picture.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/GeneralError.h"
#include "formats/gif/GifPalette.h"
#include "formats/gif/GifPicture.h"
#include "formats/gif/GifQuantiser.h"
#include "formats/gif/GifReader.h"
#include "formats/gif/GifUtilities.h"
#include "formats/gif/GifWriter.h"
#include "fuzz/SamePixels.h"
#include "platform/Stream.h"

namespace {
// Large screens are left out: they cost time and memory without reaching other code.
bool ScreenTooLargeToFuzz(const std::string& data) {
  if (data.size() < 10) return false;
  const auto byte = [&](size_t i) { return static_cast<int64_t>(static_cast<unsigned char>(data[i])); };
  return (byte(6) | byte(7) << 8) * (byte(8) | byte(9) << 8) > (int64_t{1} << 22);
}

// The picture class, reading the bytes from a stream, fails where the string read failed and
// otherwise gives its picture.
bool StreamReadsTheSame(const std::string& file, const TBitmap* picture) {
  TMemoryStream stream(file);
  TGifPicture gif;
  try {
    gif.LoadFromStream(stream);
  } catch (const EGeneralError&) {
    return picture == nullptr;
  }
  return picture != nullptr && SamePixels(*picture, gif.Bitmap());
}

bool KnownError(const std::string& error) {
  return error == "Unexpected error" || error == "Unknown format" || error == "Data corrupt" ||
         error == "Out of memory";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  if (ScreenTooLargeToFuzz(file)) return 0;
  TBitmap picture;
  std::string error;
  if (!LoadGifFromString(&picture, file, error)) {
    if (!KnownError(error) || !StreamReadsTheSame(file, nullptr)) std::abort();
    return 0;
  }
  if (!StreamReadsTheSame(file, &picture)) std::abort();
  if (picture.Width() == 0) return 0;
  TBitmap expected;
  TGifPalette palette;
  if (!AssignBitmap24(&expected, &picture) || !BuildGifPalette(&expected, palette, error)) std::abort();
  std::string gif;
  if (!SaveGifToString(&picture, gif, error)) std::abort();
  TBitmap back;
  if (!LoadGifFromString(&back, gif, error) || !SamePixels(expected, back)) std::abort();
  return 0;
}
