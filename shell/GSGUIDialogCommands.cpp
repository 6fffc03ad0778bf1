// The controller's TextBrush and dialog commands: the TextBrush files, the TextBrush
// properties dialog, the default TextBrush, the background colour dialog and the New and
// Resize dialogs.
#include "engine/TextBrush.h"
#include "platform/ErrorTexts.h"
#include "platform/FailureCause.h"
#include "shell/CommandRun.h"
#include "shell/NewImageDlg.h"
#include "shell/Question.h"
#include "shell/TextBrushDialog.h"
#include "support/General.h"
#include "support/Language.h"
#include "support/MessageBoxes.h"
#include "support/Paths.h"

// A failed TextBrush file names the file, with the system's reason where its steps noted one.
bool TGSGUI::LoadTextBrush(TCommandRun& run) {
  TTextBrush& brush = textBrushDialog_->TextBrush();
  const TFailureCause noted;
  if (!brush.LoadFromFile(run.Param)) {
    run.Error = brush.StatusText();
    run.Error.Because(noted.ReasonOr(run.Param));
    return false;
  }
  ApplyDialogBrush();
  return true;
}

bool TGSGUI::SaveTextBrush(TCommandRun& run) {
  TTextBrush& brush = textBrushDialog_->TextBrush();
  const TFailureCause noted;
  if (brush.SaveToFile(run.Param)) return true;
  run.Error = brush.StatusText();
  run.Error.Because(noted.ReasonOr(run.Param));
  return false;
}

bool TGSGUI::TextBrushProperties(TCommandRun& run) {
  textBrushDialog_->TextBrush().Assign(canvas_->TextBrush());
  run.Error = ErrorText::OutOfMemory;
  if (textBrushDialog_->Execute(false)) ApplyDialogBrush();
  return true;
}

bool TGSGUI::RestoreDefaultTextBrush(TCommandRun&) {
  if (AskQuestion(Translate("Restore default") + "?", mbYes | mbCancel) != TModalResult::mrYes) return true;
  textBrushDialog_->TextBrush().Reset();
  ApplyDialogBrush();
  return true;
}

bool TGSGUI::BackgroundColorDialog(TCommandRun& run) {
  TColor colour = canvas_->BackgroundColor;
  if (!PickColor(colour)) return true;
  return SubCommand(TCommandId::SetBackgroundColor, IntToText(colour), run);
}

bool TGSGUI::NewPictureDialog(TCommandRun& run) {
  int width = NewWidth;
  int height = NewHeight;
  bool unusedFit = false;
  bool unusedCenter = false;
  const auto dialog = std::make_unique<TNewImageDlg>();
  if (!dialog->Execute(TNewImageDlg::kModeNew, width, height, unusedFit, unusedCenter)) return true;
  BeginBusy(run);
  // A size that could not be made is not kept, so that New and the next start do not fail
  // the same way.
  if (!ShowTopLeftAfter(canvas_->NewPicture(width, height, run.Error))) return false;
  NewWidth = width;
  NewHeight = height;
  return true;
}

bool TGSGUI::ResizeDialog(TCommandRun& run) {
  int width = canvas_->Picture().Width();
  int height = canvas_->Picture().Height();
  bool fit = ResizeFit;
  bool center = ResizeCenter;
  const auto dialog = std::make_unique<TNewImageDlg>();
  if (!dialog->Execute(TNewImageDlg::kModeResize, width, height, fit, center)) return true;
  ResizeFit = fit;
  ResizeCenter = center;
  BeginBusy(run);
  return canvas_->ResizePicture(width, height, ResizeFit, ResizeCenter, run.Error);
}
