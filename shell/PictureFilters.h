// The filter lists of the controller's file dialogs, and the save formats that the filter
// index of the picture save dialog chooses, with the rule that gives a name its extension.
#pragma once

#include <string>

#include "engine/Glintscribe.h"

// "TextBrushs (*.tbh)|*.tbh", translated.
std::string TextBrushFilter();
// The 13 entries of the picture open dialog and the 14 of the picture save dialog.
std::string PictureOpenFilter();
std::string PictureSaveFilter();

// What one entry of the picture save list writes: the extension (upper case, no dot) and the
// canvas save flag it sets, if any.
struct TSaveFormat {
  enum class TFlag { None, JpegMode, Transparent };
  const char* Extension = "BMP";
  TFlag Flag = TFlag::None;
  TJpegMode JpegMode = TJpegMode::jmPlain;
  bool Transparent = false;
};

// The format of a 1-based filter index; any index outside 1..14 is Bitmap.
TSaveFormat SaveFormatOf(int filterIndex);
// Sets the format's flag on the canvas (nothing for formats without one).
void ApplySaveFlag(const TSaveFormat& format, TGlintscribe& canvas);
// The name with the extension: unchanged when it already has it in any case, else its own
// extension (after the last "." of the last path part) replaced by "." + extension.
std::string WithSaveExtension(const std::string& name, const std::string& extension);
