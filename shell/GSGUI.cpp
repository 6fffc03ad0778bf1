// The view controller's construction, busy state, refresh, event handlers and accessors.
#include "shell/GSGUI.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>
#include <exception>

#include "engine/CanvasWidget.h"
#include "platform/Forms.h"
#include "platform/MessagePump.h"
#include "platform/QtBridge.h"
#include "shell/CommandRun.h"
#include "shell/KeyPreview.h"
#include "shell/PictureFilters.h"
#include "shell/Question.h"
#include "shell/TextBrushDialog.h"
#include "shell/ToolbarGlyphs.h"
#include "shell/Toolbars.h"
#include "support/General.h"
#include "support/Language.h"
#include "support/Paths.h"

// The controller does not own the action. QPointer turns null when the action is deleted
// elsewhere, and RefreshActions then drops the entry.
struct TGSGUI::TRegisteredAction {
  QPointer<QAction> Action;
  int Id = 0;
};

namespace {
constexpr TColor kCanvasColor = RGB(170, 170, 170);
constexpr TColor kApplyColor = RGB(64, 130, 233);
// The text box's narrowest width, in average characters.
constexpr int kTextBoxLeastChars = 12;

std::string ButtonHint(const TToolbarButton& spec) {
  std::string hint = Translate(spec.Hint);
  if (spec.Second) hint += " " + Translate(spec.Second);
  return hint + spec.Suffix;
}

// The rows with a toolbar button, by slot.
std::array<const TGSGUI::TCommand*, TGSGUI::kToolbarButtons> ButtonRows() {
  // CreateToolbar dereferences every entry, so each slot from 0 to kToolbarButtons - 1 needs a row
  // in the command table. A slot outside that range makes at() throw, and when two rows name the
  // same slot the later one wins.
  std::array<const TGSGUI::TCommand*, TGSGUI::kToolbarButtons> rows{};
  for (const TGSGUI::TCommand& row : TGSGUI::Commands())
    if (row.Button.Slot != TToolbarButton::kNoButton) rows.at(row.Button.Slot) = &row;
  return rows;
}

TOpenInfo MakeRequest(const char* defaultExt, TOpenOptions options, std::string filter, const char* folder) {
  TOpenInfo info;
  info.DefaultExt = defaultExt;
  info.Options = options;
  info.Filter = std::move(filter);
  info.FilterIndex = 1;
  info.FileName = DataPath(folder);
  return info;
}
}  // namespace

// A destructor does not run for an object whose constructor threw, so the parts built so far are
// freed here before the error is passed on.
TGSGUI::TGSGUI() {
  try {
    Build();
  } catch (...) {
    FreeParts();
    throw;
  }
}

// The order carries dependencies: the host form and its layout take the toolbar and then the
// canvas below it, and the toolbar's form is the parent of the text box. Events are connected once
// all parts exist. ControlChanged is then called by hand to give the text box its first position,
// and Refresh sets the first enabled states.
void TGSGUI::Build() {
  RequireWidgetApplication();
  hostForm_ = CreateEmbeddedForm(nullptr);
  if (!hostForm_) throw EOutOfMemory();
  auto* layout = new QVBoxLayout(hostForm_.data());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateToolbar();
  CreateRequests();
  textBrushDialog_ = std::make_unique<TTextBrushDialog>();
  CreateCanvas();
  CreateTextBox();
  ConnectEvents();
  ControlChanged(toolbar_.get());
  Refresh(false);
}

void TGSGUI::CreateToolbar() {
  toolbar_ = std::make_unique<TToolbars>();
  QWidget* bar = toolbar_->Form();
  bar->setParent(hostForm_);
  hostForm_->layout()->addWidget(bar);
  bar->show();
  // The bar is laid out and painted once, when every button is in.
  toolbar_->BeginUpdate();
  for (const TCommand* row : ButtonRows()) {
    const TToolbarButton& button = row->Button;
    const bool caption = button.Captioned;
    const std::string hint = ButtonHint(button);
    const int index =
        toolbar_->AddButton(caption ? hint : std::string(), hint, caption ? std::string() : ToolbarGlyph(button.Slot),
                            CommandNumber(row->Id), button.Gap);
    // The captioned button is the one whose index is kept; the font change below and
    // ControlChanged address it through ApplyIndex.
    if (caption) ApplyIndex = index;
  }
  if (TFont* font = toolbar_->GetButtonFont(ApplyIndex)) {
    font->SetStyle(font->Style() | fsBold);
    font->SetColor(kApplyColor);
    toolbar_->SetButtonFont(ApplyIndex, font);
  }
  toolbar_->EndUpdate();
  toolbar_->Invalidate();
}

void TGSGUI::CreateRequests() {
  PictureOpenRequest = MakeRequest("BMP", ofHideReadOnly | ofFileMustExist, PictureOpenFilter(), kPicturesFolder);
  TextBrushOpenRequest = MakeRequest("TBH", ofHideReadOnly | ofFileMustExist, TextBrushFilter(), kTextBrushFolder);
  PictureSaveRequest = MakeRequest("", ofHideReadOnly | ofPathMustExist, PictureSaveFilter(), kPicturesFolder);
  TextBrushSaveRequest =
      MakeRequest("TBH", ofOverwritePrompt | ofHideReadOnly | ofPathMustExist, TextBrushFilter(), kTextBrushFolder);
}

void TGSGUI::CreateCanvas() {
  canvas_ = CreateCanvasWidget(hostForm_);
  canvas_->Controller = this;
  if (QWidget* box = CanvasScrollBox(*canvas_)) hostForm_->layout()->addWidget(box);
  canvas_->SetColor(kCanvasColor);
  // With automatic rendering off, ApplyText calls Render itself after it has changed the text.
  canvas_->TextBrush().SetAutoRender(false);
  if (QWidget* box = CanvasScrollBox(*canvas_)) box->show();
}

void TGSGUI::CreateTextBox() {
  TController* factory = Controller();
  if (factory)
    textBox_ = factory->CreateEdit(
        toolbar_->Form(), Translate("text"), [this](QWidget* sender) { ControlChanged(sender); }, nullptr, nullptr);
  // Reached with a null box also when there is no controller factory; the constructor then frees
  // the parts and rethrows.
  if (!textBox_) throw EOutOfMemory();
  // The height the box was created with is kept, because ControlChanged sets the geometry on every
  // resize and centres the box by this value.
  textBoxHeight_ = textBox_->height();
  // The window's shortcuts run with the focus in the box, which has it from the start.
  new TMenuShortcutsFirst(textBox_);
  QObject::connect(textBox_, &QLineEdit::returnPressed, textBox_, [this] { TextKeyDown(kKeyEnter); });
}

// The handlers capture this, so DisconnectEvents has to clear them before any part is freed. A
// handler added here needs its counterpart there.
void TGSGUI::ConnectEvents() {
  toolbar_->OnResize = [this](TObject* sender) { ControlChanged(sender); };
  toolbar_->OnClick = [this](TObject* sender) { ToolbarClick(sender); };
  toolbar_->SetSizeByVisibleOnly(false);
  toolbar_->OnUpdate = [this](TObject* sender) { ToolbarUpdate(sender); };
  // Opening and starting a new picture both replace the current one, so they share the question
  // about unsaved changes.
  const TQueryEvent ask = [this](TObject* sender, bool& allowed) { AskSaveChanges(sender, allowed); };
  canvas_->OnQueryOpen = ask;
  canvas_->OnQueryNew = ask;
  const TNotifyEvent update = [this](TObject* sender) { DoUpdate(sender); };
  canvas_->OnBarsMoving = update;
  canvas_->OnBarsReleased = update;
  canvas_->OnPositionChange = update;
  // A stamp marks the picture modified; the caption shows it at once.
  canvas_->OnDrawEnd = update;
}

TGSGUI::~TGSGUI() { FreeParts(); }

// Text box, toolbar, TextBrush dialog, canvas and host form, in this order; also after a
// construction that failed halfway.
void TGSGUI::FreeParts() noexcept {
  try {
    DisconnectEvents();
    // The member is cleared before the object is deleted, so code that runs during the deletion
    // finds null and not a half-destroyed widget. The host form is treated the same way below.
    QWidget* box = textBox_;
    textBox_ = nullptr;
    FreeObject(box);
    toolbar_.reset();
    textBrushDialog_.reset();
    canvas_.reset();
    QWidget* form = hostForm_;
    hostForm_ = nullptr;
    FreeObject(form);
  } catch (...) {
  }
}

// Nothing reaches the controller or the main window while the parts are taken down.
void TGSGUI::DisconnectEvents() {
  OnUpdate = nullptr;
  OnBusyChange = nullptr;
  // The parts are tested because this also runs after a construction that stopped early, when some
  // of them do not exist.
  if (toolbar_) toolbar_->OnResize = toolbar_->OnClick = toolbar_->OnUpdate = nullptr;
  if (canvas_) {
    canvas_->OnQueryOpen = canvas_->OnQueryNew = nullptr;
    canvas_->OnBarsMoving = canvas_->OnBarsReleased = canvas_->OnPositionChange = canvas_->OnDrawEnd = nullptr;
    canvas_->Controller = nullptr;
  }
  if (textBox_) QObject::disconnect(textBox_, nullptr, nullptr, nullptr);
}

// Busy calls nest through a counter: true, true, false takes it through 1, 2, 1, and a surplus
// false at 0 is ignored. The parts are switched and OnBusyChange is called only when Busy() itself
// changes, so an inner pair has no visible effect.
void TGSGUI::SetBusy(bool value) {
  const TCallDepth depth(callDepth_);
  try {
    const bool wasBusy = Busy();
    if (value)
      ++busyCount_;
    else if (busyCount_ > 0)
      --busyCount_;
    if (Busy() == wasBusy) return;
    // The focus has to be noted before Refresh disables the box, since a disabled widget loses it.
    // It is given back after the later Refresh has enabled the box again.
    if (value) textBoxHadFocus_ = textBox_ && textBox_->window()->focusWidget() == textBox_;
    toolbar_->SetEnabled(!value);
    canvas_->SetReady(!value);
    Refresh(true);
    if (!value && textBoxHadFocus_ && textBox_) textBox_->setFocus();
    CallHandler(this, OnBusyChange);
    ProcessMessages();
  } catch (const std::exception&) {
  }
}

// The command states are worked out once and shared by the buttons and the registered actions, so
// both show the same answer. Listeners are told when the caller asks for it or when the caption
// changed, which keeps the toolbar's frequent updates quiet.
void TGSGUI::Refresh(bool doUpdate) {
  try {
    const bool busy = Busy();
    const bool captionChanged = UpdateCaption();
    const TCommandStates states = CurrentStates(!busy);
    RefreshButtons(states);
    RefreshActions(states);
    if (textBox_) textBox_->setEnabled(!busy);
    if (doUpdate || captionChanged) DoUpdate(this);
  } catch (const std::exception&) {
  }
}

void TGSGUI::RefreshButtons(const TCommandStates& states) {
  toolbar_->BeginUpdate();
  for (int slot = 0; slot < TToolbars::kButtonCount; ++slot) {
    if (!toolbar_->IsAssigned(slot)) continue;
    // The tag is the command number that CreateToolbar gave to AddButton, which links a slot to
    // its command.
    const int tag = toolbar_->GetButtonTag(slot);
    toolbar_->SetButtonVisible(slot, states.Visible(tag));
    toolbar_->SetButtonEnabled(slot, states.Enabled(tag));
  }
  toolbar_->EndUpdate();
  toolbar_->Invalidate();
}

void TGSGUI::RefreshActions(const TCommandStates& states) {
  // Entries of deleted actions go first, so the loop below works on live ones.
  std::erase_if(actions_, [](const TRegisteredAction& entry) { return entry.Action.isNull(); });
  for (const TRegisteredAction& entry : actions_) UpdateMenuItem(entry.Action, entry.Id, states);
}

void TGSGUI::RegisterAction(QAction* action, int id) {
  if (!action) return;
  actions_.push_back(TRegisteredAction{action, id});
  UpdateMenuItem(action, id);
}

// Asks the dispatcher about this one command. The sign of id does not matter: 8 and -8 both ask 8
// + kVisibleQuery for visibility and -8 for the enabled state.
void TGSGUI::UpdateMenuItem(QAction* item, int id) {
  try {
    if (!item) return;
    const int command = id < 0 ? -id : id;
    item->setVisible(Command(command + kVisibleQuery));
    item->setEnabled(Command(-command));
  } catch (const std::exception&) {
  }
}

// Does the same from states already worked out, so refreshing many actions does not run the
// queries again for each.
void TGSGUI::UpdateMenuItem(QAction* item, int id, const TCommandStates& states) {
  if (!item) return;
  const int command = id < 0 ? -id : id;
  item->setVisible(states.Visible(command));
  item->setEnabled(states.Enabled(command));
}

void TGSGUI::SetCommandLine(std::vector<std::string> parameters) { commandLine_ = std::move(parameters); }

void TGSGUI::ApplyText() {
  try {
    const std::string text = GetText();
    TTextBrush& brush = canvas_->TextBrush();
    // Unchanged text returns before the rendering, so repeated calls cost little.
    if (text == brush.Text()) return;
    brush.SetText(text);
    brush.Render();
  } catch (const std::exception&) {
  }
}

void TGSGUI::ApplyDialogBrush() {
  try {
    canvas_->TextBrush().Assign(textBrushDialog_->TextBrush());
  } catch (const std::exception&) {
  }
}

// The dialog's TextBrush is assigned to the canvas as well. Refresh comes last, so that the
// caption and the command states reflect the cleared flag and undo.
void TGSGUI::ResetModified() {
  try {
    canvas_->Modified = false;
    canvas_->ClearUndo();
    ApplyDialogBrush();
    Refresh(true);
  } catch (const std::exception&) {
  }
}

// For an unmodified picture allowed keeps the value the caller gave it. Any answer other than Yes
// or No, and any error, refuses, so that unsaved work is not dropped.
void TGSGUI::AskSaveChanges(TObject*, bool& allowed) {
  try {
    if (!canvas_->Modified) return;
    switch (AskQuestion(Translate("Save changes to ") + ExtractName(canvas_->FileName) + "?", mbYesNoCancel)) {
      case TModalResult::mrNo:
        allowed = true;
        break;
      case TModalResult::mrYes:
        allowed = false;
        CommandParam(CommandNumber(TCommandId::SaveAs), "");
        // The modified flag decides, not the command's result: if it is still set after Save As,
        // for instance because the dialog was cancelled, the picture stays open.
        allowed = !canvas_->Modified;
        break;
      default:
        allowed = false;
    }
  } catch (const std::exception&) {
    allowed = false;
  }
}

void TGSGUI::ToolbarClick(TObject* sender) {
  try {
    if (sender != toolbar_.get()) return;
    const int hot = toolbar_->HotIndex();
    if (hot < 0 || !toolbar_->IsButtonEnabled(hot)) return;
    // The button's look may lag behind its command (it follows on the update tick): a click
    // on a command that is not enabled just now brings the buttons up to date instead.
    const int tag = toolbar_->GetButtonTag(hot);
    if (Command(-tag))
      Command(tag);
    else
      Refresh(false);
  } catch (const std::exception&) {
  }
}

// Passing false means that OnUpdate is called on a tick only if the caption changed.
void TGSGUI::ToolbarUpdate(TObject*) { Refresh(false); }

// Apply, its registered actions and the box's colour follow every edit at once.
void TGSGUI::ControlChanged(QWidget* sender) {
  try {
    if (!sender || sender != textBox_) return;
    const TCommandStates states = CurrentStates(!Busy());
    toolbar_->SetButtonEnabled(ApplyIndex, states.Enabled(toolbar_->GetButtonTag(ApplyIndex)));
    RefreshActions(states);
  } catch (const std::exception&) {
  }
}

// Fits the text box into the area that the toolbar's buttons leave free. It runs on each toolbar
// resize and once from Build.
void TGSGUI::ControlChanged(TObject* sender) {
  try {
    if (sender != toolbar_.get() || !textBox_) return;
    const TRect area = toolbar_->FreeArea();
    // The working area is never so narrow that the text box falls below a usable width.
    const int least = area.Left + kTextBoxLeastChars * textBox_->fontMetrics().averageCharWidth();
    // With the free area starting at 400 and characters 7 wide, the minimum is 400 + 12 * 7 = 484.
    // It is set only when it differs, which avoids needless layout work during a resize.
    if (hostForm_ && hostForm_->minimumWidth() != least) hostForm_->setMinimumWidth(least);
    // Centres the box vertically: an area from 2 to 30 and a box 20 high give 2 + (28 - 20) / 2 =
    // 6.
    const int top = area.Top + (area.Bottom - area.Top - textBoxHeight_) / 2;
    textBox_->setGeometry(area.Left, top, area.Right - area.Left, textBoxHeight_);
  } catch (const std::exception&) {
  }
}

// Enter goes through the command, as a click on the Apply button does, and does nothing while the
// box matches the canvas's TextBrush.
void TGSGUI::TextKeyDown(int key) {
  try {
    if (key == kKeyEnter && GetText() != canvas_->TextBrush().Text()) Command(CommandNumber(TCommandId::ApplyText));
  } catch (const std::exception&) {
  }
}

// True only when the text differs from the stored caption; Refresh uses this to decide whether
// listeners need a call. A modified picture has "*" in front of its name.
bool TGSGUI::UpdateCaption() {
  std::string caption = (canvas_->Modified ? "*" : "") + ExtractName(canvas_->FileName) + " - " + "Glintscribe";
  if (caption == Caption) return false;
  Caption = std::move(caption);
  return true;
}

// Hands made back unchanged, so a command can return the result directly. The view is scrolled to
// its origin only after a success that left the picture unmodified.
bool TGSGUI::ShowTopLeftAfter(bool made) {
  if (!made || canvas_->Modified) return made;
  if (QScrollArea* box = CanvasScrollBox(*canvas_)) {
    box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->minimum());
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->minimum());
  }
  return made;
}

// The caption is brought up to date first, because Status copies it for the listener.
void TGSGUI::DoUpdate(TObject*) {
  UpdateCaption();
  CallHandler(this, OnUpdate);
  if (OnViewStatus) OnViewStatus(Status());
}

TViewStatus TGSGUI::Status() const {
  TViewStatus status;
  status.Caption = Caption;
  status.Width = canvas_->Picture().Width();
  status.Height = canvas_->Picture().Height();
  status.Cursor = canvas_->CursorPos();
  status.Resizing = canvas_->IsResizing();
  // BarSize is filled only during a resize; otherwise it keeps its default, so readers should look
  // at Resizing first.
  if (status.Resizing) canvas_->GetBarSize(status.BarSize);
  status.Busy = Busy();
  return status;
}

// ApplyText reads the text back from the box, so the box has to be filled before the call.
void TGSGUI::SetText(const std::string& text) {
  if (textBox_) textBox_->setText(ToQString(text));
  ApplyText();
}

std::string TGSGUI::GetText() const { return textBox_ ? FromQString(textBox_->text()) : std::string(); }

void TGSGUI::SetFreeFlowing(bool value) { canvas_->FreeFlowing = value; }

bool TGSGUI::GetFreeFlowing() const { return canvas_->FreeFlowing; }

// Limits the width to 1..65535: 0 becomes 1 and 70000 becomes 65535.
void TGSGUI::SetNewWidth(int value) { NewWidth = Clamp(value, 1, 65535); }

void TGSGUI::SetNewHeight(int value) { NewHeight = Clamp(value, 1, 65535); }

TColor TGSGUI::GetBackgroundColor() const { return canvas_->BackgroundColor; }

bool TGSGUI::SetBackgroundColor(TColor colour, std::string& errorText) {
  return canvas_->SetBackgroundColor(colour, errorText);
}

bool TGSGUI::IsModified() const { return canvas_->Modified; }

// This is the dialog's TextBrush, not the one the canvas draws with; ApplyDialogBrush assigns it
// to the canvas.
TTextBrush& TGSGUI::GetTextBrush() { return textBrushDialog_->TextBrush(); }

TBitmap& TGSGUI::GetPicture() { return canvas_->Picture(); }
