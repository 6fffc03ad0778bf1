// TPortablePixelmap: the header, the plain and raw rasters, read and written.
#include "formats/PortablePixelmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "formats/ByteImage.h"
#include "formats/ByteStream.h"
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

// Reads up to count bytes, as many as the stream still has.
int64_t ReadUpTo(TStream& stream, uint8_t* buffer, int64_t count) {
  int64_t got = 0;
  while (got < count) {
    const int64_t n = stream.Read(buffer + got, count - got);
    if (n <= 0) break;
    got += n;
  }
  return got;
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

// Copies count pixels, swapping the first and third byte of each (blue, green, red to red,
// green, blue and back).
void SwapRedAndBlue(const uint8_t* __restrict from, uint8_t* __restrict to, int count) {
  for (int i = 0; i < 3 * count; i += 3) {
    to[i] = from[i + 2];
    to[i + 1] = from[i + 1];
    to[i + 2] = from[i];
  }
}

// Turns count red, green, blue byte triples into the blue, green, red pixels of a row.
void RedGreenBlueToRow(const uint8_t* __restrict samples, uint8_t* __restrict row, int count,
                       const std::vector<uint8_t>& table, bool identity) {
  if (identity) {
    SwapRedAndBlue(samples, row, count);
    return;
  }
  for (int i = 0; i < 3 * count; i += 3) {
    row[i] = table[samples[i + 2]];
    row[i + 1] = table[samples[i + 1]];
    row[i + 2] = table[samples[i]];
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

bool WriteAll(TStream& stream, const void* data, int64_t count) { return stream.Write(data, count) == count; }
}  // namespace

int TPortablePixelmap::ClampFileKind(int kind) { return std::clamp(kind, 1, 6); }

void TPortablePixelmap::AssignSettings(const TPictureFrame& source) {
  fileKind_ = static_cast<const TPortablePixelmap&>(source).fileKind_;
}

bool TPortablePixelmap::ReadPicture(TStream& stream, std::string& status) {
  TPixelmapHeader header;
  if (!ReadHeader(stream, header)) {
    status = "Unknown format";
    return false;
  }
  if (header.Width <= 0 || header.Height <= 0 || (HasMaxVal(header.Kind) && header.MaxVal <= 0)) {
    status = "Index out of range";
    return false;
  }
  status = "Out of memory";
  if (!WithinPixelBudget(header.Width, header.Height)) return false;
  Bitmap().SetSize(header.Width, header.Height);
  SetFileKind(header.Kind);
  if (!stream.Seek(header.RasterStart)) {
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
  } catch (...) {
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
  } catch (...) {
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
    std::vector<uint8_t> buffer(static_cast<size_t>(rowBytes));
    for (; y < height; ++y) {
      uint8_t* row = bitmap.ScanLine(y);
      const int64_t got = ReadUpTo(stream, buffer.data(), rowBytes);
      if (kind == 4) {
        x = ExpandBitRow(buffer.data(), got, row, width);
      } else if (kind == 6 && bytesPerSample == 1) {
        x = static_cast<int>(got / 3);
        RedGreenBlueToRow(buffer.data(), row, x, table, maxVal == 255);
      } else if (kind == 5 && bytesPerSample == 1) {
        x = static_cast<int>(got);
        for (int i = 0; i < x; ++i) std::memset(row + 3 * i, table[buffer[i]], 3);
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
  } catch (...) {
  }
  if (y < height) FillWhiteFrom(bitmap, x, y);
  return read;
}

bool TPortablePixelmap::WritePicture(TStream& stream, std::string& status) {
  const TPixelmapHeader header{.Kind = KindToWrite(), .MaxVal = 255, .Width = Width(), .Height = Height()};
  if (!WriteHeader(stream, header)) {
    status = "Task failed";
    return false;
  }
  return IsPlainKind(header.Kind) ? WritePlainRaster(stream, Bitmap()) : WriteRawRaster(stream, Bitmap());
}

bool TPortablePixelmap::WriteHeader(TStream& stream, const TPixelmapHeader& header) {
  try {
    std::string text = "P" + std::to_string(header.Kind) + "\n" + std::to_string(header.Width) + " " +
                       std::to_string(header.Height) + "\n";
    if (HasMaxVal(header.Kind)) text += std::to_string(header.MaxVal) + "\n";
    return WriteAll(stream, text.data(), static_cast<int64_t>(text.size()));
  } catch (...) {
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
  } catch (...) {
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
        for (int x = 0; x < width; ++x) out[x] = row[3 * x + 2];
      } else {
        std::fill(buffer.begin(), buffer.end(), 0);
        for (int x = 0; x < width; ++x) {
          if (row[3 * x + 2] == 0) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
      }
      if (!WriteAll(stream, buffer.data(), rowBytes)) return false;
      ThrottledProgress((int64_t{y} + 1) * 100 / bitmap.Height(), kSaving);
    }
    return true;
  } catch (...) {
    return false;
  }
}
