// TIcon: the largest image of an icon file, composed onto white.
#include "platform/Icon.h"

#include <QImageReader>
#include <QPainter>
#include <algorithm>

#include "platform/LittleEndian.h"
#include "platform/PixelBudget.h"
#include "platform/QtBridge.h"
#include "platform/StreamDevice.h"

namespace {
// The index of the image with the most pixels, -1 when none can be read.
int LargestImage(QImageReader& reader) {
  int best = -1;
  int64_t bestPixels = -1;
  const int count = reader.imageCount();
  for (int i = 0; i < count; ++i) {
    if (!reader.jumpToImage(i)) continue;
    const QSize size = reader.size();
    if (!size.isValid() || !WithinPixelBudget(size.width(), size.height())) continue;
    const int64_t pixels = int64_t{size.width()} * size.height();
    if (pixels > bestPixels) {
      best = i;
      bestPixels = pixels;
    }
  }
  return best;
}

// Whites out the pixels that the AND mask of directory entry index marks transparent. The
// decoder keeps the mask only for images with an alpha channel, so icons of 24 bits and
// fewer would otherwise show their transparent pixels in the colour stored under them. Only
// the entry, the image's header and its mask are read from the file (at start in stream).
void ApplyAndMask(TStream& stream, int64_t start, int index, QImage& image) {
  const std::string entry = stream.ReadRange(start + 6 + 16 * int64_t{index}, 16);
  if (entry.size() < 16) return;
  const uint64_t offset = LittleEndianAt(entry, 12, 4);
  const std::string info = stream.ReadRange(start + static_cast<int64_t>(offset), 40);
  if (info.size() < 40 || LittleEndianAt(info, 0, 4) < 40) return;
  const int64_t width = static_cast<int32_t>(LittleEndianAt(info, 4, 4));
  const int64_t height = static_cast<int32_t>(LittleEndianAt(info, 8, 4)) / 2;
  const int64_t bitCount = LittleEndianAt(info, 14, 2);
  if (bitCount >= 32 || width != image.width() || height != image.height() || width <= 0 || height <= 0) return;
  int64_t colours = LittleEndianAt(info, 32, 4);
  if (bitCount <= 8 && colours == 0) colours = int64_t{1} << bitCount;
  if (bitCount > 8) colours = 0;
  const uint64_t xorRow = static_cast<uint64_t>((width * bitCount + 31) / 32 * 4);
  const uint64_t andRow = static_cast<uint64_t>((width + 31) / 32 * 4);
  const uint64_t maskStart =
      offset + LittleEndianAt(info, 0, 4) + static_cast<uint64_t>(colours) * 4 + xorRow * static_cast<uint64_t>(height);
  const uint64_t maskBytes = andRow * static_cast<uint64_t>(height);
  const std::string mask = stream.ReadRange(start + static_cast<int64_t>(maskStart), static_cast<int64_t>(maskBytes));
  if (mask.size() < maskBytes) return;
  for (int y = 0; y < height; ++y) {
    const size_t row = andRow * static_cast<size_t>(height - 1 - y);
    uchar* pixels = image.scanLine(y);
    for (int x = 0; x < width; ++x) {
      if (!(static_cast<unsigned char>(mask[row + static_cast<size_t>(x / 8)]) & (0x80 >> (x % 8)))) continue;
      std::fill(pixels + 3 * x, pixels + 3 * x + 3, uchar{255});
    }
  }
}
}  // namespace

void TIcon::Assign(const TGraphic& source) {
  if (&source != this) AssignPicture(source);
}

// Qt's reader reads the directory and the image it takes through a device over the stream,
// so no icon file is held whole.
void TIcon::LoadFromStream(TStream& stream) {
  const int64_t start = stream.Position();
  TStreamDevice device(stream);
  QImageReader reader(&device, "ico");
  reader.setDecideFormatFromContent(false);
  const int index = LargestImage(reader);
  if (index < 0 || !reader.jumpToImage(index)) throw EInvalidGraphic("Icon image is not valid");
  const QImage image = reader.read();
  if (image.isNull()) throw EInvalidGraphic("Icon image is not valid");
  QImage onWhite(image.size(), QImage::Format_RGB888);
  if (onWhite.isNull()) throw EOutOfMemory();
  onWhite.fill(Qt::white);
  QPainter painter(&onWhite);
  painter.drawImage(0, 0, image);
  painter.end();
  ApplyAndMask(stream, start, index, onWhite);
  ImageToBitmap(onWhite, MutableBitmap());
}

void TIcon::SaveToStream(TStream&) { throw EInvalidGraphic("Icons are not written through TIcon"); }
