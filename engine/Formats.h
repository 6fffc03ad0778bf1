// The picture formats of the program, one row each: the extensions, the description the
// registry keeps, the picture class that reads it, the writer that saves the canvas's picture
// in it, and its entries in the open and save dialogs' lists (caption and place, and for a
// save entry the canvas flag it sets). Registration, save by extension and the dialogs'
// filter lists are all made from the table. Captions and descriptions are kept in English and
// translated where they are shown.
#pragma once

#include <array>
#include <span>
#include <string>

#include "engine/Glintscribe.h"

// What a writer saves, and where.
struct TSaveJob {
  TBitmap& Picture;
  const std::string& FileName;
  bool Transparent;
  TJpegMode JpegMode;
};

// A writer saves the job's picture; it arrives with "Out of memory" and sets "Out of disk
// space" just before its writing call, unless the row names other texts. The picture classes'
// own texts are not passed on.
using TPictureWriter = bool (*)(TSaveJob& job, std::string& errorText);

// The canvas setting that an entry of the save list sets before the save.
enum class TSaveFlag { None, JpegMode, Transparent };

// One entry of the picture save dialog's list.
struct TSaveEntry {
  int Position = 0;          // 1-based place in the list; 0 for no entry
  const char* Caption = "";  // shown before " (*.ext)"
  const char* Lead = "";     // a word translated on its own and shown, with a space, before the caption
  bool Translated = true;    // false: the caption is shown as it stands
  TSaveFlag Flag = TSaveFlag::None;
  TJpegMode JpegMode = TJpegMode::jmPlain;
  bool Transparent = false;
};

struct TPictureFormat {
  // Upper case, without the dot; the first names the format in the dialogs' captions. The
  // second is null when there is only one.
  std::array<const char*, 2> Extensions;
  const char* Description;  // as the registry keeps it
  void (*Register)(const std::string& extension, const std::string& description);
  TPictureWriter Save;
  // A file the class fails to read is tried as a Windows bitmap; without the retry the
  // reader's own error text is the open's.
  bool BitmapRetry = true;
  int OpenPosition = 0;  // 1-based place in the open list after "All Pictures"; 0 for none
  const char* OpenCaption = "";
  std::array<TSaveEntry, 2> SaveEntries{};
};

// Every row, in the order of the open list's "All Pictures" entry.
std::span<const TPictureFormat> PictureFormats();
// The row of the extension (upper case, without the dot); null when none has it.
const TPictureFormat* PictureFormatOf(const std::string& extension);
// The row that every extension without a row of its own is saved as: Windows bitmap.
const TPictureFormat& DefaultPictureFormat();

// Registers every row's extensions with the row's class and description. A failure stops the
// registration silently.
void RegisterPictureFormats();

// The description registered for the extension (with or without its dot, any case),
// translated; "" when no class is registered for it.
std::string DescriptionOf(const std::string& extension);
