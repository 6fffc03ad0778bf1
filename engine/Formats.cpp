// Registers the picture classes of the program's own formats and the TextBrush preview.
#include "engine/Formats.h"

#include "engine/TextBrushViewer.h"
#include "formats/HTMLSignature.h"
#include "formats/OptimisedImage.h"
#include "formats/PortablePixelmap.h"
#include "formats/TextPicture.h"
#include "formats/XBitmap.h"
#include "platform/PictureRegistry.h"
#include "support/Language.h"

void RegisterPictureFormats() {
  try {
    RegisterFileFormat<TPortablePixelmap>("PPM", Translate("Portable Pixelmap"));
    RegisterFileFormat<TPortablePixelmap>("PGM", Translate("Portable Graymap"));
    RegisterFileFormat<TPortablePixelmap>("PBM", Translate("Portable Bitmap"));
    RegisterFileFormat<TXBitmap>("XBM", Translate("X Bitmap"));
    RegisterFileFormat<TTextPicture>("GSP", Translate("Text Picture"));
    RegisterFileFormat<TOptimisedImage>("OMI", Translate("Optimised Multiformat Image"));
    RegisterFileFormat<THTMLSignature>("HTM", Translate("Signature"));
    RegisterFileFormat<THTMLSignature>("HTML", Translate("Signature"));
    RegisterTextBrushViewer();
  } catch (...) {
  }
}
