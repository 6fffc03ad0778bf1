// A file in a sub-folder of formats/ that reaches up into engine/.
#include "engine/TextBrush.h"
