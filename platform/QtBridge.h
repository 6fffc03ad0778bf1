// Conversions between the platform types and Qt's, for the platform layer's own use.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Font.h"

// Whether the program's main (or a test's) has made the Qt application: a QGuiApplication
// for fonts, the clipboard and the screen, a QApplication for widgets. Nothing in the layers
// makes one, so every window lands on the platform that the environment names.
bool GuiApplicationRunning();
bool WidgetApplicationRunning();
// Raise std::runtime_error("no Qt application") when there is no QGuiApplication, or no
// QApplication.
void RequireGuiApplication();
void RequireWidgetApplication();

// The Qt font for a TFont: aliased, no kerning, size in pixels as at 96 dpi. Raises
// std::runtime_error without a QGuiApplication.
QFont ToQFont(const TFont& font);

QColor ToQColor(TColor colour);

// A 24-bit copy of a bitmap as a QImage (a null image when Qt cannot allocate it), and back
// (throws EOutOfMemory beyond the budget).
QImage BitmapToImage(const TBitmap& bitmap);
void ImageToBitmap(const QImage& image, TBitmap& bitmap);

QString ToQString(const std::string& utf8);
std::string FromQString(const QString& text);
