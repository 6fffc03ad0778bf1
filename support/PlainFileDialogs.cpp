// The plain Open and Save As dialogs.
#include "support/PlainFileDialogs.h"

#include <exception>

#include "platform/FileDialogs.h"
#include "support/Language.h"
#include "support/Paths.h"

namespace {

// Turns plain arguments into a dialog request, runs it and hands back the user's choice.
// OpenFileDialog and SaveFileDialog add a translated title and a mode and call RunFileDialog,
// which gets its request from PlainRequest and passes it to the desktop's dialogs. The caller's
// file name and filter index serve as both input and output, and change only after a confirmed
// choice.
TFileDialogRequest PlainRequest(const std::string& defaultExt, const std::string& filter,
                                const std::string& initialFolder, const std::string& title, int filterIndex,
                                const std::string& fileName, bool save, bool overwritePrompt) {
  TFileDialogRequest request;
  request.Mode = save ? TFileDialogMode::fdSave : TFileDialogMode::fdOpen;
  request.Title = title;
  request.Filter = filter;
  // Keeps the low 16 bits: 65537 becomes 1, and -1 becomes 65535.
  request.FilterIndex = filterIndex & 0xFFFF;
  request.InitialFolder = initialFolder.empty() ? ExtractFolder(fileName) : initialFolder;
  request.FileName = save ? ExtractName(fileName) : "";
  request.DefaultExt = defaultExt;
  request.FileMustExist = !save;
  request.PathMustExist = true;
  // An Open request never carries the overwrite prompt, whatever the caller passes.
  request.OverwritePrompt = save && overwritePrompt;
  return request;
}

}  // namespace

bool RunFileDialog(const std::string& defaultExt, const std::string& filter, const std::string& initialFolder,
                   const std::string& title, int& filterIndex, std::string& fileName, int mode, bool overwritePrompt) {
  try {
    if (mode != kSaveAsDialog && mode != kOpenDialog) return false;
    const TFileDialogRequest request = PlainRequest(defaultExt, filter, initialFolder, title, filterIndex, fileName,
                                                    mode == kSaveAsDialog, overwritePrompt);
    // The dialog writes to these copies, so a cancelled or failed run cannot disturb the caller's
    // values.
    std::string chosenName = request.FileName;
    int chosenIndex = request.FilterIndex;
    if (!FileDialogs().Run(request, chosenName, chosenIndex)) return false;
    // The string goes first because copying it can throw; the filter index is then still unchanged
    // as well.
    fileName = chosenName;
    filterIndex = chosenIndex;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool OpenFileDialog(const std::string& defaultExt, const std::string& filter, const std::string& initialFolder,
                    int& filterIndex, std::string& fileName) {
  // The last argument has no effect here, as PlainRequest uses it for saving only.
  return RunFileDialog(defaultExt, filter, initialFolder, Translate("Open"), filterIndex, fileName, kOpenDialog, false);
}

bool SaveFileDialog(const std::string& defaultExt, const std::string& filter, const std::string& initialFolder,
                    int& filterIndex, std::string& fileName, bool overwritePrompt) {
  return RunFileDialog(defaultExt, filter, initialFolder, Translate("Save As"), filterIndex, fileName, kSaveAsDialog,
                       overwritePrompt);
}
