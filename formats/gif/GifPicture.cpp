// The picture class of GIF files.
#include "formats/gif/GifPicture.h"

#include <algorithm>

#include "formats/BitmapEnhanced.h"
#include "formats/ByteStream.h"
#include "formats/gif/GifReader.h"
#include "formats/gif/GifWriter.h"
#include "platform/ErrorTexts.h"

namespace {
constexpr int64_t kScreenDescriptorEnd = 13;
constexpr int64_t kImageDescriptorBytes = 10;
// An image's compressed data never needs more than twelve bits a pixel; beyond that (and a
// margin for clear codes and sub-block lengths) a chain of sub-blocks is filler.
constexpr int64_t kDataMargin = 65536;

// The bytes of a colour table that flags announce.
int64_t TableBytes(int flags) { return (flags & 0x80) ? 3 * (int64_t{2} << (flags & 7)) : 0; }

// Where the file's part that the reader looks at ends: the header, the blocks before the
// first image and that image, its data cut where its pixels cannot take more. The walk
// follows the reader's: zero bytes between blocks are passed over, an unknown byte ends it.
// Positions are the stream's, the file starting at start.
int64_t FirstImageEnd(TStream& stream, int64_t start) {
  TByteStream bytes;
  bytes.Attach(&stream);
  const int64_t size = bytes.Size();
  const auto at = [&](int64_t pos) -> int {
    uint8_t b = 0;
    return bytes.ReadByte(pos, b) ? b : 0;
  };
  const auto word = [&](int64_t pos) -> int64_t { return at(pos) | at(pos + 1) << 8; };
  // Past a chain of sub-blocks from pos on, stopping at limit.
  const auto skipSubBlocks = [&](int64_t pos, int64_t limit) {
    for (int length; pos < size && pos < limit && (length = at(pos)) != 0;) pos += 1 + length;
    return std::min(pos + 1, limit);
  };
  int64_t pos = start + kScreenDescriptorEnd;
  if (pos >= size) return size;
  pos += TableBytes(at(start + 10));
  while (pos < size) {
    const int block = at(pos);
    if (block == 0x2C) {
      const int64_t pixels = word(pos + 5) * word(pos + 7);
      pos += kImageDescriptorBytes + TableBytes(at(pos + 9)) + 1;
      return std::min(size, skipSubBlocks(pos, pos + 2 * pixels + kDataMargin));
    }
    ++pos;
    if (block == 0x21) {
      pos = skipSubBlocks(pos + 1, size);
    } else if (block != 0x00) {
      break;
    }
  }
  return std::min(pos, size);
}
}  // namespace

bool TGifPicture::ReleasePicture(TBitmap& target) { return !Empty() && TPictureFrame::ReleasePicture(target); }

bool TGifPicture::ReadPicture(TStream& stream, std::string& status) {
  const int64_t start = stream.Position();
  std::string bytes(6, '\0');
  bytes.resize(static_cast<size_t>(stream.ReadUpTo(bytes.data(), 6)));
  if (!CheckGifSignature(bytes, status)) return false;
  status = ErrorText::OutOfMemory;
  const int64_t end = FirstImageEnd(stream, start);
  if (end > start + 6) bytes += stream.ReadRange(start + 6, end - start - 6);
  return LoadGifFromString(&Bitmap(), bytes, status);
}

// One frame, shown for the shortest delay, as the animation record's defaults give.
bool TGifPicture::WritePicture(TStream& stream, std::string& status) {
  tanimationinformation animation;
  InitAnimationInformation(animation);
  animation.Transparent = gifTransparent_;
  return WriteGifToStream(PictureToWrite(), &animation, stream, status);
}

void TGifPicture::AssignSettings(const TPictureFrame& source) {
  if (const auto* gif = dynamic_cast<const TGifPicture*>(&source)) gifTransparent_ = gif->gifTransparent_;
}
