// The file dialog service: one object runs every open and save dialog of the program from a
// caller's request record, either as a picture dialog with a preview pane or as the plain
// dialog of the support library.
#pragma once

#include <cstdint>
#include <string>

// Options of a picture dialog; the plain dialogs use their own fixed options.
enum TOpenOption : uint8_t {
  ofHideReadOnly = 1,
  ofFileMustExist = 2,
  ofPathMustExist = 4,
  ofOverwritePrompt = 8,
};
using TOpenOptions = uint8_t;

// One open or save dialog of a caller, remembered from one run to the next.
struct TOpenInfo {
  std::string DefaultExt;    // added to a typed name without one; empty for none
  TOpenOptions Options = 0;  // picture dialogs only
  std::string Filter;        // "description|mask" pairs, all joined by "|"
  int FilterIndex = 1;       // 1-based; written back after every run
  std::string FileName;      // the last file chosen, or the folder to start in
};

// The dialog a caller asks for.
enum class TDialogClass { OpenPictureDialog, SavePictureDialog, OpenDialog, SaveDialog };

class topenhandler {
 public:
  // folder when it names an existing folder, else the data folder itself. Never raises.
  static void ResolveFolder(const std::string& folder, std::string& result);

  // Runs the dialog in InitialDir (when empty: the folder of Info.FileName), the save dialogs
  // proposing the name part of Info.FileName. True when the user chose a file, which is then
  // in fileName; Info.FilterIndex takes the filter chosen in a picture dialog or on success.
  // A picture dialog that cannot be shown falls back once to the plain dialog of its direction.
  bool Execute(TOpenInfo& info, TDialogClass dialogClass, const std::string& initialDir, std::string& fileName);

 private:
  bool RunPictureDialog(TOpenInfo& info, bool open, const std::string& folder, const std::string& startName,
                        std::string& fileName);
};

// The one file dialog service, created on first use; nullptr when it cannot be created.
topenhandler* OpenHandler();
