// The GIF reader.
#include "formats/gif/GifReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>

#include "formats/BitmapEnhanced.h"
#include "formats/gif/GifImageData.h"
#include "formats/gif/GifPalette.h"
#include "formats/gif/GifSource.h"
#include "formats/gif/GifUtilities.h"
#include "platform/ErrorTexts.h"
#include "platform/PixelBudget.h"

namespace {
constexpr int kWidestScreen = 21000;
constexpr int64_t kSignatureSize = 6;
constexpr int64_t kScreenDescriptorEnd = 13;
constexpr size_t kImageDescriptorSize = 10;

// What the blocks before the first image said, and what the image used.
struct TGifReadState {
  int screenWidth = 1;
  int screenHeight = 1;
  TGifPalette global;
  int transparent = -1;  // the transparent index, -1 for none
  int controlIndex = 0;  // the index byte of the last graphic control extension
  int64_t delay = 0;     // hundredths of a second
  int images = 0;
};

struct TImageDescriptor {
  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
  int flags = 0;
};

// Up to count bytes from position on, as many as there are.
std::string BytesAt(TGifSource& source, int64_t position, size_t count) {
  const std::span<const uint8_t> bytes = source.Bytes(position, count);
  return {reinterpret_cast<const char*>(bytes.data()), std::min(count, bytes.size())};
}

bool SameLetters(const std::string& data, size_t position, const char* expected) {
  for (size_t i = 0; expected[i]; ++i) {
    const char c = data[position + i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != expected[i]) return false;
  }
  return true;
}

// A colour table of 2 shl (flags and 7) entries at position, swapped to blue, green, red.
bool ReadColourTable(TGifSource& source, int64_t& position, int flags, TGifPalette& palette) {
  const int count = 2 << (flags & 7);
  const size_t bytes = static_cast<size_t>(count) * 3;
  const std::string table = BytesAt(source, position, bytes);
  if (table.size() < bytes) return false;
  palette = TGifPalette{};
  StrToBuffer(palette.Colors.data(), static_cast<int64_t>(bytes), table);
  palette.Count = count;
  SwapGifPaletteRB(palette);
  position += static_cast<int64_t>(bytes);
  return true;
}

// Walks the sub-blocks of an extension up to its zero-length block, keeping only the first
// four bytes of their data, and applies a graphic control extension.
void ReadExtension(TGifSource& source, int64_t& position, TGifReadState& state) {
  const int label = source.At(position);
  if (label >= 0) ++position;
  uint8_t head[4] = {};
  size_t joined = 0;
  for (int length; (length = source.At(position)) >= 0;) {
    ++position;
    if (length == 0) break;
    const int64_t present = std::min<int64_t>(length, source.Size() - position);
    if (joined < 4) {
      const std::string first = BytesAt(source, position, std::min<size_t>(4 - joined, present));
      std::copy(first.begin(), first.end(), head + joined);
    }
    joined += static_cast<size_t>(present);
    position += present;
  }
  if (label != 0xF9 || joined < 4) return;
  state.controlIndex = head[3];
  state.transparent = (head[0] & 1) ? state.controlIndex : -1;
  state.delay += std::max(0, static_cast<int>(static_cast<int16_t>(head[1] | (head[2] << 8))));
}

TImageDescriptor ReadImageDescriptor(TGifSource& source, int64_t& position, const TGifReadState& state) {
  std::string bytes = BytesAt(source, position, kImageDescriptorSize);
  position = std::min(position + static_cast<int64_t>(kImageDescriptorSize), source.Size());
  bytes.resize(kImageDescriptorSize, '\0');
  TImageDescriptor image;
  image.left = std::clamp(StrToWord(bytes.substr(1), 0), 0, state.screenWidth);
  image.top = std::clamp(StrToWord(bytes.substr(3), 0), 0, state.screenHeight);
  image.width = std::max(StrToWord(bytes.substr(5), 0), 1);
  image.height = std::max(StrToWord(bytes.substr(7), 0), 1);
  image.flags = static_cast<unsigned char>(bytes[9]);
  return image;
}

// The 24-bit pixel of every index: the table entry, made opaque when a transparent index is
// in use (which itself gives white); indices beyond the table give black.
// A pixel as four bytes whose first three are its blue, green and red, so that one store
// writes it into a scan line.
using TPackedPixel = uint32_t;
using TPixelColours = std::array<TPackedPixel, 256>;

TPackedPixel Packed(const TColorTriple& t) {
  const uint8_t bytes[4] = {t.Blue, t.Green, t.Red, 0};
  TPackedPixel pixel;
  std::memcpy(&pixel, bytes, 4);
  return pixel;
}

TPixelColours PixelColours(const TGifPalette& table, int transparent) {
  TPixelColours colours;
  colours.fill(Packed(TColorTriple{}));
  for (int i = 0; i < std::min(table.Count, 256); ++i) {
    const auto& entry = table.Colors[i];
    const TColorTriple exact{entry[0], entry[1], entry[2]};
    colours[i] = Packed(transparent >= 0 ? ColorToOpaqueTriple(exact) : exact);
  }
  if (transparent >= 0 && transparent < 256) colours[transparent] = Packed(TColorTriple{0xFF, 0xFF, 0xFF});
  return colours;
}

bool UsesIndex(const TGifImageIndices& indices, int index) {
  for (int y = 0; y < indices.Height(); ++y) {
    if (std::memchr(indices.Row(y), index, static_cast<size_t>(indices.Reached(y)))) return true;
  }
  return false;
}

void FillPixels(uint8_t* row, int from, int to, const TColorTriple& colour) {
  for (int x = from; x < to; ++x) std::memcpy(row + 3 * x, &colour, 3);
}

// Pixels from..to-1 of a row from their indices; four bytes are stored at a time where the
// next pixel's first byte is still to come.
void DrawIndices(uint8_t* row, const uint8_t* index, int from, int to, const TPixelColours& colours) {
  if (from >= to) return;
  for (int x = from; x < to - 1; ++x) std::memcpy(row + 3 * x, &colours[index[x]], 4);
  std::memcpy(row + 3 * (to - 1), &colours[index[to - 1]], 3);
}

// Draws the image at its place on the screen, clipped to it, over the fill colour; places
// the data did not reach are white.
void DrawImage(TBitmap& bitmap, const TImageDescriptor& image, const TGifImageIndices& indices,
               const TPixelColours& colours, const TColorTriple& fill) {
  const TColorTriple white{0xFF, 0xFF, 0xFF};
  const int right = std::min(image.left + image.width, bitmap.Width());
  const int bottom = std::min(image.top + image.height, bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    if (y < image.top || y >= bottom) {
      FillPixels(row, 0, bitmap.Width(), fill);
      continue;
    }
    FillPixels(row, 0, image.left, fill);
    const uint8_t* index = indices.Row(y - image.top) - image.left;
    const int reachedEnd = std::min(right, image.left + indices.Reached(y - image.top));
    DrawIndices(row, index, image.left, reachedEnd, colours);
    FillPixels(row, std::max(reachedEnd, image.left), right, white);
    FillPixels(row, right, bitmap.Width(), fill);
  }
}

// Reads the image whose descriptor starts at position and draws it onto the bitmap.
bool ReadImage(TBitmap& bitmap, TGifSource& source, int64_t& position, TGifReadState& state, std::string& error) {
  const TImageDescriptor image = ReadImageDescriptor(source, position, state);
  TGifPalette local;
  const bool hasLocal = (image.flags & 0x80) != 0;
  if (hasLocal && !ReadColourTable(source, position, image.flags, local)) return false;
  const TGifPalette& table = hasLocal ? local : state.global;
  if (position >= source.Size()) return false;
  if (state.screenWidth > kWidestScreen) return false;
  error = ErrorText::OutOfMemory;
  if (!WithinPixelBudget(state.screenWidth, state.screenHeight) || !WithinPixelBudget(image.width, image.height))
    return false;
  TGifImageIndices indices;
  indices.Decode(source, position, image.width, image.height, (image.flags & 0x40) != 0);
  if (state.transparent >= 0 && !UsesIndex(indices, state.transparent)) state.transparent = -1;
  if (!SetBitmapSize24(&bitmap, state.screenWidth, state.screenHeight)) return false;
  error = ErrorText::DataCorrupt;
  const auto& control = table.Colors[state.controlIndex];
  const TColorTriple fill = state.transparent >= 0
                                ? TColorTriple{0xFF, 0xFF, 0xFF}
                                : ColorToOpaqueTriple(TColorTriple{control[0], control[1], control[2]});
  DrawImage(bitmap, image, indices, PixelColours(table, state.transparent), fill);
  if (state.transparent >= 0) std::memset(bitmap.ScanLine(0), 0xFF, 3);
  ++state.images;
  return true;
}

// The blocks after the header, up to the trailer, an unknown byte or the end of the first image.
bool ReadBlocks(TBitmap& bitmap, TGifSource& source, int64_t position, TGifReadState& state, std::string& error) {
  for (int block; state.images == 0 && (block = source.At(position)) >= 0;) {
    if (block == 0x2C) {
      if (!ReadImage(bitmap, source, position, state, error)) return false;
    } else if (block == 0x21) {
      ++position;
      ReadExtension(source, position, state);
    } else if (block == 0x00) {
      position = source.SkipZeros(position);
    } else {
      break;
    }
  }
  return true;
}

// The signature and version in the first six bytes, without regard to case.
bool CheckSignature(const std::string& head, std::string& error) {
  error = ErrorText::Unexpected;
  if (head.size() < kSignatureSize) return false;
  error = ErrorText::UnknownFormat;
  if (!SameLetters(head, 0, "gif")) return false;
  error = ErrorText::DataCorrupt;
  return SameLetters(head, 3, "87a") || SameLetters(head, 3, "89a");
}

void FillAnimationRecord(TBitmap& bitmap, const TGifReadState& state) {
  auto* enhanced = dynamic_cast<tbitmapenhanced*>(&bitmap);
  if (!enhanced) return;
  tanimationinformation& animation = enhanced->Animation;
  const int64_t delay = state.delay > 0 ? state.delay * 10 : 100;
  animation.Delay = static_cast<int32_t>(std::clamp<int64_t>(delay, 20, INT32_MAX));
  animation.FrameCount = state.images;
  animation.FrameWidth = state.screenWidth;
  animation.FrameHeight = state.screenHeight;
  animation.Transparent = state.images > 0 && state.transparent >= 0;
}
}  // namespace

TColorTriple ColorToOpaqueTriple(const TColorTriple& colour) {
  if (colour.Blue == 0xFF && colour.Green == 0xFF && colour.Red == 0xFF) return TColorTriple{0xFE, 0xFE, 0xFE};
  return colour;
}

bool LoadGif(TBitmap* bitmap, TGifSource& source, std::string& error) {
  error = ErrorText::Unexpected;
  if (!bitmap) return false;
  try {
    const std::string header = BytesAt(source, 0, kScreenDescriptorEnd);
    if (!CheckSignature(header, error)) return false;
    if (header.size() < kScreenDescriptorEnd) return false;
    TGifReadState state;
    state.screenWidth = std::max(StrToWord(header.substr(6), 0), 1);
    state.screenHeight = std::max(StrToWord(header.substr(8), 0), 1);
    const int flags = static_cast<unsigned char>(header[10]);
    int64_t position = kScreenDescriptorEnd;
    if ((flags & 0x80) && !ReadColourTable(source, position, flags, state.global)) return false;
    if (position >= source.Size()) return false;
    if (!ReadBlocks(*bitmap, source, position, state, error)) return false;
    FillAnimationRecord(*bitmap, state);
  } catch (const std::exception&) {
    return false;
  }
  error.clear();
  return true;
}

bool LoadGifFromString(TBitmap* bitmap, const std::string& data, std::string& error) {
  TGifStringSource source(data);
  return LoadGif(bitmap, source, error);
}
