// Registers the picture classes and the TextBrush preview, and translates their descriptions
// for display.
#include "engine/Formats.h"

#include "engine/TextBrushViewer.h"
#include "formats/HTMLSignature.h"
#include "formats/OptimisedImage.h"
#include "formats/PortablePixelmap.h"
#include "formats/TextPicture.h"
#include "formats/XBitmap.h"
#include "platform/Bitmap.h"
#include "platform/Icon.h"
#include "platform/Jpeg.h"
#include "platform/PictureRegistry.h"
#include "support/Language.h"

// One try block spans the whole list, so an exception leaves the formats registered before it in
// place and skips those after it, the TextBrush preview being the last. Nothing is thrown to the
// caller. One class can serve several extensions, as with PPM, PGM and PBM, each under its own
// description.
void RegisterPictureFormats() {
  try {
    RegisterFileFormat<TBitmap>("BMP", "Bitmap");
    RegisterFileFormat<TJPEGImage>("JPG", "Jpeg");
    RegisterFileFormat<TIcon>("ICO", "Windows Icon");
    RegisterFileFormat<TPortablePixelmap>("PPM", "Portable Pixelmap");
    RegisterFileFormat<TPortablePixelmap>("PGM", "Portable Graymap");
    RegisterFileFormat<TPortablePixelmap>("PBM", "Portable Bitmap");
    RegisterFileFormat<TXBitmap>("XBM", "X Bitmap");
    RegisterFileFormat<TTextPicture>("GSP", "Text Picture");
    RegisterFileFormat<TOptimisedImage>("OMI", "Optimised Multiformat Image");
    RegisterFileFormat<THTMLSignature>("HTM", "Signature");
    RegisterFileFormat<THTMLSignature>("HTML", "Signature");
    RegisterTextBrushViewer();
  } catch (...) {
  }
}

std::string DescriptionOf(const std::string& extension) {
  const std::string description = FileFormatDescription(extension);
  // An empty description means an unregistered extension and is returned as it is, without a
  // lookup in the translations.
  return description.empty() ? description : Translate(description);
}
