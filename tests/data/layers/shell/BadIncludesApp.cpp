// A shell file that reaches up into app/.
#include "app/PicturePrinter.h"
#include "engine/TextBrush.h"
