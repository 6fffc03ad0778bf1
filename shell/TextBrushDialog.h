// TTextBrushDialog: the modal window in which the user edits the TextBrush: font name,
// size and style, one line or one character per line, mirror, flip, inversion, depth, the
// direction in which the layers step, the rotation and the face and depth colours. The
// controls have no change handlers: a 100 ms tick of the shared timer compares them with
// the dialog's own TextBrush, applies what differs, renders, and redraws a live preview on
// moving stripes. The brush's progress shows in a status bar at the bottom.
#pragma once

#include <memory>
#include <string>

#include "engine/TextBrush.h"
#include "platform/Bitmap.h"
#include "shell/BrushDialogLayout.h"

class TBrushDialogWindow;
class TSmallPalette;

class TTextBrushDialog : public TObject {
 public:
  // Builds the window, centred on the screen, and renders the default TextBrush.
  TTextBrushDialog();
  ~TTextBrushDialog() override;
  TTextBrushDialog(const TTextBrushDialog&) = delete;
  TTextBrushDialog& operator=(const TTextBrushDialog&) = delete;

  // Shows the window modally, centred first when asked; true when it closed with OK.
  // Closed any other way, the dialog's brush takes back the settings it had on opening.
  // A failure raises to the caller, which reports it; the tick is off again either way.
  bool Execute(bool center);

  // Sets every control from the brush.
  void LoadControls();
  // Copies every control that differs from the brush into it; true when anything changed.
  // OK and Cancel are enabled exactly when nothing did.
  bool ApplyControls();
  void RenderBrush();
  // Composes the preview (unless the brush is rendering: then the last finished picture
  // stays) and has the window repaint it.
  void DrawPreview();
  // The shared timer's 100 ms slot: moves the stripes, redraws, applies and renders; nothing
  // while the window is hidden, the controls are being applied or the brush is rendering.
  void TimerTick();
  // The brush's status reports: progress bar, status text, then queued messages run.
  void BrushStatus(const std::string& text, int code);

  // Window handlers.
  bool FormCloseQuery() const;
  // Sees every key of the window first; true when it took the key (Escape cancels).
  bool FormKeyDown(int key);
  void CancelDialog();
  // OK: applies the controls first and renders what changed, so the brush holds the last edit.
  void AcceptDialog();
  void StatusBarResize();

  // The edited TextBrush: the one the program loads, saves and keeps in its settings.
  TTextBrush& TextBrush() { return *textBrush_; }
  const TBitmap& Preview() const { return *preview_; }
  int StripePhase() const { return stripePhase_; }
  int TimerSlot() const { return timerSlot_; }
  TBrushDialogWindow* Form() const { return form_.get(); }
  TSmallPalette& Palette() const { return *palette_; }
  const TBrushDialogControls& Controls() const { return controls_; }

 private:
  void PrepareBrush();
  void BuildWindow();
  bool ApplyFont();
  bool ApplySize();
  bool ApplyStyle();
  bool ApplyFlags();
  bool ApplyDepth();
  bool ApplyDirection();
  bool ApplyRotation();
  bool ApplyColors();
  void EnableButtons(bool enabled);

  bool forceApply_ = false;
  // An ApplyControls pass is running (it may wait in the size question's modal loop).
  bool applying_ = false;
  std::unique_ptr<TBrushDialogWindow> form_;
  std::unique_ptr<TBitmap> preview_;
  int stripePhase_ = 0;
  int timerSlot_ = -1;
  std::unique_ptr<TTextBrush> textBrush_;
  std::unique_ptr<TTextBrush> openedWith_;
  std::unique_ptr<TSmallPalette> palette_;
  TBrushDialogControls controls_;
};
