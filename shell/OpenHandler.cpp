// The file dialog service.
#include "shell/OpenHandler.h"

#include <exception>

#include "platform/FileDialogs.h"
#include "platform/ServiceInstance.h"
#include "shell/FilePreview.h"
#include "support/Language.h"
#include "support/Paths.h"
#include "support/PlainFileDialogs.h"

namespace {

// Any other class counts as a save dialog, both for the title and for the starting name.
bool IsOpenClass(TDialogClass dialogClass) {
  return dialogClass == TDialogClass::OpenPictureDialog || dialogClass == TDialogClass::OpenDialog;
}

// Picture classes run through the FileDialogs service with a preview; the rest use the plain
// dialogs.
bool IsPictureClass(TDialogClass dialogClass) {
  return dialogClass == TDialogClass::OpenPictureDialog || dialogClass == TDialogClass::SavePictureDialog;
}

TFileDialogRequest PictureRequest(const TOpenInfo& info, bool open, const std::string& folder,
                                  const std::string& startName) {
  TFileDialogRequest request;
  request.Mode = open ? TFileDialogMode::fdOpen : TFileDialogMode::fdSave;
  request.Title = Translate(open ? "Open" : "Save As");
  request.Filter = info.Filter;
  request.FilterIndex = info.FilterIndex;
  request.InitialFolder = folder;
  request.FileName = startName;
  request.DefaultExt = info.DefaultExt;
  // Each option is one bit of info.Options and becomes a separate flag of the request.
  request.FileMustExist = (info.Options & ofFileMustExist) != 0;
  request.PathMustExist = (info.Options & ofPathMustExist) != 0;
  request.OverwritePrompt = (info.Options & ofOverwritePrompt) != 0;
  request.Preview = DrawFilePreview;
  return request;
}

}  // namespace

// An empty or missing folder is replaced by the data folder. If the lookup throws, result keeps
// the value the caller gave it.
void topenhandler::ResolveFolder(const std::string& folder, std::string& result) {
  try {
    result = FolderExists(folder) ? folder : DataPath("");
  } catch (const std::exception&) {
  }
}

bool topenhandler::RunPictureDialog(TOpenInfo& info, bool open, const std::string& folder, const std::string& startName,
                                    std::string& fileName) {
  const TFileDialogRequest request = PictureRequest(info, open, folder, startName);
  // The dialog works on copies, so if Run throws, info still has its old filter index for the
  // plain dialog that follows.
  std::string chosenName = startName;
  int chosenIndex = info.FilterIndex;
  const bool chosen = FileDialogs().Run(request, chosenName, chosenIndex);
  // Name and filter index are written back whatever the outcome, so callers have to go by the
  // returned value.
  fileName = chosenName;
  info.FilterIndex = chosenIndex;
  return chosen;
}

bool topenhandler::Execute(TOpenInfo& info, TDialogClass dialogClass, const std::string& initialDir,
                           std::string& fileName) {
  fileName.clear();
  const bool open = IsOpenClass(dialogClass);
  try {
    // Opening proposes no name; saving proposes the name part of info.FileName. The plain dialogs
    // below also return their choice in this variable.
    std::string startName = open ? "" : ExtractName(info.FileName);
    std::string folder;
    // A given initialDir wins; without one the folder of the current file is used.
    ResolveFolder(initialDir.empty() ? ExtractFolder(info.FileName) : initialDir, folder);
    if (IsPictureClass(dialogClass)) return RunPictureDialog(info, open, folder, startName, fileName);
    const bool chosen = open ? OpenFileDialog(info.DefaultExt, info.Filter, folder, info.FilterIndex, startName)
                             : SaveFileDialog(info.DefaultExt, info.Filter, folder, info.FilterIndex, startName, false);
    if (chosen) fileName = startName;
    return chosen;
  } catch (const std::exception&) {
    // Stops the fallback after one step: a failed picture dialog is retried as the plain dialog of
    // the same direction, and a failure there ends here with false.
    if (!IsPictureClass(dialogClass)) return false;
    try {
      return Execute(info, open ? TDialogClass::OpenDialog : TDialogClass::SaveDialog, initialDir, fileName);
    } catch (const std::exception&) {
      return false;
    }
  }
}

topenhandler* OpenHandler() { return ServiceInstance<topenhandler>(); }
