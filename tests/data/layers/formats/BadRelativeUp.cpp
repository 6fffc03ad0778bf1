// A formats file that reaches engine/ through a relative path.
#include "../engine/GoodWidgets.h"
