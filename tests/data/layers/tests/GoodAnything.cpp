// tests/ may include anything.
#include <QWidget>

#include "app/PicturePrinter.h"
