// The filter lists of the controller's file dialogs, and the save formats that the filter
// index of the picture save dialog chooses, with the rule that gives a name its extension.
#pragma once

#include <string>

#include "engine/Formats.h"
#include "engine/Glintscribe.h"

// "TextBrushs (*.tbh)|*.tbh", translated.
std::string TextBrushFilter();
// The entries of the picture open dialog ("All Pictures" with every format's pattern, one
// per format in its open place, "All Files") and of the picture save dialog (one per save
// entry, in its place).
std::string PictureOpenFilter();
std::string PictureSaveFilter();

// What one entry of the picture save list writes: the extension (upper case, no dot) and the
// canvas save flag it sets, if any.
struct TSaveFormat {
  const char* Extension = "BMP";
  TSaveFlag Flag = TSaveFlag::None;
  TJpegMode JpegMode = TJpegMode::jmPlain;
  bool Transparent = false;
};

// The format of a 1-based filter index; any index without an entry is Bitmap (the first).
TSaveFormat SaveFormatOf(int filterIndex);
// Sets the format's flag on the canvas (nothing for formats without one).
void ApplySaveFlag(const TSaveFormat& format, TGlintscribe& canvas);
// The name with the extension: unchanged when it already has it in any case, else its own
// extension (after the last "." of the last path part) replaced by "." + extension.
std::string WithSaveExtension(const std::string& name, const std::string& extension);
