// The controller's command dispatcher: the command table, the queries, the execute frame
// around every command and the actions on the picture. The longer file, dialog and TextBrush
// commands are in GSGUIFileCommands.cpp and GSGUIDialogCommands.cpp.
#include <QLineEdit>
#include <QPalette>
#include <algorithm>
#include <cstdint>
#include <new>
#include <exception>

#include "platform/ErrorTexts.h"
#include "platform/QtBridge.h"
#include "shell/CommandRun.h"
#include "support/General.h"
#include "support/MessageBoxes.h"
#include "support/Paths.h"
#include "support/PrinterProgram.h"

namespace {
// Background of the text box while its text differs from the canvas TextBrush's; ApplyTextQuery
// goes back to clWindow once the two agree.
constexpr TColor kUnappliedTextColor = RGB(200, 230, 255);

// numerator / denominator (denominator > 0) rounded to the nearest integer, a half to even.
int64_t DivideRoundHalfEven(int64_t numerator, int64_t denominator) {
  // C++ division truncates toward zero, so a negative numerator can leave a negative remainder.
  // The correction below turns that into a floor quotient with a remainder in 0..denominator-1,
  // which lets a single rounding test serve both signs. For -250 / 100 the quotient -2 and
  // remainder -50 become -3 and 50.
  int64_t quotient = numerator / denominator;
  int64_t remainder = numerator % denominator;
  if (remainder < 0) {
    remainder += denominator;
    --quotient;
  }
  const int64_t twice = 2 * remainder;
  // An exact half goes up only from an odd quotient: 250 / 100 stays at 2, 350 / 100 goes from 3
  // to 4, and -250 / 100 goes from -3 to -2.
  if (twice > denominator || (twice == denominator && quotient % 2 != 0)) ++quotient;
  return quotient;
}

// A side grown by percent % (shrunk for a negative percent), within 1..65535.
int ScaledSide(int side, int percent) {
  // The product is formed in 64 bits because a large percent would overflow an int. A side of 25
  // with percent 10 gives 2750 / 100, a tie at 27, hence 28. A percent of -100 or less yields zero
  // or a negative value, which the clamp lifts to 1.
  const int64_t scaled = DivideRoundHalfEven(int64_t{side} * (100 + int64_t{percent}), 100);
  return static_cast<int>(std::clamp<int64_t>(scaled, 1, 65535));
}
}  // namespace

using enum TEnabledRule;
using enum TBusyStart;

// The command table, in command order: name, enabled rule, when the busy state starts, the
// handler, and the toolbar button for the rows that have one (slot 13 is the caption button
// Apply). Laid out by hand, a row at a glance.
// clang-format off
const TGSGUI::TCommand TGSGUI::kCommands[kLastCommand] = {
    {TCommandId::NewPicture, Idle, AtStart,
     [](TGSGUI& gui, TCommandRun& run) {
       // NewPicture runs first as the argument; its result passes through ShowTopLeftAfter
       // unchanged and so decides whether the command succeeded.
       return gui.ShowTopLeftAfter(gui.canvas_->NewPicture(gui.NewWidth, gui.NewHeight, run.Error));
     },
     {.Slot = 0, .Hint = "New"}},
    {TCommandId::OpenFile, Idle, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.OpenFile(run); }},
    {TCommandId::Save, HasFileName, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.canvas_->Save(run.Error); }},
    {TCommandId::SaveToFile, Idle, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.canvas_->SaveToFile(run.Param, run.Error); }},
    {TCommandId::Open, Idle, AfterDialog,
     [](TGSGUI& gui, TCommandRun& run) { return gui.OpenPictureDialog(run); }, {.Slot = 1, .Hint = "Open..."}},
    {TCommandId::SaveAs, Idle, AfterDialog,
     [](TGSGUI& gui, TCommandRun& run) { return gui.SaveAs(run); }, {.Slot = 2, .Hint = "Save As..."}},
    {TCommandId::Print, PrinterFound, AtStart,
     [](TGSGUI& gui, TCommandRun& run) {
       TGlintscribe& canvas = *gui.canvas_;
       return PrintWithPrinterProgram(&canvas.Picture(), ExtractName(canvas.FileName), run.Error);
     },
     {.Slot = 3, .Hint = "Print", .Gap = 5}},
    {TCommandId::Undo, UndoAvailable, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.canvas_->Undo(run.Error.Text); }, {.Slot = 4, .Hint = "Undo"}},
    {TCommandId::Cut, CanCut, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.canvas_->Cut(run.Error); }},
    {TCommandId::Copy, CanCopy, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.canvas_->CopyToClipboard(run.Error); },
     {.Slot = 5, .Hint = "Copy"}},
    {TCommandId::Paste, ClipboardPicture, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.canvas_->Paste(run.Error); }, {.Slot = 6, .Hint = "Paste"}},
    {TCommandId::PasteToFit, ClipboardPicture, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.canvas_->PasteToFit(run.Error); },
     {.Slot = 7, .Hint = "Paste to Fit", .Gap = 5}},
    {TCommandId::Clear, CanClear, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.canvas_->Clear(run.Error); }},
    {TCommandId::SetBackgroundColor, Idle, AtStart,
     [](TGSGUI& gui, TCommandRun& run) {
       // The colour arrives as a number in the parameter text and goes through ResolveColor before
       // the canvas gets it.
       return gui.canvas_->SetBackgroundColor(ResolveColor(ParseInt(run.Param)), run.Error.Text);
     }},
    {TCommandId::BackgroundColor, Idle, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.BackgroundColorDialog(run); }},
    {TCommandId::Mirror, CanFlipMirror, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.canvas_->FlipMirror(TFlipMirrorMode::fmMirror, run.Error); },
     {.Slot = 8, .Hint = "Mirror"}},
    {TCommandId::Flip, CanFlipMirror, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.canvas_->FlipMirror(TFlipMirrorMode::fmFlip, run.Error); },
     {.Slot = 9, .Hint = "Flip"}},
    {TCommandId::Rotate, CanRotate, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.canvas_->Rotate(ParseInt(run.Param), run.Error); }},
    {TCommandId::Invert, CanInvert, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.canvas_->Invert(run.Error); }},
    {TCommandId::TextBrushProperties, Idle, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.TextBrushProperties(run); },
     {.Slot = 12, .Hint = "TextBrush", .Second = "Properties..."}},
    {TCommandId::FreeFlowing, Idle, AtStart,
     [](TGSGUI& gui, TCommandRun&) {
       gui.SetFreeFlowing(!gui.GetFreeFlowing());
       return true;
     }},
    {TCommandId::DefaultTextBrush, Idle, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.RestoreDefaultTextBrush(run); }},
    {TCommandId::CopyTextBrush, Idle, AtStart,
     [](TGSGUI& gui, TCommandRun& run) {
       // Copying a TextBrush is a save to the clipboard object file; PasteTextBrush loads from the
       // path that the same call with "TBH" returns, so the two must keep the same argument.
       return gui.SubCommand(TCommandId::SaveTextBrush, ClipboardObjectFile("TBH"), run);
     }},
    {TCommandId::PasteTextBrush, Idle, AtStart,
     [](TGSGUI& gui, TCommandRun& run) {
       return gui.SubCommand(TCommandId::LoadTextBrush, ClipboardObjectFile("TBH"), run);
     }},
    {TCommandId::LoadTextBrush, Idle, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.LoadTextBrush(run); }},
    {TCommandId::SaveTextBrush, Idle, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.SaveTextBrush(run); }},
    {TCommandId::OpenTextBrush, Idle, AfterDialog,
     [](TGSGUI& gui, TCommandRun& run) { return gui.TextBrushFileDialog(true, run); },
     {.Slot = 11, .Hint = "Open", .Second = "TextBrush", .Suffix = "..."}},
    {TCommandId::SaveTextBrushAs, Idle, AfterDialog,
     [](TGSGUI& gui, TCommandRun& run) { return gui.TextBrushFileDialog(false, run); }},
    {TCommandId::Rotate90, CanRotate, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.SubCommand(TCommandId::Rotate, "90", run); },
     {.Slot = 10, .Hint = "Rotate", .Suffix = " 90", .Gap = 5}},
    {TCommandId::StartUpFiles, Always, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.StartUpFiles(run); }},
    {TCommandId::ApplyText, TextChanged, AtStart,
     [](TGSGUI& gui, TCommandRun&) {
       // ApplyText reports no result, so the command counts as done unless it raises.
       gui.ApplyText();
       return true;
     },
     {.Slot = 13, .Hint = "Apply", .Captioned = true}},
    {TCommandId::NewPictureDialog, Idle, AfterDialog,
     [](TGSGUI& gui, TCommandRun& run) { return gui.NewPictureDialog(run); }},
    {TCommandId::Resize, Idle, AfterDialog,
     [](TGSGUI& gui, TCommandRun& run) { return gui.ResizeDialog(run); }},
    {TCommandId::EnlargeOrShrink, Idle, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.EnlargeOrShrink(run); }},
    {TCommandId::CloseDocument, Always, AtStart,
     [](TGSGUI& gui, TCommandRun&) {
       // The rule of this row is Always, so closing is not refused while the controller is busy.
       gui.canvas_->CloseDocument();
       return true;
     }},
    {TCommandId::Shade, Idle, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.canvas_->Shade(ParseInt(run.Param), run.Error); }},
    {TCommandId::Distort, Idle, AtStart,
     [](TGSGUI& gui, TCommandRun& run) { return gui.canvas_->Distort(ParseInt(run.Param), run.Error); }},
};
// clang-format on

std::span<const TGSGUI::TCommand> TGSGUI::Commands() { return kCommands; }

// The id must be in 1..kLastCommand, as nothing is checked here; both Query and RunCommand test
// the range first. The row is found by position alone, so command 1 is index 0 and a row added out
// of order would shift the commands after it.
const TGSGUI::TCommand& TGSGUI::CommandRow(int id) { return kCommands[id - 1]; }

bool TGSGUI::RunCommand(int id, const std::string& param, bool interactive, std::string& errorText) {
  return WithTextOnly(errorText, [&](TErrorText& error) { return RunCommand(id, param, interactive, error); });
}

bool TGSGUI::RunCommand(int id, const std::string& param, bool interactive, TErrorText& error) {
  // Lives until the return, so Running() stays true through FinishCommand too, where ending the
  // busy state lets queued messages run.
  const TCallDepth depth(callDepth_);
  TCommandRun run{param, interactive, error};
  bool result = false;
  try {
    // Preset so that a run that ends before a step names its own failure still carries a text, for
    // instance when the enabled check refuses the command.
    error = ErrorText::Unexpected;
    // Queries leave here without FinishCommand, so they cause neither a refresh nor an error box.
    // Only an interactive query sees the busy state; a quiet one is answered as if idle, which
    // lets a command started inside another pass its enabled check while the caller holds the
    // hourglass.
    if (id <= 0 || id >= kVisibleQuery) return Query(id, !(interactive && Busy()));
    // Numbers 38..99 belong to no command and succeed without doing anything, though the refresh
    // still follows.
    result = id > kLastCommand || ExecuteCommand(id, run);
  } catch (const std::bad_alloc&) {
    // The step's own text ("Out of memory" where memory was at stake) says all there is.
    result = false;
  } catch (const std::exception& failure) {
    // Keeps the text of the failed step and adds the exception's message as the cause.
    error.Because(failure.what());
    result = false;
  } catch (...) {
    result = false;
  }
  // Reached after an exception as well, so a busy state begun by this run is closed on every path.
  FinishCommand(run, result);
  return result;
}

bool TGSGUI::CommandParam(int id, const std::string& param) {
  try {
    std::string errorText;
    // The text can be dropped because an interactive run has already shown it in the error box.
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
    // 0 and 100 stand for no command and answer yes to both questions.
    if (id == 0 || id == kVisibleQuery) return true;
    // For example, -8 asks whether Undo, command 8, is enabled; anything below -37 falls through
    // to the range test and answers no.
    if (id >= -kLastCommand && id < 0) return IsEnabled(-id, idle);
    // Every command in the table is visible: 101..137 answer yes, 138 and above no.
    return id > kVisibleQuery && id <= kVisibleQuery + kLastCommand;
  } catch (const std::exception&) {
    return false;
  }
}

bool TGSGUI::ExecuteCommand(int id, TCommandRun& run) {
  // Asks the dispatcher itself with the negated number. The query has an error text of its own, so
  // a refusal leaves the preset text in run.Error.
  if (!CommandQuiet(-id)) return false;
  const TCommand& command = CommandRow(id);
  // Rows marked AfterDialog enter their handler without the busy state, which would disable the
  // toolbar, text box and canvas before the dialog is answered.
  if (command.BusyStart == TBusyStart::AtStart) BeginBusy(run);
  return command.Handler(*this, run);
}

void TGSGUI::BeginBusy(TCommandRun& run) {
  // A second call in the same run does nothing, so each run opens at most one pair for
  // FinishCommand to close.
  if (!run.Interactive || run.SetBusy) return;
  // Set before the call, so that FinishCommand still calls SetBusy(false) if SetBusy raises
  // midway.
  run.SetBusy = true;
  SetBusy(true);
}

void TGSGUI::FinishCommand(const TCommandRun& run, bool result) {
  try {
    // The order matters: the busy state ends first, so the refresh works from the state after the
    // command, and the error box comes last, over a window already up to date. An exception in
    // here is swallowed and leaves the command's result as it was.
    if (run.SetBusy) SetBusy(false);
    Refresh(true);
    if (run.Interactive && !result) ShowError(run.Error.Text, run.Error.Cause);
  } catch (...) {
  }
}

void TGSGUI::ReportFailure(const TErrorText& error) { ShowError(error.Text, error.Cause); }

bool TGSGUI::SubCommand(TCommandId id, const std::string& param, TCommandRun& run) {
  // Runs quietly, so the inner command sets no busy state and shows no box; its error lands in the
  // caller's run, whose FinishCommand shows it once. Rotate90, for example, runs Rotate with "90"
  // this way.
  return RunCommand(CommandNumber(id), param, false, run.Error);
}

bool TGSGUI::IsEnabled(int id, bool idle) { return RuleHolds(CommandRow(id).Enabled, idle); }

// The idle test stands before each question to the canvas or the printer program, so these are not
// asked while busy. TextChanged is the exception: ApplyTextQuery is called either way because it
// also colours the text box.
bool TGSGUI::RuleHolds(TEnabledRule rule, bool idle) {
  switch (rule) {
    case TEnabledRule::Always:
      return true;
    case TEnabledRule::Idle:
      return idle;
    case TEnabledRule::HasFileName:
      return idle && canvas_->HasFileName;
    case TEnabledRule::PrinterFound:
      return idle && PrinterProgramExists();
    case TEnabledRule::UndoAvailable:
      return idle && canvas_->UndoAvailable();
    case TEnabledRule::CanCut:
      return idle && canvas_->CanCut();
    case TEnabledRule::CanCopy:
      return idle && canvas_->CanCopy();
    case TEnabledRule::ClipboardPicture:
      return idle && canvas_->ClipboardHasPicture();
    case TEnabledRule::CanClear:
      return idle && canvas_->CanClear();
    case TEnabledRule::CanFlipMirror:
      return idle && canvas_->CanFlipMirror();
    case TEnabledRule::CanRotate:
      return idle && canvas_->CanRotate();
    case TEnabledRule::CanInvert:
      return idle && canvas_->CanInvert();
    case TEnabledRule::TextChanged:
      return ApplyTextQuery(idle);
  }
  return false;
}

TGSGUI::TCommandStates TGSGUI::CurrentStates(bool idle) {
  TCommandStates states;
  // Counts through the enumerators by value, so they must run from 0 without gaps up to
  // kEnabledRules - 1. The try sits inside the loop so that one raising rule does not cost the
  // others their answers.
  for (int rule = 0; rule < kEnabledRules; ++rule) {
    try {
      states.Holds[rule] = RuleHolds(static_cast<TEnabledRule>(rule), idle);
    } catch (const std::exception&) {
    }
  }
  return states;
}

bool TGSGUI::ApplyTextQuery(bool idle) {
  // This query has a side effect: asking whether Apply is enabled also repaints the text box's
  // background.
  const bool differs = GetText() != canvas_->TextBrush().Text();
  // The pointer is watched and turns null when the box is destroyed, for instance along with its
  // host form.
  if (textBox_) {
    QPalette palette = textBox_->palette();
    palette.setColor(QPalette::Base, ToQColor(differs ? kUnappliedTextColor : clWindow));
    textBox_->setPalette(palette);
  }
  // The colour follows the difference alone, whereas the answer also needs the idle state, so
  // unapplied text stays marked during a busy spell.
  return idle && differs;
}

bool TGSGUI::EnlargeOrShrink(TCommandRun& run) {
  const TBitmap& picture = canvas_->Picture();
  const int percent = ParseInt(run.Param);
  // Both sides are scaled by the same percent but rounded separately, so the proportions can shift
  // slightly. With "-25" a 640 x 480 picture becomes 480 x 360.
  return canvas_->ResizePicture(ScaledSide(picture.Width(), percent), ScaledSide(picture.Height(), percent), true,
                                false, run.Error);
}
