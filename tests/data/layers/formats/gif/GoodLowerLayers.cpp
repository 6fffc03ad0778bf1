// A file in a sub-folder of formats/ that includes its own folder and the lower ones.
#include "formats/Palette.h"
#include "support/Paths.h"
#include "platform/Bitmap.h"
