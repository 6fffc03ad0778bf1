// Reading the BMP file header and information header.
#include "platform/BmpHeader.h"

#include "platform/LittleEndian.h"
#include "platform/PixelBudget.h"

namespace {
constexpr int64_t kFileHeaderBytes = 14;
constexpr int64_t kCoreHeaderBytes = 12;
constexpr int64_t kInfoHeaderBytes = 40;
constexpr int64_t kMaskedHeaderBytes = 52;
}  // namespace

// The reset leaves defaults in fields the file's header kind lacks; after a false return the
// header may be partly filled, so its values must not be used.
bool ReadBmpHeader(const std::string& bytes, TBmpHeader& header) {
  header = TBmpHeader{};
  const auto size = static_cast<int64_t>(bytes.size());
  // The extra 4 bytes hold the information header's size, which is read before its kind is known.
  if (size < kFileHeaderBytes + 4 || bytes.compare(0, 2, "BM") != 0) return false;
  header.PixelOffset = LittleEndianAt(bytes, 10, 4);
  header.InfoSize = LittleEndianAt(bytes, 14, 4);
  if (header.InfoSize == kCoreHeaderBytes) {
    if (size < kFileHeaderBytes + kCoreHeaderBytes) return false;
    header.Width = LittleEndianAt(bytes, 18, 2);
    header.Height = LittleEndianAt(bytes, 20, 2);
    header.BitCount = static_cast<int>(LittleEndianAt(bytes, 24, 2));
    return true;
  }
  if (header.InfoSize < kInfoHeaderBytes || size < kFileHeaderBytes + kInfoHeaderBytes) return false;
  header.Width = static_cast<int32_t>(LittleEndianAt(bytes, 18, 4));
  // The cast keeps the sign: a stored 0xFFFFFFFE becomes -2, two rows with the top one first, not
  // 4294967294.
  header.Height = static_cast<int32_t>(LittleEndianAt(bytes, 22, 4));
  header.BitCount = static_cast<int>(LittleEndianAt(bytes, 28, 2));
  header.Compression = LittleEndianAt(bytes, 30, 4);
  header.ColoursUsed = LittleEndianAt(bytes, 46, 4);
  if (header.Compression == kBmpBitFields) {
    // Inside the longer headers, right after the shortest one.
    const int64_t masksEnd = kFileHeaderBytes + kMaskedHeaderBytes;
    // The three masks fill bytes 54 to 65, so 66 bytes must be present.
    if (size < masksEnd) return false;
    for (int i = 0; i < 3; ++i) header.Masks[i] = LittleEndianAt(bytes, static_cast<size_t>(54 + 4 * i), 4);
  }
  return true;
}

int64_t LargestBmpFileBytes(const TBmpHeader& header) {
  if (header.Width < 0 || !WithinPixelBudget(header.Width, header.Rows())) return -1;
  // The final 2 bytes are the end-of-picture code: 10 x 4 pixels give (20 + 2) * 4 + 2 = 90 bytes
  // after the pixel offset.
  if (header.RunLength()) return header.PixelOffset + (2 * header.Width + 2) * header.Rows() + 2;
  return header.PixelOffset + header.RowBytes() * header.Rows();
}
