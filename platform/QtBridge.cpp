// Conversions between the platform types and Qt's.
#include "platform/QtBridge.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#include "platform/SystemColors.h"

void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "glintscribe";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
}

QFont ToQFont(const TFont& font) {
  EnsureGuiApplication();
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
  try {
    rgb = ColorToRGB(colour);
  } catch (...) {
    rgb = clBlack;
  }
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QImage BitmapToImage(const TBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB888);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const uint8_t* source = bitmap.ScanLine(y);
    uchar* target = image.scanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      target[3 * x] = source[3 * x + 2];
      target[3 * x + 1] = source[3 * x + 1];
      target[3 * x + 2] = source[3 * x];
    }
  }
  return image;
}

void ImageToBitmap(const QImage& image, TBitmap& bitmap) {
  if (!WithinPixelBudget(image.width(), image.height())) throw EOutOfMemory();
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull() && !image.isNull()) throw EOutOfMemory();
  TBitmap work(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* source = rgb.constScanLine(y);
    uint8_t* target = work.ScanLine(y);
    for (int x = 0; x < rgb.width(); ++x) {
      target[3 * x] = source[3 * x + 2];
      target[3 * x + 1] = source[3 * x + 1];
      target[3 * x + 2] = source[3 * x];
    }
  }
  work.SetPixelFormat(TPixelFormat::pf24bit);
  bitmap.Swap(work);
}

QString ToQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& text) { return text.toUtf8().toStdString(); }
