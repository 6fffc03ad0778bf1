// A support file that reaches up into formats/.
#include "formats/Palette.h"
#include "support/Paths.h"
