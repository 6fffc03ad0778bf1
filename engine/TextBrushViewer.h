// TTextBrushViewer: the picture class of ".tbh" files. Loading one renders "ABC" in the
// file's TextBrush (the default TextBrush when the file holds no record), for previews.
#pragma once

#include "platform/Bitmap.h"

class TTextBrushViewer : public TBitmap {
 public:
  void LoadFromStream(TStream& stream) override;
};

// Registers TTextBrushViewer for the extension "TBH", described as "TextBrush" (in English:
// the description is translated where it is shown), and with the translated description as
// the type name of .tbh files in the file dialogs.
void RegisterTextBrushViewer();
