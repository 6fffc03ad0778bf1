// A header beside its source, included without a folder.
#include "support/Paths.h"
