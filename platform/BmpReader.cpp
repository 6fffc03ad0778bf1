// BMP decoding: our own for the common uncompressed and run-length kinds, Qt's for the rest.
#include "platform/BmpReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/BmpHeader.h"
#include "platform/LittleEndian.h"
#include "platform/QtBridge.h"
#include "platform/Stream.h"
#include "platform/StreamDevice.h"

namespace {
constexpr char kNotValid[] = "Bitmap image is not valid";

using TPalette = std::array<std::array<uint8_t, 3>, 256>;  // blue, green, red

// A colour channel of a 16-bit pixel, widened to 8 bits by repeating its bits, so that its
// largest value becomes 255 (5 bits: v << 3 | v >> 2). Only the mask's bits within the
// pixel's 16 count; a mask with gaps reads its set bits packed together.
class TChannel {
 public:
  explicit TChannel(uint32_t mask) : mask_(mask & 0xFFFF) {
    if (mask_ == 0) return;
    shift_ = std::countr_zero(mask_);
    const uint32_t spread = mask_ >> shift_;
    const int bits = std::popcount(spread);
    widened_.resize(size_t{1} << std::bit_width(spread));
    for (uint32_t value = 0; value < widened_.size(); ++value) widened_[value] = Widen(Packed(value, spread), bits);
  }
  uint8_t Of(uint32_t pixel) const { return widened_.empty() ? 0 : widened_[(pixel & mask_) >> shift_]; }

 private:
  // The bits of value that spread selects, moved together.
  static uint32_t Packed(uint32_t value, uint32_t spread) {
    uint32_t packed = 0;
    int filled = 0;
    for (int bit = 0; spread >> bit; ++bit)
      if (spread >> bit & 1) packed |= (value >> bit & 1) << filled++;
    return packed;
  }
  static uint8_t Widen(uint32_t value, int bits) {
    if (bits >= 8) return static_cast<uint8_t>(value >> (bits - 8));
    uint32_t repeated = 0;
    int filled = 0;
    for (; filled < 8; filled += bits) repeated = (repeated << bits) | value;
    return static_cast<uint8_t>(repeated >> (filled - 8));
  }

  uint32_t mask_ = 0;
  int shift_ = 0;
  std::vector<uint8_t> widened_;
};

// An uncompressed BMP must hold every row it declares; a short file is refused before the
// decoder allocates the declared picture. Run-length files may end early by design.
bool DeclaredPixelsPresent(int64_t fileBytes, const TBmpHeader& header) {
  if (header.InfoSize < 40 || (header.Compression != kBmpRgb && header.Compression != kBmpBitFields)) return true;
  if (std::abs(header.Width) > kMaxBitmapSide || header.Rows() > kMaxBitmapSide) return true;
  const int64_t rowBytes = (std::abs(header.Width) * header.BitCount + 31) / 32 * 4;
  return header.PixelOffset + rowBytes * header.Rows() <= fileBytes;
}

// Whether our own decoders take the file: a picture with pixels whose data starts after its
// headers, in one of the kinds they know.
bool OwnKind(const TBmpHeader& header) {
  if (header.Width <= 0 || header.Height == 0 || header.InfoSize < 40) return false;
  if (header.PixelOffset < header.PaletteOffset()) return false;
  if (header.RunLength()) return header.Height > 0;
  if (header.BitCount == 24) return header.Compression == kBmpRgb;
  return header.BitCount == 16 && (header.Compression == kBmpRgb || header.Compression == kBmpBitFields);
}

// Row y of the picture for the file's row number fileRow (the first stored row is 0).
uint8_t* PictureRow(TBitmap& bitmap, const TBmpHeader& header, int64_t fileRow) {
  const int64_t y = header.Height > 0 ? header.Rows() - 1 - fileRow : fileRow;
  return bitmap.Bits() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.RowBytes());
}

// The bytes of a file from offset on (none when it lies beyond the end).
std::string_view From(const std::string& bytes, int64_t offset) {
  return std::string_view(bytes).substr(std::min(static_cast<size_t>(offset), bytes.size()));
}

// The rows of an uncompressed 16- or 24-bit file; pixels starts with the first stored row.
void DecodeUncompressed(std::string_view pixels, const TBmpHeader& header, TBitmap& bitmap) {
  if (header.RowBytes() * header.Rows() > static_cast<int64_t>(pixels.size())) throw EStreamError(kNotValid);
  bitmap.SetSizeUninitialised(static_cast<int>(header.Width), static_cast<int>(header.Rows()));
  const TChannel red(header.Masks[0]), green(header.Masks[1]), blue(header.Masks[2]);
  const auto width = static_cast<size_t>(header.Width);
  for (int64_t row = 0; row < header.Rows(); ++row) {
    const auto* in = reinterpret_cast<const uint8_t*>(pixels.data() + row * header.RowBytes());
    uint8_t* out = PictureRow(bitmap, header, row);
    if (header.BitCount == 24) {
      std::memcpy(out, in, width * 3);
      continue;
    }
    for (size_t x = 0; x < width; ++x, in += 2, out += 3) {
      const uint32_t pixel = in[0] | (uint32_t{in[1]} << 8);
      out[0] = blue.Of(pixel);
      out[1] = green.Of(pixel);
      out[2] = red.Of(pixel);
    }
  }
}

// The number of colour table entries a run-length file declares.
uint32_t PaletteCount(const TBmpHeader& header) {
  const uint32_t most = uint32_t{1} << header.BitCount;
  return header.ColoursUsed == 0 || header.ColoursUsed > most ? most : header.ColoursUsed;
}

// The colour table of a run-length file from its first byte on; indices it lacks read as black.
TPalette ReadPalette(std::string_view table, const TBmpHeader& header) {
  const uint32_t count = PaletteCount(header);
  if (4 * int64_t{count} > static_cast<int64_t>(table.size())) throw EStreamError(kNotValid);
  TPalette palette{};
  for (uint32_t i = 0; i < count; ++i) std::memcpy(palette[i].data(), table.data() + 4 * i, 3);
  return palette;
}

// Run-length data, 8 or 4 bits an index: runs of one index (two alternating for 4 bits),
// and escapes for the end of a row, the end of the picture, a jump ahead, and a stretch of
// indices as they stand. Pixels the data never reaches stay black, as in Qt's reader.
class TRunLengthDecoder {
 public:
  // table starts with the colour table, data with the first run.
  TRunLengthDecoder(std::string_view table, std::string_view data, const TBmpHeader& header, TBitmap& bitmap)
      : bytes_(data), header_(header), bitmap_(bitmap), palette_(ReadPalette(table, header)) {}

  void Run() {
    bitmap_.SetSizeUninitialised(static_cast<int>(header_.Width), static_cast<int>(header_.Rows()));
    std::memset(bitmap_.Bits(), 0, static_cast<size_t>(bitmap_.RowBytes()) * static_cast<size_t>(bitmap_.Height()));
    size_t at = 0;
    while (at + 1 < bytes_.size() && row_ < header_.Rows()) {
      const uint8_t count = Byte(at), value = Byte(at + 1);
      at += 2;
      if (count > 0) {
        for (int i = 0; i < count; ++i) Put(Nibbled() ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
      } else if (value == 0) {
        x_ = 0;
        ++row_;
      } else if (value == 1) {
        return;
      } else if (value == 2) {
        if (at + 1 >= bytes_.size()) return;
        x_ += Byte(at);
        row_ += Byte(at + 1);
        at += 2;
      } else {
        at = Literal(at, value);
      }
    }
  }

 private:
  bool Nibbled() const { return header_.BitCount == 4; }
  uint8_t Byte(size_t at) const { return static_cast<uint8_t>(bytes_[at]); }

  void Put(unsigned index) {
    if (x_ < header_.Width && row_ < header_.Rows())
      std::memcpy(PictureRow(bitmap_, header_, row_) + 3 * x_, palette_[index].data(), 3);
    ++x_;
  }

  // count indices as they stand, padded to an even number of bytes; where they end.
  size_t Literal(size_t at, int count) {
    const size_t dataBytes = Nibbled() ? (static_cast<size_t>(count) + 1) / 2 : static_cast<size_t>(count);
    for (int i = 0; i < count; ++i) {
      const size_t from = at + (Nibbled() ? static_cast<size_t>(i) / 2 : static_cast<size_t>(i));
      if (from >= bytes_.size()) break;
      const uint8_t byte = Byte(from);
      Put(Nibbled() ? (i % 2 == 0 ? byte >> 4 : byte & 15) : byte);
    }
    return at + (dataBytes + 1) / 2 * 2;
  }

  const std::string_view bytes_;
  const TBmpHeader& header_;
  TBitmap& bitmap_;
  const TPalette palette_;
  int64_t x_ = 0;
  int64_t row_ = 0;
};

// An uncompressed 24-bit file's rows from the stream, each into its row of the picture, the
// padding of the file's rows stepped over; the whole declared picture must be there.
void ReadTrueColourRows(TStream& stream, int64_t start, const TBmpHeader& header, TBitmap& bitmap) {
  if (start + header.PixelOffset + header.RowBytes() * header.Rows() > stream.Size()) throw EStreamError(kNotValid);
  TBitmap work;
  work.SetSizeUninitialised(static_cast<int>(header.Width), static_cast<int>(header.Rows()));
  if (!stream.Seek(start + header.PixelOffset)) throw EStreamError(kNotValid);
  const int64_t used = 3 * header.Width;
  char padding[4];
  for (int64_t row = 0; row < header.Rows(); ++row) {
    stream.ReadBuffer(PictureRow(work, header, row), used);
    stream.ReadBuffer(padding, header.RowBytes() - used);
  }
  work.SetPixelFormat(TPixelFormat::pf24bit);
  bitmap.Swap(work);
}

// Our own decoders, for a file whose header OwnKind takes: the colour table (used by
// run-length files) and the pixel data, each from its first byte on.
void DecodeOwnKind(std::string_view table, std::string_view pixels, const TBmpHeader& header, TBitmap& bitmap) {
  if (!WithinPixelBudget(header.Width, header.Rows())) throw EOutOfMemory();
  TBitmap work;
  if (header.RunLength())
    TRunLengthDecoder(table, pixels, header, work).Run();
  else
    DecodeUncompressed(pixels, header, work);
  work.SetPixelFormat(TPixelFormat::pf24bit);
  bitmap.Swap(work);
}

// Qt's reader takes the kinds ours do not; it reads from the device only what it asks for.
// Its allocation limit is the one SetImageReaderLimits set at start-up.
void ReadThroughQt(QIODevice& device, TBitmap& bitmap) {
  QImageReader reader(&device, "bmp");
  reader.setDecideFormatFromContent(false);
  const QSize size = reader.size();
  if (!size.isValid()) throw EStreamError(kNotValid);
  if (!WithinPixelBudget(size.width(), size.height())) throw EOutOfMemory();
  const QImage image = reader.read();
  if (image.isNull()) throw EStreamError(kNotValid);
  ImageToBitmap(image, bitmap);
}

}  // namespace

void ReadBmpFile(const std::string& bytes, TBitmap& bitmap) {
  TBmpHeader header;
  const bool known = ReadBmpHeader(bytes, header);
  if (known && OwnKind(header))
    return DecodeOwnKind(From(bytes, header.PaletteOffset()), From(bytes, header.PixelOffset), header, bitmap);
  if (known && !DeclaredPixelsPresent(static_cast<int64_t>(bytes.size()), header)) throw EStreamError(kNotValid);
  const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  ReadThroughQt(buffer, bitmap);
}

// Every BMP file starts with "BM"; anything else is refused from its first bytes. Of the
// rest only what the header says the picture needs is read: the rows of an uncompressed
// file, at most the longest coding of a run-length picture, and what Qt's reader asks for.
void ReadBmpStream(TStream& stream, TBitmap& bitmap) {
  const int64_t start = stream.Position();
  const std::string head = stream.ReadRange(start, kBmpHeaderBytes);
  if (head.compare(0, 2, "BM") != 0) throw EStreamError(kNotValid);
  TBmpHeader header;
  const bool known = ReadBmpHeader(head, header);
  if (known && OwnKind(header)) {
    if (!WithinPixelBudget(header.Width, header.Rows())) throw EOutOfMemory();
    if (header.BitCount == 24) return ReadTrueColourRows(stream, start, header, bitmap);
    const std::string table =
        header.RunLength() ? stream.ReadRange(start + header.PaletteOffset(), 4 * int64_t{PaletteCount(header)}) : "";
    const std::string pixels =
        stream.ReadRange(start + header.PixelOffset, LargestBmpFileBytes(header) - header.PixelOffset);
    return DecodeOwnKind(table, pixels, header, bitmap);
  }
  if (known && !DeclaredPixelsPresent(stream.Size() - start, header)) throw EStreamError(kNotValid);
  if (!stream.Seek(start)) throw EStreamError(kNotValid);
  TStreamDevice device(stream);
  ReadThroughQt(device, bitmap);
}
