// A platform header that reaches up into support/.
#include "support/Paths.h"
