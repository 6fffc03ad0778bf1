// The controller's dialog filters and the save formats of the picture save list, made from
// the table of picture formats.
#include "shell/PictureFilters.h"

#include "support/General.h"
#include "support/Language.h"
#include "support/Paths.h"

namespace {
// "*.htm;*.html": the row's extensions as the dialog's pattern.
std::string PatternOf(const TPictureFormat& format) {
  // Null slots of the extension array are skipped. The separator depends on what is already
  // written and not on the slot's index, so the pattern never starts with ";".
  std::string pattern;
  for (const char* extension : format.Extensions)
    if (extension) pattern += (pattern.empty() ? "*." : ";*.") + LowerCaseAscii(extension);
  return pattern;
}

// "Caption (*.ext)|pattern|": the caption, the first extension, the row's pattern.
std::string FilterEntry(const std::string& caption, const TPictureFormat& format) {
  // The first extension must be set, since it is read without a null test. The closing "|" lets
  // entries be strung together; whoever ends the list has to add another entry or remove it.
  return caption + " (*." + LowerCaseAscii(format.Extensions[0]) + ")|" + PatternOf(format) + "|";
}

// An empty Lead means no lead, so it must be a string and not null. The lead goes through
// Translate whenever there is one, the caption only when the entry asks for it.
std::string SaveCaption(const TSaveEntry& entry) {
  const std::string caption = entry.Translated ? Translate(entry.Caption) : entry.Caption;
  return *entry.Lead ? Translate(entry.Lead) + " " + caption : caption;
}

// The save entry at the 1-based place of the list and its row; null when there is none.
const TSaveEntry* SaveEntryAt(int position, const TPictureFormat*& row) {
  // Rows are searched in table order, and row stays untouched when no entry matches. A position of
  // 0 or below keeps an entry out of the list.
  for (const TPictureFormat& format : PictureFormats())
    for (const TSaveEntry& entry : format.SaveEntries)
      if (entry.Position > 0 && entry.Position == position) {
        row = &format;
        return &entry;
      }
  return nullptr;
}

const TPictureFormat* OpenRowAt(int position) {
  for (const TPictureFormat& format : PictureFormats())
    if (format.OpenPosition > 0 && format.OpenPosition == position) return &format;
  return nullptr;
}
}  // namespace

std::string TextBrushFilter() { return Translate("TextBrushs") + " (*.tbh)|*.tbh"; }

std::string PictureOpenFilter() {
  std::string all;
  for (const TPictureFormat& format : PictureFormats())
    if (format.OpenPosition > 0) all += (all.empty() ? "" : ";") + PatternOf(format);
  std::string filter = Translate("All Pictures") + " |" + all + "|";
  // The walk ends at the first place without a row, so open positions must run 1, 2, 3 without a
  // gap. "All Pictures" takes filter index 1, which puts the format of open position 1 at index 2.
  for (int position = 1; const TPictureFormat* format = OpenRowAt(position); ++position)
    filter += FilterEntry(Translate(format->OpenCaption), *format);
  return filter + Translate("All Files") + " (*.*)|*.*";
}

std::string PictureSaveFilter() {
  std::string filter;
  const TPictureFormat* format = nullptr;
  for (int position = 1; const TSaveEntry* entry = SaveEntryAt(position, format); ++position)
    filter += FilterEntry(SaveCaption(*entry), *format);
  // Removes the last entry's closing "|". The string must not be empty here, so the table needs a
  // save entry at position 1.
  filter.pop_back();
  return filter;
}

TSaveFormat SaveFormatOf(int filterIndex) {
  const TPictureFormat* format = nullptr;
  const TSaveEntry* entry = SaveEntryAt(filterIndex, format);
  // An index of 0, a negative one or one past the end finds nothing and takes the first entry,
  // which must exist because the result is read without a test.
  if (!entry) entry = SaveEntryAt(1, format);
  return {format->Extensions[0], entry->Flag, entry->JpegMode, entry->Transparent};
}

void ApplySaveFlag(const TSaveFormat& format, TGlintscribe& canvas) {
  // A format without the matching flag leaves the canvas value as it was.
  if (format.Flag == TSaveFlag::JpegMode) canvas.JpegMode = format.JpegMode;
  if (format.Flag == TSaveFlag::Transparent) canvas.Transparent = format.Transparent;
}

std::string WithSaveExtension(const std::string& name, const std::string& extension) {
  // The comparison is exact, so the extension has to be passed in upper case, as the format table
  // gives it: "a.bmp" with "BMP" stays, "a.png" becomes "a.BMP".
  if (GetFileExtension(name, true) == extension) return name;
  return General()->StripExtension(name) + "." + extension;
}
