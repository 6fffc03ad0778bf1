// The one table of system colours: turns a negative TColor into its red-green-blue value.
#pragma once

#include "platform/Types.h"

// The red-green-blue value of a system colour; any other colour unchanged.
// Throws std::out_of_range for a system colour index that the table does not know.
TColor ColorToRGB(TColor colour);
