// The defaults of the animation record.
#include "formats/BitmapEnhanced.h"

void InitAnimationInformation(tanimationinformation& animation) { animation = tanimationinformation{}; }
