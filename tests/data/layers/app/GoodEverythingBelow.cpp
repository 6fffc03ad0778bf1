// app/ is the top layer: it may include every code folder.
#include "GoodEverythingBelow.h"
#include "shell/MainWindow.h"
#include "platform/Bitmap.h"
