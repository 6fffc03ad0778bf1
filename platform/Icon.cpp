// TIcon: the largest image of an icon file, composed onto white.
#include "platform/Icon.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>

#include "platform/PixelBudget.h"
#include "platform/QtBridge.h"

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
}  // namespace

void TIcon::Assign(const TGraphic& source) {
  if (&source != this) AssignPicture(source);
}

void TIcon::LoadFromStream(TStream& stream) {
  const std::string bytes = stream.ReadAll();
  QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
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
  ImageToBitmap(onWhite, MutableBitmap());
}

void TIcon::SaveToStream(TStream&) { throw EInvalidGraphic("Icons are not written through TIcon"); }
