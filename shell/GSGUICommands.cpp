// The controller's command dispatcher: the queries, the execute frame around every command
// and the table of actions on the picture. The file, dialog and TextBrush commands are in
// GSGUIFileCommands.cpp and GSGUIDialogCommands.cpp.
#include <QLineEdit>
#include <QPalette>
#include <algorithm>
#include <cstdint>

#include "platform/ErrorTexts.h"
#include "platform/QtBridge.h"
#include "shell/CommandRun.h"
#include "support/General.h"
#include "support/MessageBoxes.h"
#include "support/Paths.h"
#include "support/PrinterProgram.h"

namespace {
constexpr TColor kUnappliedTextColor = RGB(200, 230, 255);

// Commands that set the busy state only once their dialog closed with OK.
bool SetsBusyAfterDialog(int id) { return id == 5 || id == 6 || id == 27 || id == 28 || id == 32 || id == 33; }

// numerator / denominator (denominator > 0) rounded to the nearest integer, a half to even.
int64_t DivideRoundHalfEven(int64_t numerator, int64_t denominator) {
  int64_t quotient = numerator / denominator;
  int64_t remainder = numerator % denominator;
  if (remainder < 0) {
    remainder += denominator;
    --quotient;
  }
  const int64_t twice = 2 * remainder;
  if (twice > denominator || (twice == denominator && quotient % 2 != 0)) ++quotient;
  return quotient;
}

// A side grown by percent % (shrunk for a negative percent), within 1..65535.
int ScaledSide(int side, int percent) {
  const int64_t scaled = DivideRoundHalfEven(int64_t{side} * (100 + int64_t{percent}), 100);
  return static_cast<int>(std::clamp<int64_t>(scaled, 1, 65535));
}
}  // namespace

bool TGSGUI::RunCommand(int id, const std::string& param, bool interactive, std::string& errorText) {
  const TCallDepth depth(callDepth_);
  TCommandRun run{param, interactive, errorText};
  bool result = false;
  try {
    errorText = ErrorText::Unexpected;
    if (id <= 0 || id >= kVisibleQuery) return Query(id, !(interactive && Busy()));
    result = id > kLastCommand || ExecuteCommand(id, run);
  } catch (...) {
    result = false;
  }
  FinishCommand(run, result);
  return result;
}

bool TGSGUI::CommandParam(int id, const std::string& param) {
  try {
    std::string errorText;
    return RunCommand(id, param, true, errorText);
  } catch (...) {
    return false;
  }
}

bool TGSGUI::Command(int id) { return CommandParam(id, std::string()); }

bool TGSGUI::CommandQuiet(int id) {
  try {
    std::string errorText;
    return RunCommand(id, std::string(), false, errorText);
  } catch (...) {
    return false;
  }
}

bool TGSGUI::Query(int id, bool idle) {
  try {
    if (id == 0 || id == kVisibleQuery) return true;
    if (id >= -kLastCommand && id < 0) return IsEnabled(-id, idle);
    return id > kVisibleQuery && id <= kVisibleQuery + kLastCommand;
  } catch (...) {
    return false;
  }
}

bool TGSGUI::ExecuteCommand(int id, TCommandRun& run) {
  if (!CommandQuiet(-id)) return false;
  if (!SetsBusyAfterDialog(id)) BeginBusy(run);
  return RunPictureAction(id, run);
}

void TGSGUI::BeginBusy(TCommandRun& run) {
  if (!run.Interactive || run.SetBusy) return;
  run.SetBusy = true;
  SetBusy(true);
}

void TGSGUI::FinishCommand(const TCommandRun& run, bool result) {
  try {
    if (run.SetBusy) SetBusy(false);
    Refresh(true);
    if (run.Interactive && !result) ShowError(run.ErrorText);
  } catch (...) {
  }
}

bool TGSGUI::SubCommand(int id, const std::string& param, TCommandRun& run) {
  return RunCommand(id, param, false, run.ErrorText);
}

bool TGSGUI::IsEnabled(int id, bool idle) {
  switch (id) {
    case 3:
      return idle && canvas_->HasFileName;
    case 7:
      return idle && PrinterProgramExists();
    case 8:
      return idle && canvas_->UndoAvailable();
    case 9:
      return idle && canvas_->CanCut();
    case 10:
      return idle && canvas_->CanCopy();
    case 11:
    case 12:
      return idle && canvas_->ClipboardHasPicture();
    case 13:
      return idle && canvas_->CanClear();
    case 16:
    case 17:
      return idle && canvas_->CanFlipMirror();
    case 18:
    case 29:
      return idle && canvas_->CanRotate();
    case 19:
      return idle && canvas_->CanInvert();
    case 30:
    case 35:
      return true;
    case 31:
      return ApplyTextQuery(idle);
    default:
      return idle;
  }
}

bool TGSGUI::ApplyTextQuery(bool idle) {
  const bool differs = GetText() != canvas_->TextBrush().Text();
  if (textBox_) {
    QPalette palette = textBox_->palette();
    palette.setColor(QPalette::Base, ToQColor(differs ? kUnappliedTextColor : clWindow));
    textBox_->setPalette(palette);
  }
  return idle && differs;
}

bool TGSGUI::RunPictureAction(int id, TCommandRun& run) {
  TGlintscribe& canvas = *canvas_;
  std::string& error = run.ErrorText;
  switch (id) {
    case 1:
      return ShowTopLeftAfter(canvas.NewPicture(NewWidth, NewHeight, error));
    case 2:
      if (!ShowTopLeftAfter(canvas.Open(run.Param, error))) return false;
      PictureSaveRequest.FileName = PictureOpenRequest.FileName;
      return true;
    case 3:
      return canvas.Save(error);
    case 4:
      return canvas.SaveToFile(run.Param, error);
    case 5:
      return OpenPictureDialog(run);
    case 6:
      return SaveAs(run);
    case 7:
      return PrintWithPrinterProgram(&canvas.Picture(), ExtractName(canvas.FileName), error);
    case 8:
      return canvas.Undo(error);
    case 9:
      return canvas.Cut(error);
    case 10:
      return canvas.CopyToClipboard(error);
    case 11:
      return canvas.Paste(error);
    case 12:
      return canvas.PasteToFit(error);
    case 13:
      return canvas.Clear(error);
    case 14:
      return canvas.SetBackgroundColor(ResolveColor(ParseInt(run.Param)), error);
    case 15:
      return BackgroundColorDialog(run);
    case 16:
      return canvas.FlipMirror(TFlipMirrorMode::fmMirror, error);
    case 17:
      return canvas.FlipMirror(TFlipMirrorMode::fmFlip, error);
    case 18:
      return canvas.Rotate(ParseInt(run.Param), error);
    case 19:
      return canvas.Invert(error);
    case 29:
      return SubCommand(18, "90", run);
    case 34:
      return EnlargeOrShrink(run);
    case 36:
      return canvas.Shade(ParseInt(run.Param), error);
    case 37:
      return canvas.Distort(ParseInt(run.Param), error);
    default:
      return RunOtherAction(id, run);
  }
}

bool TGSGUI::EnlargeOrShrink(TCommandRun& run) {
  const TBitmap& picture = canvas_->Picture();
  const int percent = ParseInt(run.Param);
  return canvas_->ResizePicture(ScaledSide(picture.Width(), percent), ScaledSide(picture.Height(), percent), true,
                                false, run.ErrorText);
}
