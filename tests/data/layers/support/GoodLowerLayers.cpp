// support/ may include its own folder, platform/ (quoted or in angle brackets) and Qt Gui; a
// commented-out include is no include.
#include "support/Paths.h"
#include "platform/Bitmap.h"
#include <QImage>
#include <QtGui/QColor>
#include <qaction.h>
// #include "shell/MainWindow.h"
#include <platform/Stream.h>
#include <zlib.h>
