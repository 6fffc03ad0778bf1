// TIcon: reads icon files through Qt's icon reader. The largest image of the file is taken
// and drawn onto white, so the picture is an opaque 24-bit bitmap. Icons are read only; the
// program writes them through its own icon format.
#pragma once

#include "platform/BitmapGraphic.h"

class TIcon : public TBitmapGraphic {
 public:
  void Assign(const TGraphic& source) override;
  // Raises EInvalidGraphic when the file holds no icon image Qt can read.
  void LoadFromStream(TStream& stream) override;
  // Raises EInvalidGraphic: icons are not written through this class.
  void SaveToStream(TStream& stream) override;
};
