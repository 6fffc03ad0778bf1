// The TextBrush dialog: building it, loading and applying the controls, the tick, the
// preview and the window's handlers.
#include "shell/TextBrushDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <exception>

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/MessagePump.h"
#include "platform/QtBridge.h"
#include "shell/BrushDialogWindow.h"
#include "shell/BrushDirections.h"
#include "shell/BrushPreview.h"
#include "shell/KeyPreview.h"
#include "shell/MultiTimer.h"
#include "shell/ResizeRelay.h"
#include "shell/SmallPalette.h"
#include "support/General.h"
#include "support/Language.h"

namespace {
constexpr int kTickInterval = 100;
// Sizes are read while the user types: on the way to "12" the box holds "1", which this limit
// keeps from being applied.
constexpr int kSmallestFontSize = 2;
constexpr int kLargestSafeFontSize = 300;

// The font style bit that each of the first four style boxes stands for.
constexpr struct {
  TStyleBox box;
  TFontStyle bit;
} kFontStyleBoxes[] = {{sbBold, fsBold}, {sbItalic, fsItalic}, {sbUnderline, fsUnderline}, {sbStrikeout, fsStrikeOut}};

// The brush flags of the other four style boxes, in the order in which they are applied.
constexpr struct {
  // Getter and setter stand together so that LoadControls and ApplyFlags run through the same
  // table and cannot disagree about which box belongs to which flag.
  TStyleBox box;
  bool (TTextBrush::*get)() const;
  void (TTextBrush::*set)(bool);
} kBrushFlagBoxes[] = {{sbHorizontal, &TTextBrush::Horizontal, &TTextBrush::SetHorizontal},
                       {sbInvert, &TTextBrush::Invert, &TTextBrush::SetInvert},
                       {sbMirror, &TTextBrush::Mirror, &TTextBrush::SetMirror},
                       {sbFlip, &TTextBrush::Flip, &TTextBrush::SetFlip}};

std::string BoxText(const QComboBox* box) { return FromQString(box->currentText()); }
int BoxNumber(const QComboBox* box) { return General()->TextToInt(BoxText(box)); }
void ShowNumber(QComboBox* box, int value) { box->setEditText(QString::number(value)); }

bool IsBeingEdited(const QComboBox* box) {
  // An editable combo box may hand the keyboard focus to its inner line edit, which is null for a
  // list without typing, so both are asked.
  return box->hasFocus() || (box->lineEdit() && box->lineEdit()->hasFocus());
}

// Asks before a font size that may take long to render; true to keep it.
bool ConfirmLargeFontSize() {
  try {
    TMessageRequest request;
    request.Caption = Translate("Warning");
    request.Text = Translate("Font size may be hazardous");
    request.Icon = TMsgIcon::miWarning;
    request.Buttons = mbOK | mbCancel;
    return Dialogs().MessageBox(request) == TModalResult::mrOK;
  } catch (const std::exception&) {
    // A question that cannot be shown counts as a refusal, so ApplySize falls back to the largest
    // safe size.
    return false;
  }
}

}  // namespace

TTextBrushDialog::TTextBrushDialog()
    : preview_(std::make_unique<TBitmap>(kPreviewWidth, kPreviewHeight)),
      textBrush_(std::make_unique<TTextBrush>()),
      openedWith_(std::make_unique<TTextBrush>()) {
  // The brush gets its status handler before the window exists, so BrushStatus may run while the
  // controls are still null and tests for that.
  PrepareBrush();
  if (TMultiTimer* timer = MultiTimer())
    timerSlot_ = timer->AddTimer(kTickInterval, [this](TObject*) { TimerTick(); }, false);
  BuildWindow();
  RenderBrush();
  DrawPreview();
  CenterForm(form_.get());
}

TTextBrushDialog::~TTextBrushDialog() {
  // The order matters. The timer goes first so that no tick reaches a half-destroyed dialog, the
  // brush goes before the form because its status handler writes to the form's controls, and the
  // preview bitmap goes last because the form holds a plain pointer to it.
  if (TMultiTimer* timer = MultiTimer()) timer->RemoveTimer(timerSlot_);
  palette_.reset();
  textBrush_.reset();
  form_.reset();
  preview_.reset();
}

void TTextBrushDialog::PrepareBrush() {
  // With automatic rendering off, a pass can change several properties and pay for one render,
  // started by RenderBrush. The copy in openedWith_ only stores values and needs no render at all.
  textBrush_->SetAutoRender(false);
  textBrush_->OnStatus = [this](const std::string& text, int code) { BrushStatus(text, code); };
  textBrush_->SetText(Translate("Abc"));
  textBrush_->Reset();
  openedWith_->SetAutoRender(false);
}

void TTextBrushDialog::BuildWindow() {
  form_ = std::make_unique<TBrushDialogWindow>();
  form_->setWindowTitle("TextBrush");
  palette_ = std::make_unique<TSmallPalette>();
  controls_ = BuildBrushDialogControls(*form_, *palette_);
  form_->Preview = preview_.get();
  form_->PreviewAt = controls_.PreviewAt;
  form_->OnCloseQuery = [this] { return FormCloseQuery(); };
  new TKeyPreview(form_.get(), [this](int key) { return FormKeyDown(key); });
  QObject::connect(controls_.OKButton, &QPushButton::clicked, form_.get(), [this] { AcceptDialog(); });
  QObject::connect(controls_.CancelButton, &QPushButton::clicked, form_.get(), [this] { CancelDialog(); });
  new TResizeRelay(controls_.StatusBar, [this] { StatusBarResize(); });
}

bool TTextBrushDialog::Execute(bool center) {
  bool accepted = false;
  // The tick may start before the form is shown; TimerTick does nothing until the form is visible.
  if (TMultiTimer* timer = MultiTimer()) timer->SetTimerEnabled(timerSlot_, true);
  try {
    // The copy is taken before the controls can change the brush, since it is what a cancelled run
    // goes back to.
    openedWith_->Assign(*textBrush_);
    LoadControls();
    BrushStatus(Translate("Ready"), kStatusMessage);
    if (center) CenterForm(form_.get());
    // Makes the first ApplyControls of this run report a change even when the controls match the
    // brush, so the brush is rendered once after opening.
    forceApply_ = true;
    accepted = form_->exec() == QDialog::Accepted;
    if (!accepted) textBrush_->Assign(*openedWith_);
  } catch (const std::exception&) {
    // The tick goes off in every case; the failure itself is the caller's to report.
    if (TMultiTimer* timer = MultiTimer()) timer->SetTimerEnabled(timerSlot_, false);
    throw;
  }
  if (TMultiTimer* timer = MultiTimer()) timer->SetTimerEnabled(timerSlot_, false);
  return accepted;
}

// The controls are filled from the same brush values that the Apply methods compare with, so a
// freshly loaded dialog has nothing to apply apart from the forced first pass.
void TTextBrushDialog::LoadControls() {
  try {
    const TTextBrush& brush = *textBrush_;
    LoadFontList(controls_);
    controls_.FontBox->setEditText(ToQString(brush.Font().Name()));
    ShowNumber(controls_.SizeBox, brush.Font().Size());
    for (const auto& style : kFontStyleBoxes)
      controls_.StyleBoxes[style.box]->setChecked((brush.Font().Style() & style.bit) != 0);
    for (const auto& flag : kBrushFlagBoxes) controls_.StyleBoxes[flag.box]->setChecked((brush.*flag.get)());
    ShowNumber(controls_.DepthBox, brush.Depth());
    controls_.AngleBox->setCurrentIndex(DirectionIndex(brush.StepX(), brush.StepY()));
    controls_.RotateBox->setCurrentIndex(RotationIndex(brush.Rotation()));
    palette_->SetColors(brush.FaceColor(), brush.DepthColor());
  } catch (const std::exception&) {
  }
}

bool TTextBrushDialog::ApplyControls() {
  bool changed = false;
  // Set for the whole pass, because the font size question runs its own message loop and a tick
  // arriving there must not start a second pass.
  applying_ = true;
  try {
    // Each call stands to the left of "||", so it runs even when an earlier one has reported a
    // change; the other way round, the first change would skip the rest. Depth comes before
    // direction because ApplyDirection reads the brush's new depth.
    changed = ApplyFont() || changed;
    changed = ApplySize() || changed;
    changed = ApplyStyle() || changed;
    changed = ApplyFlags() || changed;
    changed = ApplyDepth() || changed;
    changed = ApplyDirection() || changed;
    changed = ApplyRotation() || changed;
    changed = ApplyColors() || changed;
    if (forceApply_) {
      changed = true;
      forceApply_ = false;
    }
    // OK and Cancel come back only after a pass that found nothing to apply. A change in one tick
    // disables them, and the next tick enables them if the controls then agree with the brush.
    EnableButtons(!changed);
  } catch (const std::exception&) {
  }
  applying_ = false;
  return changed;
}

bool TTextBrushDialog::ApplyFont() {
  const std::string name = BoxText(controls_.FontBox);
  if (name == textBrush_->Font().Name()) return false;
  textBrush_->Font().SetName(name);
  // An empty name is set on the font too, but it is not reported as a change and so starts no
  // render by itself.
  return !name.empty();
}

// A number below the smallest size is not applied; once the user has left the box it shows
// the size in force again, so the box never differs from the font for good.
bool TTextBrushDialog::ApplySize() {
  QComboBox* box = controls_.SizeBox;
  TFont& font = textBrush_->Font();
  int size = BoxNumber(box);
  if (size == font.Size()) return false;
  if (size < kSmallestFontSize) {
    // While the box has the focus a low number stays, as it may be half typed.
    if (!IsBeingEdited(box)) ShowNumber(box, font.Size());
    return false;
  }
  // A size of 500 brings the question; when it is refused, 300 is used.
  if (size > kLargestSafeFontSize && !ConfirmLargeFontSize()) size = kLargestSafeFontSize;
  // The box must show the size really set. If it still read 500 after a refusal, the next tick
  // would see a difference and ask again.
  if (size != BoxNumber(box)) ShowNumber(box, size);
  font.SetSize(size);
  return true;
}

bool TTextBrushDialog::ApplyStyle() {
  bool changed = false;
  TFont& font = textBrush_->Font();
  for (const auto& style : kFontStyleBoxes) {
    if (controls_.StyleBoxes[style.box]->isChecked() == ((font.Style() & style.bit) != 0)) continue;
    // The box and the bit are known to differ here, so flipping the bit makes them agree, whether
    // that sets or clears it. The other style bits stay.
    font.SetStyle(static_cast<TFontStyles>(font.Style() ^ style.bit));
    changed = true;
  }
  return changed;
}

bool TTextBrushDialog::ApplyFlags() {
  TTextBrush& brush = *textBrush_;
  bool changed = false;
  for (const auto& flag : kBrushFlagBoxes) {
    const bool ticked = controls_.StyleBoxes[flag.box]->isChecked();
    if (ticked == (brush.*flag.get)()) continue;
    (brush.*flag.set)(ticked);
    changed = true;
  }
  return changed;
}

bool TTextBrushDialog::ApplyDepth() {
  const int depth = BoxNumber(controls_.DepthBox);
  if (depth == textBrush_->Depth()) return false;
  textBrush_->SetDepth(depth);
  // The brush may keep another depth than the one given. The box then takes the brush's value,
  // since a lasting difference would cause a render at every tick and keep OK disabled.
  if (depth != textBrush_->Depth()) ShowNumber(controls_.DepthBox, textBrush_->Depth());
  return true;
}

bool TTextBrushDialog::ApplyDirection() {
  TTextBrush& brush = *textBrush_;
  const int index = controls_.AngleBox->currentIndex();
  // Without depth a chosen direction is neither applied nor counted as a change, so it does not
  // hold up OK. It stays in the box and is applied in the pass that finds a depth above 0.
  if (brush.Depth() <= 0 || index == DirectionIndex(brush.StepX(), brush.StepY())) return false;
  const TPoint step = DirectionStep(index);
  brush.SetStepX(step.X);
  brush.SetStepY(step.Y);
  return true;
}

bool TTextBrushDialog::ApplyRotation() {
  const int index = controls_.RotateBox->currentIndex();
  if (index == RotationIndex(textBrush_->Rotation())) return false;
  // The list goes in quarter turns, so index 3 sets 270 degrees.
  textBrush_->SetRotation(index * 90);
  return true;
}

bool TTextBrushDialog::ApplyColors() {
  bool changed = false;
  // The palette's committed pair is read, so colours that merely pass through a swatch during a
  // screen-colour drag cause no render.
  if (palette_->Foreground() != textBrush_->FaceColor()) {
    textBrush_->SetFaceColor(palette_->Foreground());
    changed = true;
  }
  if (palette_->Background() != textBrush_->DepthColor()) {
    textBrush_->SetDepthColor(palette_->Background());
    changed = true;
  }
  return changed;
}

void TTextBrushDialog::EnableButtons(bool enabled) {
  controls_.OKButton->setEnabled(enabled);
  controls_.CancelButton->setEnabled(enabled);
}

void TTextBrushDialog::RenderBrush() { textBrush_->Render(); }

void TTextBrushDialog::DrawPreview() {
  try {
    // While the brush is rendering, its bitmap is left alone and the last composed preview is
    // shown again.
    if (!textBrush_->Busy())
      ComposePreview(*preview_, stripePhase_, textBrush_->Bitmap(), textBrush_->Margin());
    if (form_) form_->update(form_->PreviewRect());
  } catch (const std::exception&) {
  }
}

void TTextBrushDialog::TimerTick() {
  try {
    // OK applies and renders outside the tick: a tick from the loop of the size question or
    // from a render that lets messages run must not start another pass inside that one.
    if (!form_ || !form_->isVisible() || applying_ || textBrush_->Busy()) return;
    // Switches between 0 and 1, so successive ticks compose the preview with alternating stripe
    // phases.
    stripePhase_ = 1 - stripePhase_;
    // Drawn before the controls are applied, so the result of a render started below appears with
    // the next tick.
    DrawPreview();
    if (ApplyControls()) RenderBrush();
  } catch (const std::exception&) {
  }
}

void TTextBrushDialog::BrushStatus(const std::string& text, int code) {
  try {
    if (controls_.ProgressBar) {
      // kStatusMessage marks a plain text and hides the bar. Any other code is taken as a
      // percentage and limited, so 130 shows as 100.
      controls_.ProgressBar->setVisible(code != kStatusMessage);
      controls_.ProgressBar->setValue(Clamp(code, 0, 100));
    }
    if (controls_.StatusPanel) controls_.StatusPanel->setText(ToQString(text));
    // Lets the new text and bar be painted during a long render. Clicks and ticks can also arrive
    // here, which is why TimerTick tests Busy and AcceptDialog applies the controls twice.
    ProcessMessages();
  } catch (const std::exception&) {
  }
}

// The OK button doubles as the record of a settled dialog: closing is allowed only when it is
// enabled, and not before the controls exist.
bool TTextBrushDialog::FormCloseQuery() const { return controls_.OKButton && controls_.OKButton->isEnabled(); }

bool TTextBrushDialog::FormKeyDown(int key) {
  if (key != kKeyEscape) return false;
  CancelDialog();
  return true;
}

void TTextBrushDialog::CancelDialog() {
  // Ends the exec call in Execute, which then copies the opening state back into the brush.
  if (form_) form_->done(QDialog::Rejected);
}

void TTextBrushDialog::AcceptDialog() {
  try {
    // Takes in what was changed since the last tick, so that OK returns a rendered brush. The
    // render lets messages run, so a control may change again before the second pass.
    if (ApplyControls()) RenderBrush();
    // Anything still differing is left to the next tick, which settles it.
    if (ApplyControls()) return;
    form_->done(QDialog::Accepted);
  } catch (...) {
  }
}

void TTextBrushDialog::StatusBarResize() { PlaceProgressBar(controls_); }
