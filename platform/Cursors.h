// The mouse cursor shapes that the program's controls show, and their Qt equivalents.
#pragma once

#include <QtCore/qnamespace.h>

enum class TCursor { crDefault, crCross, crHourGlass, crSizeNS, crSizeWE, crSizeNWSE };

Qt::CursorShape ToQtCursor(TCursor cursor);
