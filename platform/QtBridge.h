// Conversions between the platform types and Qt's, for the platform layer's own use.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Font.h"

// Makes sure a QGuiApplication exists (fonts need one); creates an offscreen one when none does.
void EnsureGuiApplication();

// The Qt font for a TFont: aliased, no kerning, size in pixels as at 96 dpi.
QFont ToQFont(const TFont& font);

QColor ToQColor(TColor colour);

// A 24-bit copy of a bitmap as a QImage (a null image when Qt cannot allocate it), and back
// (throws EOutOfMemory beyond the budget).
QImage BitmapToImage(const TBitmap& bitmap);
void ImageToBitmap(const QImage& image, TBitmap& bitmap);

QString ToQString(const std::string& utf8);
std::string FromQString(const QString& text);
