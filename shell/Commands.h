// The view controller's commands by name, and the parts of a command's row in the
// controller's table that say when it is enabled, when its busy state starts and which
// toolbar button runs it. The names' values are the numbers of the dispatcher (RunCommand).
#pragma once

enum class TCommandId : int {
  NewPicture = 1,
  OpenFile = 2,
  Save = 3,
  SaveToFile = 4,
  Open = 5,
  SaveAs = 6,
  Print = 7,
  Undo = 8,
  Cut = 9,
  Copy = 10,
  Paste = 11,
  PasteToFit = 12,
  Clear = 13,
  SetBackgroundColor = 14,
  BackgroundColor = 15,
  Mirror = 16,
  Flip = 17,
  Rotate = 18,
  Invert = 19,
  TextBrushProperties = 20,
  FreeFlowing = 21,
  DefaultTextBrush = 22,
  CopyTextBrush = 23,
  PasteTextBrush = 24,
  LoadTextBrush = 25,
  SaveTextBrush = 26,
  OpenTextBrush = 27,
  SaveTextBrushAs = 28,
  Rotate90 = 29,
  StartUpFiles = 30,
  ApplyText = 31,
  NewPictureDialog = 32,
  Resize = 33,
  EnlargeOrShrink = 34,
  CloseDocument = 35,
  Shade = 36,
  Distort = 37,
};

constexpr int CommandNumber(TCommandId id) { return static_cast<int>(id); }

// What a command needs to be enabled. Every rule but Always also needs the controller idle
// (no interactive run while busy).
enum class TEnabledRule {
  Always,
  Idle,
  HasFileName,
  PrinterFound,
  UndoAvailable,
  CanCut,
  CanCopy,
  ClipboardPicture,
  CanClear,
  CanFlipMirror,
  CanRotate,
  CanInvert,
  // The text box differs from the TextBrush's text (the query also colours the box).
  TextChanged,
};
constexpr int kEnabledRules = static_cast<int>(TEnabledRule::TextChanged) + 1;

// When an interactive run sets the busy state: at its start, or only once its dialog or
// question closed with OK.
enum class TBusyStart { AtStart, AfterDialog };

// A command's toolbar button. The hint is Translate(Hint), then " " + Translate(Second) when
// there is one, then Suffix; a captioned button shows its hint as its caption instead of a
// glyph. Slot kNoButton: the command has no button.
struct TToolbarButton {
  static constexpr int kNoButton = -1;
  int Slot = kNoButton;
  const char* Hint = nullptr;
  const char* Second = nullptr;
  const char* Suffix = "";
  int Gap = 0;
  bool Captioned = false;
};
