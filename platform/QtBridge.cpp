// Conversions between the platform types and Qt's.
#include "platform/QtBridge.h"

#include <QApplication>
#include <exception>
#include <stdexcept>

#include "platform/SystemColors.h"

// Translates fonts, colours, pictures and strings between the platform's types and Qt's, and tells
// whether a Qt application of the needed kind exists. ToQFont insists on a GUI application before
// it builds a font. Pictures pass row by row through one helper that serves both directions,
// because swapping red and blue twice restores the original order.
bool GuiApplicationRunning() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

bool WidgetApplicationRunning() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void RequireGuiApplication() {
  if (!GuiApplicationRunning()) throw std::runtime_error("no Qt application");
}

void RequireWidgetApplication() {
  if (!WidgetApplicationRunning()) throw std::runtime_error("no Qt application");
}

QFont ToQFont(const TFont& font) {
  RequireGuiApplication();
  QFont result(ToQString(font.Name()));
  result.setPixelSize(font.PixelSize());
  result.setBold((font.Style() & fsBold) != 0);
  result.setItalic((font.Style() & fsItalic) != 0);
  result.setUnderline((font.Style() & fsUnderline) != 0);
  result.setStrikeOut((font.Style() & fsStrikeOut) != 0);
  result.setKerning(false);
  result.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  return result;
}

QColor ToQColor(TColor colour) {
  TColor rgb = colour;
  // A colour that ColorToRGB rejects with an exception is turned into black, so the caller still
  // gets a usable colour.
  try {
    rgb = ColorToRGB(colour);
  } catch (const std::exception&) {
    rgb = clBlack;
  }
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

namespace {
// Copies count pixels between the bitmap's blue-green-red order and Qt's red-green-blue one.
void CopySwappingRedAndBlue(const uint8_t* from, uint8_t* to, int count) {
  // Bytes 10, 20, 30 become 30, 20, 10. The two rows must not overlap: in place, the first write
  // would destroy the blue value that the third still reads.
  for (int x = 0; x < count; ++x) {
    to[3 * x] = from[3 * x + 2];
    to[3 * x + 1] = from[3 * x + 1];
    to[3 * x + 2] = from[3 * x];
  }
}
}  // namespace

QImage BitmapToImage(const TBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB888);
  // Qt gives a null image when it cannot allocate the pixels; there is nothing to write into.
  if (image.isNull()) return image;
  // Each row is fetched by its own pointer because QImage pads rows to four bytes: 5 pixels fill
  // 15 bytes of a 16-byte row.
  for (int y = 0; y < bitmap.Height(); ++y)
    CopySwappingRedAndBlue(bitmap.ScanLine(y), image.scanLine(y), bitmap.Width());
  return image;
}

void ImageToBitmap(const QImage& image, TBitmap& bitmap) {
  // Checked before the conversion, which may allocate a full copy of the picture.
  if (!WithinPixelBudget(image.width(), image.height())) throw EOutOfMemory();
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  // A null result from a non-null image means the conversion got no memory; a null image passes
  // and gives a 0 x 0 bitmap.
  if (rgb.isNull() && !image.isNull()) throw EOutOfMemory();
  TBitmap work(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) CopySwappingRedAndBlue(rgb.constScanLine(y), work.ScanLine(y), rgb.width());
  work.SetPixelFormat(TPixelFormat::pf24bit);
  // Swapped in only once complete, so an exception above leaves the caller's bitmap unchanged.
  bitmap.Swap(work);
}

QString ToQString(const std::string& utf8) {
  // The explicit length keeps zero bytes inside the text from ending it early.
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& text) { return text.toUtf8().toStdString(); }
