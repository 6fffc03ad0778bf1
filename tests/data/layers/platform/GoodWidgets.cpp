// platform/ holds the Qt implementations, Widgets among them.
#include <QApplication>
#include <QWidget>

#include "platform/Bitmap.h"
