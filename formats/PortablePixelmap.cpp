// TPortablePixelmap: the header, the plain and raw rasters, read and written.
#include "formats/PortablePixelmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "formats/ByteImage.h"
#include "formats/ByteStream.h"
#include "platform/ErrorTexts.h"
#include "platform/PixelBudget.h"

namespace {
constexpr int kMaxSampleLimit = 65535;
constexpr int64_t kNumberCeiling = 1'000'000'000;
constexpr uint8_t kWhite = 255;
const std::string kLoading = "Loading";
const std::string kSaving = "Saving";

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }
bool IsLineBreak(uint8_t b) { return b == 10 || b == 13; }

// Reads the decimal numbers of a header or a plain raster: "#" starts a comment that runs to
// the end of its line, and every other byte that is not a digit separates numbers. The byte
// that ends a number is consumed with it (a comment through its line break), so after the
// last header value Pos() is where a raw raster starts.
class TDecimalScanner {
 public:
  TDecimalScanner(TByteStream& bytes, int64_t pos) : bytes_(bytes), pos_(pos) {}
  int64_t Pos() const { return pos_; }

  // The next number, or with singleDigits the next digit alone; false when the data ends first.
  bool Next(int64_t& value, bool singleDigits = false) {
    uint8_t b = 0;
    for (;;) {
      if (!bytes_.ReadByte(pos_, b)) return false;
      if (IsDigit(b)) break;
      ConsumeSeparator(b);
    }
    value = b - '0';
    ++pos_;
    if (singleDigits) return true;
    while (bytes_.ReadByte(pos_, b) && IsDigit(b)) {
      value = std::min(value * 10 + (b - '0'), kNumberCeiling);
      ++pos_;
    }
    if (bytes_.ReadByte(pos_, b)) ConsumeSeparator(b);
    return true;
  }

 private:
  void ConsumeSeparator(uint8_t b) {
    ++pos_;
    if (b != '#') return;
    while (bytes_.ReadByte(pos_, b)) {
      ++pos_;
      if (IsLineBreak(b)) return;
    }
  }

  TByteStream& bytes_;
  int64_t pos_;
};

// The next number of the scanner above minimum; false when the data ends first.
bool NextAbove(TDecimalScanner& scanner, int64_t minimum, int64_t& value) {
  while (scanner.Next(value)) {
    if (value > minimum) return true;
  }
  return false;
}

// Channel bytes for every sample value a file can hold (those above maxVal count as maxVal),
// scaled from 0..maxVal to 0..255 with rounding.
std::vector<uint8_t> SampleTable(int maxVal, int64_t entries) {
  std::vector<uint8_t> table(static_cast<size_t>(entries));
  for (int64_t v = 0; v < entries; ++v) {
    const int64_t sample = std::min<int64_t>(v, maxVal);
    table[static_cast<size_t>(v)] = static_cast<uint8_t>((sample * 255 + maxVal / 2) / maxVal);
  }
  return table;
}

// Paints the picture white from pixel x of row y on, to its end.
void FillWhiteFrom(TBitmap& bitmap, int x, int y) {
  for (; y < bitmap.Height(); ++y, x = 0) {
    std::memset(bitmap.ScanLine(y) + 3 * static_cast<size_t>(x), kWhite, 3 * static_cast<size_t>(bitmap.Width() - x));
  }
}

// The 24 bytes of the eight pixels of one raw bitmap byte, most significant bit first,
// a set bit black.
using TBitPixels = std::array<uint8_t, 24>;
const std::array<TBitPixels, 256>& BitPixelTable() {
  static const auto table = [] {
    std::array<TBitPixels, 256> t{};
    for (int b = 0; b < 256; ++b) {
      for (int bit = 0; bit < 8; ++bit) {
        const uint8_t channel = (b & (0x80 >> bit)) ? 0 : kWhite;
        std::fill_n(t[b].begin() + 3 * bit, 3, channel);
      }
    }
    return t;
  }();
  return table;
}

// Writes the pixels of a raw bitmap row; returns the number of pixels written.
int ExpandBitRow(const uint8_t* bytes, int64_t byteCount, uint8_t* row, int width) {
  const auto& table = BitPixelTable();
  const int pixels = static_cast<int>(std::min<int64_t>(width, byteCount * 8));
  int x = 0;
  for (; x + 8 <= pixels; x += 8) std::memcpy(row + 3 * x, table[bytes[x / 8]].data(), 24);
  if (x < pixels) std::memcpy(row + 3 * x, table[bytes[x / 8]].data(), 3 * static_cast<size_t>(pixels - x));
  return pixels;
}

// The big-endian sample i of a row of samples of bytesPerSample bytes each.
int SampleAt(const uint8_t* samples, int64_t i, int bytesPerSample) {
  return bytesPerSample == 1 ? samples[i] : samples[2 * i] << 8 | samples[2 * i + 1];
}

// Row conversions. Each has a portable loop; where the processor has SSSE3's byte shuffle,
// whole blocks of 16 pixels are converted with it first and the portable loop does the rest.
#if defined(__x86_64__) || defined(__i386__)
// The shuffle masks of one block: mask[k][v] picks bytes of input vector v into output vector
// k; a mask byte with its high bit set picks nothing (zero).
struct TBlockMasks {
  alignas(16) uint8_t mask[3][3][16];
};

// The masks for a block whose output byte j is its input byte source(j), for outputs of
// outVectors vectors of 16 bytes.
template <typename Source>
constexpr TBlockMasks MakeBlockMasks(int outVectors, Source source) {
  TBlockMasks m{};
  for (int k = 0; k < 3; ++k) {
    for (int v = 0; v < 3; ++v) {
      for (int i = 0; i < 16; ++i) {
        const int from = k < outVectors ? source(16 * k + i) : -1;
        m.mask[k][v][i] = static_cast<uint8_t>(from >= 16 * v && from < 16 * v + 16 ? from - 16 * v : 0x80);
      }
    }
  }
  return m;
}

// Blue, green, red to red, green, blue and back: byte j comes from j + 2, j or j - 2.
constexpr TBlockMasks kSwapMasks = MakeBlockMasks(3, [](int j) { return j - j % 3 + 2 - j % 3; });
// One grey byte to the three bytes of a pixel.
constexpr TBlockMasks kGreyMasks = MakeBlockMasks(3, [](int j) { return j / 3; });
// The red byte of each pixel.
constexpr TBlockMasks kRedMasks = MakeBlockMasks(1, [](int j) { return 3 * j + 2; });
// The red bytes of each run of eight pixels in reverse, so that a byte mask of them holds the
// first pixel in its highest bit.
constexpr TBlockMasks kReversedRedMasks = MakeBlockMasks(1, [](int j) { return 3 * (j - j % 8 + 7 - j % 8) + 2; });

bool HasByteShuffle() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

__attribute__((target("ssse3"))) inline __m128i Load(const uint8_t* from) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

// Output vector k of a block, gathered from its first Inputs input vectors a, b and c.
template <int Inputs>
__attribute__((target("ssse3"))) inline __m128i Gather(__m128i a, __m128i b, __m128i c, const TBlockMasks& masks,
                                                       int k) {
  const auto mask = [&](int v) { return _mm_load_si128(reinterpret_cast<const __m128i*>(masks.mask[k][v])); };
  __m128i out = _mm_shuffle_epi8(a, mask(0));
  if constexpr (Inputs > 1) out = _mm_or_si128(out, _mm_shuffle_epi8(b, mask(1)));
  if constexpr (Inputs > 2) out = _mm_or_si128(out, _mm_shuffle_epi8(c, mask(2)));
  return out;
}

// Converts the whole blocks of 16 pixels among count, each from 16 x Inputs bytes to 16 x
// Outputs bytes (1 or 3 each); returns the number of pixels converted. A block is read whole
// before it is written, so from may be to when Inputs is Outputs.
template <int Inputs, int Outputs>
__attribute__((target("ssse3"))) int ShuffleBlocks(const uint8_t* from, uint8_t* to, int count,
                                                   const TBlockMasks& masks) {
  int done = 0;
  for (; done + 16 <= count; done += 16, from += 16 * Inputs, to += 16 * Outputs) {
    const __m128i a = Load(from);
    const __m128i b = Inputs > 1 ? Load(from + 16) : a;
    const __m128i c = Inputs > 2 ? Load(from + 32) : a;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), Gather<Inputs>(a, b, c, masks, 0));
    if constexpr (Outputs > 1) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), Gather<Inputs>(a, b, c, masks, 1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), Gather<Inputs>(a, b, c, masks, 2));
    }
  }
  return done;
}

// The bits of the whole blocks of 16 pixels among count, two bytes a block; returns the
// number of pixels packed.
__attribute__((target("ssse3"))) int PackBlackBlocks(const uint8_t* row, uint8_t* bits, int count) {
  int done = 0;
  for (; done + 16 <= count; done += 16, row += 48, bits += 2) {
    const __m128i reds = Gather<3>(Load(row), Load(row + 16), Load(row + 32), kReversedRedMasks, 0);
    const int black = _mm_movemask_epi8(_mm_cmpeq_epi8(reds, _mm_setzero_si128()));
    bits[0] = static_cast<uint8_t>(black & 0xFF);
    bits[1] = static_cast<uint8_t>(black >> 8);
  }
  return done;
}

int SwapBlocks(const uint8_t* from, uint8_t* to, int count) {
  return HasByteShuffle() ? ShuffleBlocks<3, 3>(from, to, count, kSwapMasks) : 0;
}
int GreyBlocks(const uint8_t* grey, uint8_t* row, int count) {
  return HasByteShuffle() ? ShuffleBlocks<1, 3>(grey, row, count, kGreyMasks) : 0;
}
int RedBlocks(const uint8_t* row, uint8_t* grey, int count) {
  return HasByteShuffle() ? ShuffleBlocks<3, 1>(row, grey, count, kRedMasks) : 0;
}
int BitBlocks(const uint8_t* row, uint8_t* bits, int count) {
  return HasByteShuffle() ? PackBlackBlocks(row, bits, count) : 0;
}
#else
int SwapBlocks(const uint8_t*, uint8_t*, int) { return 0; }
int GreyBlocks(const uint8_t*, uint8_t*, int) { return 0; }
int RedBlocks(const uint8_t*, uint8_t*, int) { return 0; }
int BitBlocks(const uint8_t*, uint8_t*, int) { return 0; }
#endif

// Copies count pixels, swapping the first and third byte of each (blue, green, red to red,
// green, blue and back); from may be to.
void SwapRedAndBlue(const uint8_t* from, uint8_t* to, int count) {
  for (int i = 3 * SwapBlocks(from, to, count); i < 3 * count; i += 3) {
    const uint8_t first = from[i];
    to[i] = from[i + 2];
    to[i + 1] = from[i + 1];
    to[i + 2] = first;
  }
}

// Turns count red, green, blue byte triples into the blue, green, red pixels of a row, each
// channel through the table; samples may be row.
void RedGreenBlueToRow(const uint8_t* samples, uint8_t* row, int count, const std::vector<uint8_t>& table,
                       bool identity) {
  if (identity) {
    SwapRedAndBlue(samples, row, count);
    return;
  }
  for (int i = 0; i < 3 * count; i += 3) {
    const uint8_t red = samples[i];
    row[i] = table[samples[i + 2]];
    row[i + 1] = table[samples[i + 1]];
    row[i + 2] = table[red];
  }
}

// Turns count grey bytes into the pixels of a row, through the table.
void GreyToRow(const uint8_t* __restrict grey, uint8_t* __restrict row, int count, const std::vector<uint8_t>& table,
               bool identity) {
  for (int i = identity ? GreyBlocks(grey, row, count) : 0; i < count; ++i) {
    const uint8_t c = table[grey[i]];
    row[3 * i] = c;
    row[3 * i + 1] = c;
    row[3 * i + 2] = c;
  }
}

// The red byte of each of count pixels, the grey value that the writer stores.
void RedsOfRow(const uint8_t* __restrict row, uint8_t* __restrict grey, int count) {
  for (int i = RedBlocks(row, grey, count); i < count; ++i) grey[i] = row[3 * i + 2];
}

// Packs a row of width pixels into bits, most significant bit first, a bit set where the red
// byte is 0 (black); the last byte's unused bits stay clear.
void PackBlackBits(const uint8_t* __restrict row, uint8_t* __restrict bits, int width) {
  for (int x = BitBlocks(row, bits, width); x < width; x += 8) {
    uint8_t byte = 0;
    for (int bit = 0; bit < 8; ++bit) {
      const bool black = x + bit < width && row[3 * (x + bit) + 2] == 0;
      byte = static_cast<uint8_t>(byte << 1 | (black ? 1 : 0));
    }
    bits[x / 8] = byte;
  }
}

// The decimal text of each byte value followed by one space, for the plain writer.
const std::array<std::string, 256>& SampleTexts() {
  static const auto texts = [] {
    std::array<std::string, 256> t;
    for (int v = 0; v < 256; ++v) t[v] = std::to_string(v) + " ";
    return t;
  }();
  return texts;
}

// Seek that reports a raised error as a failure.
bool SeekQuietly(TStream& stream, int64_t position) {
  try {
    return stream.Seek(position);
  } catch (const std::exception&) {
    return false;
  }
}

bool WriteAll(TStream& stream, const void* data, int64_t count) { return stream.Write(data, count) == count; }
}  // namespace

int TPortablePixelmap::ClampFileKind(int kind) { return std::clamp(kind, 1, 6); }

void TPortablePixelmap::AssignSettings(const TPictureFrame& source) {
  fileKind_ = static_cast<const TPortablePixelmap&>(source).fileKind_;
}

bool TPortablePixelmap::ReadPicture(TStream& stream, std::string& status) {
  TPixelmapHeader header;
  if (!ReadHeader(stream, header)) {
    status = ErrorText::UnknownFormat;
    return false;
  }
  if (header.Width <= 0 || header.Height <= 0 || (HasMaxVal(header.Kind) && header.MaxVal <= 0)) {
    status = ErrorText::IndexOutOfRange;
    return false;
  }
  status = ErrorText::OutOfMemory;
  if (!WithinPixelBudget(header.Width, header.Height)) return false;
  // Every pixel is written next: by the raster, or white where it ends early.
  Bitmap().SetSizeUninitialised(header.Width, header.Height);
  fileKind_ = ClampFileKind(header.Kind);
  if (!SeekQuietly(stream, header.RasterStart)) {
    FillWhiteFrom(Bitmap(), 0, 0);
    return false;
  }
  return IsPlainKind(header.Kind) ? ReadPlainRaster(stream, Bitmap(), header.MaxVal)
                                  : ReadRawRaster(stream, Bitmap(), header.MaxVal);
}

bool TPortablePixelmap::ReadHeader(TStream& stream, TPixelmapHeader& header) {
  try {
    TByteStream bytes;
    bytes.Attach(&stream);
    const int64_t start = stream.Position();
    uint8_t p = 0;
    uint8_t digit = 0;
    if (!bytes.ReadByte(start, p) || !bytes.ReadByte(start + 1, digit)) return false;
    if ((p != 'P' && p != 'p') || digit < '1' || digit > '6') return false;
    header = TPixelmapHeader{.Kind = digit - '0', .RasterStart = bytes.Size()};
    TDecimalScanner scanner(bytes, start + 2);
    int64_t value = 0;
    if (!NextAbove(scanner, 0, value)) return true;
    header.Width = static_cast<int>(value);
    const bool hasMaxVal = HasMaxVal(header.Kind);
    if (!(hasMaxVal ? NextAbove(scanner, 0, value) : scanner.Next(value))) return true;
    header.Height = static_cast<int>(value);
    if (!hasMaxVal) {
      header.MaxVal = 1;
    } else {
      if (!scanner.Next(value)) return true;
      header.MaxVal = static_cast<int>(std::min<int64_t>(value, kMaxSampleLimit));
    }
    header.RasterStart = scanner.Pos();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TPortablePixelmap::ReadPlainRaster(TStream& stream, TBitmap& bitmap, int maxVal) {
  TByteImage image;
  image.SetBitmap(&bitmap);
  bool read = false;
  try {
    TByteStream bytes;
    bytes.Attach(&stream);
    const std::vector<uint8_t> table = SampleTable(std::max(maxVal, 1), int64_t{std::max(maxVal, 1)} + 1);
    const int kind = fileKind_;
    const auto channel = [&](int64_t sample) { return table[static_cast<size_t>(std::min<int64_t>(sample, maxVal))]; };
    TDecimalScanner scanner(bytes, stream.Position());
    TColorTriple pixel;
    uint8_t channels[3] = {};
    int filled = 0;
    int64_t sample = 0;
    for (int64_t count = 1; scanner.Next(sample, kind == 1); ++count) {
      if (kind == 1) {
        const uint8_t c = sample == 0 ? kWhite : 0;
        SetTriple(c, c, c, pixel);
      } else if (kind == 2) {
        const uint8_t c = channel(sample);
        SetTriple(c, c, c, pixel);
      } else {
        channels[filled++] = channel(sample);
        if (filled < 3) continue;
        filled = 0;
        SetTriple(channels[0], channels[1], channels[2], pixel);
      }
      if (!image.WritePixel(pixel)) break;
      if (count % 4096 == 0)
        ThrottledProgress((scanner.Pos() + 1) * 100 / std::max<int64_t>(bytes.Size(), 1), kLoading);
    }
    read = true;
  } catch (const std::exception&) {
  }
  if (image.Y() < bitmap.Height()) FillWhiteFrom(bitmap, image.X(), image.Y());
  return read;
}

bool TPortablePixelmap::ReadRawRaster(TStream& stream, TBitmap& bitmap, int maxVal) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  const int kind = fileKind_;
  int x = 0;
  int y = 0;
  bool read = false;
  try {
    const int bytesPerSample = maxVal > 255 ? 2 : 1;
    const int samplesPerPixel = kind == 6 ? 3 : 1;
    const int64_t bytesPerPixel = int64_t{bytesPerSample} * samplesPerPixel;
    const int64_t rowBytes = kind == 4 ? (int64_t{width} + 7) / 8 : width * bytesPerPixel;
    const std::vector<uint8_t> table = SampleTable(std::max(maxVal, 1), bytesPerSample == 1 ? 256 : 65536);
    // One-byte pixmap samples are read straight into the row and converted where they stand.
    const bool intoRow = kind == 6 && bytesPerSample == 1;
    std::vector<uint8_t> buffer(intoRow ? 0 : static_cast<size_t>(rowBytes));
    for (; y < height; ++y) {
      uint8_t* row = bitmap.ScanLine(y);
      const int64_t got = stream.ReadUpTo(intoRow ? row : buffer.data(), rowBytes);
      if (kind == 4) {
        x = ExpandBitRow(buffer.data(), got, row, width);
      } else if (intoRow) {
        x = static_cast<int>(got / 3);
        RedGreenBlueToRow(row, row, x, table, maxVal == 255);
      } else if (kind == 5 && bytesPerSample == 1) {
        x = static_cast<int>(got);
        GreyToRow(buffer.data(), row, x, table, maxVal == 255);
      } else {
        x = static_cast<int>(got / bytesPerPixel);
        for (int i = 0; i < x; ++i) {
          for (int c = 0; c < 3; ++c) {
            const int64_t sample = samplesPerPixel == 3 ? int64_t{3} * i + c : i;
            row[3 * i + 2 - c] = table[SampleAt(buffer.data(), sample, bytesPerSample)];
          }
        }
      }
      if (got < rowBytes) break;
      x = 0;
      ThrottledProgress((int64_t{y} + 1) * 100 / height, kLoading);
    }
    read = true;
  } catch (const std::exception&) {
  }
  if (y < height) FillWhiteFrom(bitmap, x, y);
  return read;
}

bool TPortablePixelmap::WritePicture(TStream& stream, std::string& status) {
  const TPixelmapHeader header{.Kind = KindToWrite(), .MaxVal = 255, .Width = Width(), .Height = Height()};
  if (!WriteHeader(stream, header)) {
    status = ErrorText::TaskFailed;
    return false;
  }
  const TBitmap& picture = PictureToWrite();
  return IsPlainKind(header.Kind) ? WritePlainRaster(stream, picture) : WriteRawRaster(stream, picture);
}

bool TPortablePixelmap::WriteHeader(TStream& stream, const TPixelmapHeader& header) {
  try {
    std::string text = "P" + std::to_string(header.Kind) + "\n" + std::to_string(header.Width) + " " +
                       std::to_string(header.Height) + "\n";
    if (HasMaxVal(header.Kind)) text += std::to_string(header.MaxVal) + "\n";
    return WriteAll(stream, text.data(), static_cast<int64_t>(text.size()));
  } catch (const std::exception&) {
    return false;
  }
}

bool TPortablePixelmap::WritePlainRaster(TStream& stream, const TBitmap& bitmap) {
  try {
    const auto& texts = SampleTexts();
    const int kind = KindToWrite();
    int64_t pixelCount = 0;
    std::string line;
    for (int y = 0; y < bitmap.Height(); ++y) {
      const uint8_t* row = bitmap.ScanLine(y);
      line.clear();
      for (int x = 0; x < bitmap.Width(); ++x) {
        const uint8_t* pixel = row + 3 * x;
        if (kind == 1) {
          line += pixel[2] == 0 ? "1 " : "0 ";
        } else if (kind == 2) {
          line += texts[pixel[2]];
        } else {
          line += texts[pixel[2]] + texts[pixel[1]] + texts[pixel[0]];
        }
        if (++pixelCount % 6 == 0) line += "\r\n";
      }
      if (!WriteAll(stream, line.data(), static_cast<int64_t>(line.size()))) return false;
      ThrottledProgress((int64_t{y} + 1) * 100 / bitmap.Height(), kSaving);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TPortablePixelmap::WriteRawRaster(TStream& stream, const TBitmap& bitmap) {
  try {
    const int kind = KindToWrite();
    const int width = bitmap.Width();
    const int64_t rowBytes = kind == 4 ? (int64_t{width} + 7) / 8 : int64_t{width} * (kind == 6 ? 3 : 1);
    std::vector<uint8_t> buffer(static_cast<size_t>(rowBytes));
    for (int y = 0; y < bitmap.Height(); ++y) {
      const uint8_t* row = bitmap.ScanLine(y);
      uint8_t* out = buffer.data();
      if (kind == 6) {
        SwapRedAndBlue(row, out, width);
      } else if (kind == 5) {
        RedsOfRow(row, out, width);
      } else {
        PackBlackBits(row, out, width);
      }
      if (!WriteAll(stream, buffer.data(), rowBytes)) return false;
      ThrottledProgress((int64_t{y} + 1) * 100 / bitmap.Height(), kSaving);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
