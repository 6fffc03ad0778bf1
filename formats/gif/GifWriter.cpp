// The GIF writer.
#include "formats/gif/GifWriter.h"

#include <algorithm>

#include "formats/BitmapEnhanced.h"
#include "formats/gif/GifLzwEncoder.h"
#include "formats/gif/GifQuantiser.h"
#include "formats/gif/GifTransparency.h"
#include "formats/gif/GifUtilities.h"
#include "platform/ErrorTexts.h"

namespace {
// What the file says about the frames.
struct TGifFrameSettings {
  int frames = 1;
  int delay = 0;  // hundredths of a second
  int flags = 0;  // graphic control: disposal method and the transparent flag
  bool transparent = false;
};

TGifFrameSettings FrameSettingsOf(const TBitmap& bitmap) {
  TGifFrameSettings settings;
  settings.frames = GifFrameCount(bitmap);
  if (const auto* enhanced = dynamic_cast<const tbitmapenhanced*>(&bitmap)) {
    const tanimationinformation& animation = enhanced->Animation;
    // Delay 100 gives 10, while 15 gives 1 and is raised to 2; the upper bound keeps the value
    // within what AppendWord accepts.
    settings.delay = std::clamp(animation.Delay / 10, 2, 32767);
    settings.transparent = animation.Transparent;
    // 8 is disposal method 2 in its bit position: the frame's area is cleared before the next
    // frame, so the previous one does not show through transparent pixels. Bit 0 switches the
    // transparent index on.
    settings.flags = 8 | (settings.transparent ? 1 : 0);
  }
  return settings;
}

bool AppendWord(int value, std::string& out) {
  std::string word;
  // A value outside 0..65535 fails before out is touched, so a frame with a side too large for the
  // format makes the whole save fail.
  if (!WordToStr(value, 0, word)) return false;
  out += word;
  return true;
}

void AppendColourTable(TGifPalette palette, std::string& out) {
  SwapGifPaletteRB(palette);
  static_assert(sizeof(palette.Colors) == 768);
  std::string table;
  BufferToStr(palette.Colors.data(), sizeof(palette.Colors), table);
  out += table;
}

// The palette indices of frame f (columns f*width .. f*width + width - 1), row by row.
std::string FrameIndices(const TBitmap& bitmap, const TGifQuantiser& quantiser, int f, int width, int height) {
  std::string indices(static_cast<size_t>(width) * static_cast<size_t>(height), '\0');
  auto* out = reinterpret_cast<uint8_t*>(indices.data());
  for (int y = 0; y < height; ++y, out += width)
    quantiser.MapPixels(bitmap.ScanLine(y) + 3 * static_cast<size_t>(f) * width, width, out);
  return indices;
}

bool AppendFrame(const TBitmap& bitmap, const TGifQuantiser& quantiser, const TGifFrameSettings& settings, int f,
                 int width, int height, std::string& out, std::string& error) {
  out += "\x21\xF9\x04";
  out.push_back(static_cast<char>(settings.flags));
  if (!AppendWord(settings.delay, out)) return false;
  // The length is explicit because the literal holds zero bytes. The first is the transparent
  // index, entry 0; the second ends the control block; 2C opens the image descriptor, whose left
  // and top are 0.
  out.append("\0\0\x2C\0\0\0\0", 7);
  if (!AppendWord(width, out) || !AppendWord(height, out)) return false;
  out.push_back('\0');
  std::string data = FrameIndices(bitmap, quantiser, f, width, height);
  if (!CompressLzw(data, error)) return false;
  out += data;
  return true;
}
}  // namespace

bool SaveGifToString(TBitmap* bitmap, std::string& data, std::string& error) {
  error = ErrorText::Unexpected;
  data.clear();
  if (!IsValidBitmap24(bitmap)) return false;
  const TGifFrameSettings settings = FrameSettingsOf(*bitmap);
  const int width = std::max(bitmap->Width() / settings.frames, 1);
  const int height = bitmap->Height();
  // This has to precede Build, so that the palette is made from the recoloured pixels.
  if (settings.transparent && !PrepareGifTransparency(bitmap, error)) return false;
  error = ErrorText::OutOfMemory;
  try {
    TGifQuantiser quantiser;
    TGifPalette palette;
    quantiser.Build(*bitmap, palette);
    error = ErrorText::Unexpected;
    std::string out = "GIF89a";
    if (!AppendWord(width, out) || !AppendWord(height, out)) return false;
    // B7 announces a global table: its low three bits are 7, and 2^(7+1) = 256 colours match the
    // 768 bytes of AppendColourTable.
    out.append("\xB7\0\0", 3);
    AppendColourTable(palette, out);
    // The loop extension is 3 + 11 + 5 = 19 bytes, counted because of its zeros; loop count 0
    // means repeat without end.
    if (settings.frames >= 2) out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19);
    for (int f = 0; f < settings.frames; ++f) {
      if (!AppendFrame(*bitmap, quantiser, settings, f, width, height, out, error)) return false;
    }
    out.push_back('\x3B');
    // The file is built in out and handed over only when complete, so data stays empty after a
    // failure.
    data.swap(out);
  } catch (...) {
    return false;
  }
  error.clear();
  return true;
}
