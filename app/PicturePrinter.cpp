// Reading the printing bitmap and painting it onto the printer's page.
#include "PicturePrinter.h"

#include <QPainter>
#include <QPrinter>
#include <exception>
#include <new>

#include "platform/Bitmap.h"
#include "platform/ErrorTexts.h"
#include "platform/QtBridge.h"
#include "support/Paths.h"

QRect FittedRect(const QSize& picture, const QRect& page) {
  if (picture.isEmpty() || page.isEmpty()) return {};
  // A 400 x 300 picture on a 1000 x 1000 page becomes 1000 x 750, and its corner moves down by
  // (1000 - 750) / 2 = 125.
  const QSize fitted = picture.scaled(page.size(), Qt::KeepAspectRatio);
  const QPoint corner(page.left() + (page.width() - fitted.width()) / 2,
                      page.top() + (page.height() - fitted.height()) / 2);
  return {corner, fitted};
}

bool LoadPrintBitmap(const std::string& fileName, QImage& image, std::string& errorText) {
  try {
    // Each step's text is set before the step runs, so an early return or an exception leaves the
    // right one behind. After success the last text remains, so only the result tells the outcome.
    errorText = ErrorText::FileNotFound;
    if (!FileFound(fileName)) return false;
    errorText = ErrorText::DataCorrupt;
    TBitmap bitmap;
    bitmap.LoadFromFile(fileName);
    errorText = ErrorText::Empty;
    if (bitmap.Empty()) return false;
    errorText = ErrorText::OutOfMemory;
    image = BitmapToImage(bitmap);
    return !image.isNull();
  } catch (const std::bad_alloc&) {
    // Memory can run out while another step's text is set, so it is replaced here. This handler
    // must precede the std::exception one, which would also catch bad_alloc.
    errorText = ErrorText::OutOfMemory;
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

bool PrintPicture(const QImage& image, const QString& jobName, QPrinter& printer) {
  printer.setDocName(jobName);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  // The painter's origin is already the printable area's corner, so only the area's size is used,
  // in pixels at the printer's resolution.
  const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
  painter.drawImage(FittedRect(image.size(), page), image);
  return painter.end();
}
