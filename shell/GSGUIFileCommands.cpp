// The controller's file commands: opening a picture, the picture open dialog, Save As with
// its format table and replace question, the TextBrush open and save dialogs and the
// start-up command that takes the command-line files.
#include "platform/ErrorTexts.h"
#include "shell/CommandRun.h"
#include "shell/PictureFilters.h"
#include "shell/Question.h"
#include "support/Language.h"
#include "support/MessageBoxes.h"
#include "support/Paths.h"

namespace {
// The file dialog service; false when the user cancelled or there is no service.
bool RunFileDialog(TOpenInfo& request, TDialogClass dialogClass, const std::string& folder, std::string& name) {
  topenhandler* service = OpenHandler();
  return service && service->Execute(request, dialogClass, folder, name);
}

// "This file already exists." with the name; only Yes replaces the file.
bool ReplaceAllowed(const std::string& name) {
  const std::string text = name + "\r\n" + Translate("This file already exists.") + "\r\n\r\n" +
                           Translate("Replace existing file") + Translate("?");
  return AskQuestion(text, mbYesNo) == TModalResult::mrYes;
}
}  // namespace

bool TGSGUI::OpenFile(TCommandRun& run) {
  if (!ShowTopLeftAfter(canvas_->Open(run.Param, run.Error))) return false;
  PictureSaveRequest.FileName = PictureOpenRequest.FileName;
  return true;
}

bool TGSGUI::OpenPictureDialog(TCommandRun& run) {
  std::string name;
  if (!RunFileDialog(PictureOpenRequest, TDialogClass::OpenDialog, run.Param, name)) return true;
  BeginBusy(run);
  PictureOpenRequest.FileName = name;
  PictureSaveRequest.FileName = name;
  return SubCommand(TCommandId::OpenFile, name, run);
}

bool TGSGUI::SaveAs(TCommandRun& run) {
  PictureSaveRequest.FileName =
      ExtractFolder(PictureSaveRequest.FileName) + Paths()->StripExtension(ExtractName(canvas_->FileName));
  std::string name;
  TSaveFormat format;
  do {
    if (!RunFileDialog(PictureSaveRequest, TDialogClass::SaveDialog, run.Param, name)) return true;
    BeginBusy(run);
    format = SaveFormatOf(PictureSaveRequest.FilterIndex);
    name = WithSaveExtension(name, format.Extension);
  } while (FileFound(name) && !ReplaceAllowed(name));
  ApplySaveFlag(format, *canvas_);
  PictureSaveRequest.FileName = name;
  PictureOpenRequest.FileName = name;
  return SubCommand(TCommandId::SaveToFile, name, run);
}

bool TGSGUI::TextBrushFileDialog(bool open, TCommandRun& run) {
  TOpenInfo& request = open ? TextBrushOpenRequest : TextBrushSaveRequest;
  TOpenInfo& other = open ? TextBrushSaveRequest : TextBrushOpenRequest;
  const TDialogClass dialogClass = open ? TDialogClass::OpenPictureDialog : TDialogClass::SavePictureDialog;
  std::string name;
  if (!RunFileDialog(request, dialogClass, run.Param, name)) return true;
  BeginBusy(run);
  request.FileName = name;
  other.FileName = name;
  return SubCommand(open ? TCommandId::LoadTextBrush : TCommandId::SaveTextBrush, name, run);
}

// The first file that fails to open is reported with its name and ends the list; the
// TextBrush saved at the last exit is loaded whenever no TextBrush file came from the list.
bool TGSGUI::StartUpFiles(TCommandRun& run) {
  bool allOpened = true;
  bool brushOpened = false;
  for (const std::string& name : commandLine_) {
    if (name.empty()) continue;
    const bool brush = GetFileExtension(name, true) == "TBH";
    if (!SubCommand(brush ? TCommandId::LoadTextBrush : TCommandId::OpenFile, name, run)) {
      ShowError(run.Error.Text, run.Error.Cause.empty() ? name : run.Error.Cause);
      allOpened = false;
      break;
    }
    brushOpened = brushOpened || brush;
  }
  const bool brushLoaded = brushOpened || SubCommand(TCommandId::LoadTextBrush, run.Param, run);
  return allOpened && brushLoaded;
}
