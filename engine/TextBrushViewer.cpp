// TTextBrushViewer: previews a TextBrush record by rendering "ABC" with it.
#include "engine/TextBrushViewer.h"

#include <exception>

#include "engine/TextBrush.h"
#include "platform/Canvas.h"
#include "platform/Cursors.h"
#include "platform/PictureRegistry.h"
#include "support/Language.h"

void TTextBrushViewer::LoadFromStream(TStream& stream) {
  const TBusyCursor hourGlass;
  try {
    TTextBrush brush;
    brush.SetAutoRender(false);
    brush.LoadFromStream(stream);  // a stream without a record previews the default TextBrush
    brush.SetText(Translate("ABC"));
    brush.Render();
    SetSize(brush.Bitmap().Width(), brush.Bitmap().Height());
    Canvas().Draw(0, 0, brush.Bitmap());
  } catch (const std::exception&) {
  }
}

void RegisterTextBrushViewer() {
  // The program's own format: the file dialogs name .tbh files by the description.
  RegisterFileFormat<TTextBrushViewer>("TBH", "TextBrush", Translate("TextBrush"));
}
