// The printing program's work: reading the printing bitmap and printing it fitted to the page.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <string>

class QPrinter;

// The picture fitted into the page: as large as fits with its aspect kept, centred.
// An empty picture or page gives an empty rectangle.
QRect FittedRect(const QSize& picture, const QRect& page);

// Reads a BMP file; false with the error text of the failed step.
bool LoadPrintBitmap(const std::string& fileName, QImage& image, std::string& errorText);

// Prints the picture on one page of the printer, fitted into its printable area, as the job
// jobName. False when the printer could not be started.
bool PrintPicture(const QImage& image, const QString& jobName, QPrinter& printer);
