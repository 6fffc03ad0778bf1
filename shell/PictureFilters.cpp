// The controller's dialog filters and the save formats of the picture save list.
#include "shell/PictureFilters.h"

#include <array>

#include "support/General.h"
#include "support/Language.h"
#include "support/Paths.h"

namespace {
using TFlag = TSaveFormat::TFlag;

// The picture save list in filter order (index 1 first).
constexpr std::array<TSaveFormat, 14> kSaveFormats{{
    {"BMP"},
    {"JPG", TFlag::JpegMode, TJpegMode::jmOptimised},
    {"JPG", TFlag::JpegMode, TJpegMode::jmPlain},
    {"ICO", TFlag::Transparent, TJpegMode::jmPlain, true},
    {"ICO", TFlag::Transparent, TJpegMode::jmPlain, false},
    {"PPM"},
    {"PGM"},
    {"PBM"},
    {"XBM"},
    {"GSP"},
    {"OMI"},
    {"HTM"},
    {"GIF", TFlag::Transparent, TJpegMode::jmPlain, false},
    {"GIF", TFlag::Transparent, TJpegMode::jmPlain, true},
}};
}  // namespace

// The mask is written twice, in the visible description and after the "|" as the pattern itself; a
// change has to be made in both.
std::string TextBrushFilter() { return Translate("TextBrushs") + " (*.tbh)|*.tbh"; }

// The first entry gathers the masks of all the picture types below it, so a new type has to be
// added there as well as in its own entry. The order differs from the save list (Jpeg is 2 and
// Bitmap 3 here), so an index from this dialog must not be given to SaveFormatOf.
std::string PictureOpenFilter() {
  return Translate("All Pictures") + " |*.bmp;*.ico;*.jpg;*.ppm;*.pgm;*.pbm;*.xbm;*.gsp;*.omi;*.htm;*.html;*.gif|" +
         Translate("Jpeg") + " (*.jpg)|*.jpg|" + Translate("Bitmap") + " (*.bmp)|*.bmp|" + Translate("Icon") +
         " (*.ico)|*.ico|" + Translate("Portable Pixelmap") + " (*.ppm)|*.ppm|" + Translate("Portable Graymap") +
         " (*.pgm)|*.pgm|" + Translate("Portable Bitmap") + " (*.pbm)|*.pbm|" + Translate("X Bitmap") +
         " (*.xbm)|*.xbm|" + Translate("Text Picture") + " (*.gsp)|*.gsp|" + Translate("Optimised Multiformat Image") +
         " (*.omi)|*.omi|" + Translate("Signature") + " (*.htm)|*.htm;*.html|" + Translate("GIF") + " (*.gif)|*.gif|" +
         Translate("All Files") + " (*.*)|*.*";
}

// Entry n must describe element n - 1 of kSaveFormats, as the chosen index is the only link
// between them. Entries with the same mask differ just in the flag they set: 2 and 3 in the JPEG
// mode, 4 and 5 as well as 13 and 14 in transparency. Inserting or moving an entry means doing the
// same in the table.
std::string PictureSaveFilter() {
  return Translate("Bitmap") + " (*.bmp)|*.bmp|" + Translate("Optimised") + " " + Translate("Jpeg") +
         " (*.jpg)|*.jpg|" + Translate("Jpeg") + " (*.jpg)|*.jpg|" + Translate("Transparent Icon") +
         " (*.ico)|*.ico|Icon (*.ico)|*.ico|" + Translate("Portable Pixelmap") + " (*.ppm)|*.ppm|" +
         Translate("Portable Graymap") + " (*.pgm)|*.pgm|" + Translate("Portable Bitmap") + " (*.pbm)|*.pbm|" +
         Translate("X Bitmap") + " (*.xbm)|*.xbm|" + Translate("Text Picture") + " (*.gsp)|*.gsp|" +
         Translate("Optimised Multiformat Image") + " (*.omi)|*.omi|" + Translate("Signature") +
         " (*.htm)|*.htm;*.html|" + Translate("GIF") + " (*.gif)|*.gif|" + Translate("Transparent GIF") +
         " (*.gif)|*.gif";
}

// Index 14 gives element 13, the transparent GIF; 0 and 15 both fall back to element 0, BMP.
TSaveFormat SaveFormatOf(int filterIndex) {
  if (filterIndex < 1 || filterIndex > static_cast<int>(kSaveFormats.size())) return kSaveFormats[0];
  return kSaveFormats[filterIndex - 1];
}

// A format without a flag leaves the canvas as an earlier save set it. That is why the opaque ICO
// and GIF entries carry an explicit false: choosing one after its transparent twin switches
// transparency off again.
void ApplySaveFlag(const TSaveFormat& format, TGlintscribe& canvas) {
  if (format.Flag == TFlag::JpegMode) canvas.JpegMode = format.JpegMode;
  if (format.Flag == TFlag::Transparent) canvas.Transparent = format.Transparent;
}

// The comparison is exact, so extension has to be upper case without a dot, as in the format
// table. With "JPG", "photo.jpg" stays as it is and "photo.bmp" becomes "photo.JPG". With "HTM",
// "page.html" becomes "page.HTM", since HTML is a different extension.
std::string WithSaveExtension(const std::string& name, const std::string& extension) {
  if (GetFileExtension(name, true) == extension) return name;
  return General()->StripExtension(name) + "." + extension;
}
