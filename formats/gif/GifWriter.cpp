// The GIF writer.
#include "formats/gif/GifWriter.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "formats/BitmapEnhanced.h"
#include "formats/gif/GifLzwEncoder.h"
#include "formats/gif/GifQuantiser.h"
#include "formats/gif/GifTransparency.h"
#include "formats/gif/GifUtilities.h"
#include "platform/ErrorTexts.h"
#include "platform/Stream.h"

namespace {
// What the file says about the frames.
struct TGifFrameSettings {
  int frames = 1;
  int delay = 0;  // hundredths of a second
  int flags = 0;  // graphic control: disposal method and the transparent flag
  bool transparent = false;
};

TGifFrameSettings FrameSettingsOf(const TBitmap& bitmap, const tanimationinformation* animation) {
  TGifFrameSettings settings;
  settings.frames = GifFrameCount(animation, bitmap.Width());
  if (animation) {
    // A Delay of 100 becomes 10, and anything below 30 ends at the minimum of 2. The upper bound
    // stays within what PutWord accepts.
    settings.delay = std::clamp(animation->Delay / 10, 2, 32767);
    settings.transparent = animation->Transparent;
    // The 8 sets disposal method 2 (8 >> 2), which clears a frame's area before the next is drawn,
    // so the old frame does not show through transparent pixels. The lowest bit switches the
    // transparent index on.
    settings.flags = 8 | (settings.transparent ? 1 : 0);
  }
  return settings;
}

// Writes to the stream and remembers whether every byte went out.
class TGifOutput {
 public:
  explicit TGifOutput(TStream& stream) : stream_(stream) {}
  bool Put(const char* bytes, size_t size) {
    // A short write is remembered: ok_ stays false and later calls no longer reach the stream.
    ok_ = ok_ && stream_.Write(bytes, static_cast<int64_t>(size)) == static_cast<int64_t>(size);
    return ok_;
  }
  bool Put(const std::string& bytes) { return Put(bytes.data(), bytes.size()); }
  // Can fail in two ways: the value lies outside 0..65535, which leaves Ok() true, or the stream
  // took too little, which makes it false. Callers use Ok() to choose the error text.
  bool PutWord(int value) {
    std::string word;
    return WordToStr(value, 0, word) && Put(word);
  }
  bool Ok() const { return ok_; }

 private:
  TStream& stream_;
  bool ok_ = true;
};

// The palette comes by value, so swapping its channels leaves the caller's palette alone.
bool PutColourTable(TGifPalette palette, TGifOutput& out) {
  SwapGifPaletteRB(palette);
  static_assert(sizeof(palette.Colors) == 768);
  std::string table;
  BufferToStr(palette.Colors.data(), sizeof(palette.Colors), table);
  return out.Put(table);
}

// The palette indices of frame f (columns f*width .. f*width + width - 1), row by row.
std::string FrameIndices(const TGifRowSource& rows, const TGifQuantiser& quantiser, int f, int width, int height) {
  std::string indices(static_cast<size_t>(width) * static_cast<size_t>(height), '\0');
  auto* out = reinterpret_cast<uint8_t*>(indices.data());
  for (int y = 0; y < height; ++y, out += width)
    quantiser.MapPixels(rows(y) + 3 * static_cast<size_t>(f) * width, width, out);
  return indices;
}

// error arrives as "Unexpected error".
bool PutFrame(const TGifRowSource& rows, const TGifQuantiser& quantiser, const TGifFrameSettings& settings, int f,
              int width, int height, TGifOutput& out, std::string& error) {
  std::string control = "\x21\xF9\x04";
  control.push_back(static_cast<char>(settings.flags));
  // The literal holds the transparent index 0, the end of the control block, the image separator
  // 0x2C and a left and top of 0. The size is passed because the bytes contain zeros. The last
  // byte after the height means no local colour table and no interlacing.
  if (!out.Put(control) || !out.PutWord(settings.delay) || !out.Put("\0\0\x2C\0\0\0\0", 7) || !out.PutWord(width) ||
      !out.PutWord(height) || !out.Put("\0", 1)) {
    if (!out.Ok()) error = ErrorText::OutOfDiskSpace;
    return false;
  }
  return WriteLzw(
      FrameIndices(rows, quantiser, f, width, height),
      [&out](const char* bytes, size_t size) { return out.Put(bytes, size); }, error);
}
}  // namespace

// Works in two passes over the same row source: the quantiser first builds one palette from the
// full strip, then each frame is mapped to indices and compressed. The error text is set ahead of
// each stage, so that an early return or a caught exception reports the current one. Bytes already
// written stay in the stream on failure.
bool WriteGifToStream(const TBitmap& bitmap, const tanimationinformation* animation, TStream& stream,
                      std::string& error) {
  error = ErrorText::Unexpected;
  if (bitmap.Width() < 1 || bitmap.Height() < 1 || bitmap.PixelFormat() != TPixelFormat::pf24bit) return false;
  const TGifFrameSettings settings = FrameSettingsOf(bitmap, animation);
  const int width = std::max(bitmap.Width() / settings.frames, 1);
  const int height = bitmap.Height();
  error = ErrorText::OutOfMemory;
  try {
    std::optional<TGifTransparentRows> transparentRows;
    if (settings.transparent) transparentRows.emplace(bitmap, settings.frames);
    // Palette and indices must both come from these changed rows, or the key colour would not map
    // to the white entry.
    const TGifRowSource rows = [&](int y) { return transparentRows ? transparentRows->Row(y) : bitmap.ScanLine(y); };
    TGifQuantiser quantiser;
    TGifPalette palette;
    quantiser.Build(bitmap.Width(), height, rows, palette);
    // A side above 65535 is refused by PutWord and keeps this text, since the stream itself has
    // not failed.
    error = ErrorText::Unexpected;
    TGifOutput out(stream);
    // 0xB7 announces a global table of 256 colours, matching the 768 bytes of PutColourTable; the
    // two zeros are the background index and the aspect ratio. Strips of two or more frames also
    // get the looping extension, whose count of 0 means endless repetition.
    if (!out.Put("GIF89a", 6) || !out.PutWord(width) || !out.PutWord(height) || !out.Put("\xB7\0\0", 3) ||
        !PutColourTable(palette, out) ||
        (settings.frames >= 2 && !out.Put("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19))) {
      if (!out.Ok()) error = ErrorText::OutOfDiskSpace;
      return false;
    }
    for (int f = 0; f < settings.frames; ++f) {
      if (!PutFrame(rows, quantiser, settings, f, width, height, out, error)) return false;
    }
    error = ErrorText::OutOfDiskSpace;
    if (!out.Put("\x3B", 1)) return false;
  } catch (const std::exception&) {
    return false;
  }
  error.clear();
  return true;
}

bool SaveGifToString(TBitmap* bitmap, std::string& data, std::string& error) {
  error = ErrorText::Unexpected;
  data.clear();
  if (!IsValidBitmap24(bitmap)) return false;
  const auto* enhanced = dynamic_cast<const tbitmapenhanced*>(bitmap);
  TMemoryStream stream;
  if (!WriteGifToStream(*bitmap, enhanced ? &enhanced->Animation : nullptr, stream, error)) return false;
  // Reached only on success, so after a failure data stays empty instead of holding part of a
  // file.
  data.swap(stream.Bytes());
  return true;
}
