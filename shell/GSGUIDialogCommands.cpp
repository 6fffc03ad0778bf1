// The controller's TextBrush, document and dialog commands: the TextBrush properties dialog,
// the default TextBrush, the TextBrush files and clipboard, the background colour dialog,
// the New and Resize dialogs, applying the text and closing the document.
#include "engine/TextBrush.h"
#include "platform/ErrorTexts.h"
#include "shell/CommandRun.h"
#include "shell/NewImageDlg.h"
#include "shell/Question.h"
#include "shell/TextBrushDialog.h"
#include "support/General.h"
#include "support/Language.h"
#include "support/MessageBoxes.h"
#include "support/Paths.h"

bool TGSGUI::RunOtherAction(int id, TCommandRun& run) {
  TTextBrush& brush = textBrushDialog_->TextBrush();
  switch (id) {
    case 20:
      return TextBrushProperties(run);
    case 21:
      SetFreeFlowing(!GetFreeFlowing());
      return true;
    case 22:
      return RestoreDefaultTextBrush(run);
    case 23:
      return SubCommand(26, ClipboardObjectFile("TBH"), run);
    case 24:
      return SubCommand(25, ClipboardObjectFile("TBH"), run);
    case 25:
      if (!brush.LoadFromFile(run.Param)) {
        run.ErrorText = brush.StatusText();
        return false;
      }
      ApplyDialogBrush();
      return true;
    case 26:
      if (brush.SaveToFile(run.Param)) return true;
      run.ErrorText = brush.StatusText();
      return false;
    case 27:
    case 28:
      return TextBrushFileDialog(id == 27, run);
    case 30:
      return StartUpFiles(run);
    case 31:
      ApplyText();
      return true;
    case 32:
      return NewPictureDialog(run);
    case 33:
      return ResizeDialog(run);
    case 35:
      canvas_->CloseDocument();
      return true;
    default:
      return false;
  }
}

bool TGSGUI::TextBrushProperties(TCommandRun& run) {
  textBrushDialog_->TextBrush().Assign(canvas_->TextBrush());
  run.ErrorText = ErrorText::OutOfMemory;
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
  return SubCommand(14, IntToText(colour), run);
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
  if (!ShowTopLeftAfter(canvas_->NewPicture(width, height, run.ErrorText))) return false;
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
  return canvas_->ResizePicture(width, height, ResizeFit, ResizeCenter, run.ErrorText);
}
