// The main window: construction, the start-up sequence, the orderly exit with its guard
// against ending inside a running command, the busy state, the status bar and the on-top
// style.
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <exception>
#include <filesystem>

#include "engine/Formats.h"
#include "engine/Glintscribe.h"
#include "platform/CloseRequests.h"
#include "platform/Forms.h"
#include "platform/MessagePump.h"
#include "platform/ModalFocus.h"
#include "platform/QtBridge.h"
#include "shell/BuiltInStores.h"
#include "shell/CompactSplash.h"
#include "shell/GSGUI.h"
#include "shell/SplashTexts.h"
#include "shell/StatusPanel.h"
#include "shell/SupportFiles.h"
#include "shell/SystemSettings.h"
#include "shell/TranslateMenu.h"
#include "support/General.h"
#include "support/Language.h"
#include "support/MessageBoxes.h"
#include "support/Paths.h"
#include "support/PrinterProgram.h"

namespace {
constexpr char kTitle[] = "Glintscribe";
constexpr char kVersion[] = "1.00.571";
constexpr TColor kSplashTextColor = RGB(50, 50, 100);
constexpr int kSplashFontSize = 7;
constexpr int kSplashLabelLeft = 15;
constexpr int kSplashLabelBottom = 40;
constexpr int kStatusBarHeight = 18;
constexpr std::array<int, TForm1::kStatusPanels> kPanelWidths = {100, 100, 80, 50};
constexpr int kSplashSeconds = 1;

std::string SizeText(int width, int height) { return IntToText(width) + "w x " + IntToText(height) + "h"; }

// The copy of the program is up to date when it has the program's size and time.
bool SameFileStamp(const std::string& source, const std::string& target) {
  std::error_code error;
  const auto sourceSize = std::filesystem::file_size(source, error);
  // The error code is tested again after the second size is read. A missing target sets it, the
  // answer is then false, and a first copy is made.
  if (error || sourceSize != std::filesystem::file_size(target, error) || error) return false;
  const auto sourceTime = std::filesystem::last_write_time(source, error);
  return !error && sourceTime == std::filesystem::last_write_time(target, error) && !error;
}

// Gives the copy the program's own time. If the copy carried the time of copying instead,
// SameFileStamp would fail and the next start would copy again.
void CopyFileStamp(const std::string& source, const std::string& target) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(source, error);
  if (!error) std::filesystem::last_write_time(target, time, error);
}

void CopyWhenChanged(const std::string& source, const std::string& target) {
  if (SameFileStamp(source, target)) return;
  if (Paths()->CopyFile(source, target)) CopyFileStamp(source, target);
}

std::string BytesText(int width, int height) {
  std::string text;
  PictureBytesText(width, height, text);
  return text;
}
}  // namespace

TForm1::TForm1(std::vector<std::string> commandLine)
    : commandLine_(std::move(commandLine)),
      blockedCloseRequests_(std::make_unique<TBlockedCloseRequests>(*this, [this] { BlockedCloseRequest(); })) {
  CreateMainMenu();
  CreateStatusBar();
  ReturnFocusAfterModals();
}

TForm1::~TForm1() {
  Splash.reset();
  ViewController.reset();
}

bool TForm1::FormCreate() {
  const bool started = StartUp();
  // startingUp_ is still set while CloseAfter runs, so a close request in that time is deferred
  // instead of ending the program during the start-up.
  if (started) Splash->CloseAfter(kSplashSeconds);
  startingUp_ = false;
  return started;
}

bool TForm1::StartUp() {
  startingUp_ = true;
  try {
    QApplication::setApplicationName(kTitle);
    setWindowTitle(kTitle);
    CreateSplash();
    SetClientSize(kClientWidth, kClientHeight);
    CenterForm(this);
    CreateViewController();
    TranslateMenu(menuBar());
    RegisterPictureFormats();
    CopyProgramFile();
    LoadSystemSettings();
    NewStartUpPicture();
    std::string ignored;
    ViewController->SetCommandLine(commandLine_);
    ViewController->RunCommand(CommandNumber(TCommandId::StartUpFiles), SavedBrushFileName(), false, ignored);
    SetBusy(false);
    CenterForm(this);
    UpdateStatus(ViewController->Status());
    show();
    // The text box, the window's one input field, takes the keyboard, so that keys typed
    // right after the start go into it. It is the window's focus widget from here on: a
    // window that becomes active later gives it the focus then, and a click elsewhere, which
    // the event loop handles after the start-up, takes the focus away as usual.
    if (QLineEdit* textBox = ViewController->TextBox()) textBox->setFocus(Qt::ActiveWindowFocusReason);
    // The window shows after any box of the start-up has closed; without a window manager
    // nothing else gives it the keyboard.
    activateWindow();
    Splash->Form->raise();
    return true;
  } catch (...) {
    if (Splash) Splash->Form->hide();
    ShowError(ErrorText::OutOfMemory);
    return false;
  }
}

// A new-picture size from the settings that cannot be made has said so in its error box; the
// start-up goes on at the default size, which is what the exit then writes back.
void TForm1::NewStartUpPicture() {
  if (RunCommand(CommandNumber(TCommandId::NewPicture))) return;
  ViewController->NewWidth = TGlintscribe::kDefaultWidth;
  ViewController->NewHeight = TGlintscribe::kDefaultHeight;
  RunCommand(CommandNumber(TCommandId::NewPicture));
}

void TForm1::CreateSplash() {
  Splash = std::make_unique<TCompactSplash>();
  // LoadWebSettings stores the link text in the splash, so the object has to exist first, and the
  // text has to be in place before ShowSplash.
  LoadWebSettings();
  Splash->Title = kTitle;
  Splash->Font.SetColor(kSplashTextColor);
  Splash->Font.SetSize(kSplashFontSize);
  Splash->Font.SetStyle(fsBold);
  Splash->LabelLeft = kSplashLabelLeft;
  Splash->LabelBottom = kSplashLabelBottom;
  Splash->Subtitle = "(" + Translate(SplashText::SubtitleWord) + ")";
  Splash->Version = kVersion;
  UnpackCore(CoreStorePicture(), Splash->Picture);
  Splash->ShowSplash();
}

// The copy of the program in the product-family folder, with the printing program beside
// it, where the copy looks for it when it runs.
void TForm1::CopyProgramFile() {
  try {
    const TApp* app = App();
    if (!app || app->ProgramPath.empty()) return;
    const std::string tools = DataPath(kToolsFolder);
    CopyWhenChanged(app->ProgramPath, tools + kProductName + ".EXE");
    const std::string printer = ExtractFolder(app->ProgramPath) + kPrintingProgramName;
    if (FileFound(printer)) CopyWhenChanged(printer, tools + kPrintingProgramName);
  } catch (const std::exception&) {
  }
}

void TForm1::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(kStatusBarHeight);
  // The last panel takes the rest of the bar and cuts a longer text; the others grow to theirs.
  for (int panel = 0; panel < kStatusPanels; ++panel) {
    const bool last = panel == kStatusPanels - 1;
    StatusPanels[panel] = new TStatusPanel(last ? TStatusPanel::TFit::fElide : TStatusPanel::TFit::fGrow,
                                           last ? 0 : kPanelWidths[panel], bar);
    bar->addWidget(StatusPanels[panel], last ? 1 : 0);
  }
}

void TForm1::CreateViewController() {
  ViewController = std::make_unique<TGSGUI>();
  setCentralWidget(ViewController->HostForm());
  ViewController->HostForm()->show();
  ViewController->OnViewStatus = [this](const TViewStatus& status) { UpdateStatus(status); };
  ViewController->OnBusyChange = [this](TObject* sender) { BusyChanged(sender); };
  for (const TMainMenu::TStateItems* items :
       {&Menu.FileStates, &Menu.EditStates, &Menu.ImageStates, &Menu.TextBrushStates, &Menu.ShortcutStates}) {
    for (const auto& [action, id] : *items) ViewController->RegisterAction(action, id);
  }
  ViewController->Refresh(false);
}

// The menu bar's size hint is used because the window isn't shown yet at start-up. With a hint of
// 22, a client area of 500 by 430 makes the window 452 high.
void TForm1::SetClientSize(int width, int height) { resize(width, height + menuBar()->sizeHint().height()); }

// A hidden menu bar counts as height 0. The status bar isn't subtracted, so it lies inside the
// client height.
int TForm1::ClientHeight() const { return height() - (menuBar()->isVisible() ? menuBar()->height() : 0); }

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  try {
    FormResize();
  } catch (...) {
  }
}

// Calling resize here brings a nested resize event, which stops at the size test because both
// minimums are then met. A 300 by 200 window with a 20 high menu has a client height of 180 and
// becomes 350 by 200.
void TForm1::FormResize() {
  const int menuHeight = height() - ClientHeight();
  if (width() >= kMinClientWidth && ClientHeight() >= kMinClientHeight) return;
  resize(std::max(width(), kMinClientWidth), std::max(ClientHeight(), kMinClientHeight) + menuHeight);
}

bool TForm1::RunCommandParam(int id, const std::string& param) {
  try {
    return ViewController && ViewController->CommandParam(id, param);
  } catch (...) {
    return false;
  }
}

bool TForm1::RunCommand(int id) { return RunCommandParam(id, {}); }

void TForm1::UpdateMenuItem(QAction* item, int id) {
  if (ViewController) ViewController->UpdateMenuItem(item, id);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Refusing first keeps the window open when the exit is deferred, declined or throws. Only a
  // close after a completed exit accepts the event.
  event->ignore();
  try {
    if (ended_) {
      event->accept();
    } else if (exiting_) {
      return;  // the exit under way asks its question and decides
    } else if (ExitBlocked()) {
      DeferExit();
    } else {
      ExitSystem();
    }
  } catch (...) {
  }
}

bool TForm1::ExitBlocked() const {
  // GetBusy covers the window's own busy state, as in NewGlintscribe1Click, while Busy and Running
  // cover the controller. The null tests let this run before the start-up and after the exit.
  return startingUp_ || GetBusy() || (ViewController && (ViewController->Busy() || ViewController->Running())) ||
         (Splash && Splash->Waiting()) || QApplication::activeModalWidget() != nullptr;
}

void TForm1::DeferExit() {
  // At most one timer is pending, however many close requests arrive. The window is the timer's
  // context, so destroying it cancels the retry.
  if (exitPending_) return;
  exitPending_ = true;
  QTimer::singleShot(kExitRetryMs, this, [this] { RetryDeferredExit(); });
}

void TForm1::BlockedCloseRequest() {
  // As in closeEvent: an exit under way asks its own question, and an ended one is through.
  if (!ended_ && !exiting_) DeferExit();
}

void TForm1::RetryDeferredExit() {
  exitPending_ = false;
  if (ended_) return;
  if (ExitBlocked()) {
    DeferExit();
    return;
  }
  close();
}

bool TForm1::ExitSystem() {
  if (exiting_ || !ViewController) return false;
  exiting_ = true;
  bool result = false;
  try {
    const int closeDocument = CommandNumber(TCommandId::CloseDocument);
    if (RunCommand(-closeDocument)) RunCommand(closeDocument);
    if (!ViewController->IsModified()) {
      hide();
      SaveSystemSettings();
      Splash.reset();
      ViewController.reset();
      ended_ = true;
      result = true;
      // Ends the program's event loop (none runs before the start-up is through).
      if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
    }
  } catch (const std::exception&) {
  }
  exiting_ = false;
  return result;
}

void TForm1::SetBusy(bool value) {
  // Override cursors stack in Qt. busyCursor_ pairs each set with one restore, so calling this
  // twice with true leaves a single cursor to remove.
  if (value != busyCursor_) {
    if (value) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
    busyCursor_ = value;
  }
  // This enabled state is itself the busy flag that GetBusy reads, so disabling the File menu for
  // another reason would also hold back the exit.
  Menu.File1->menuAction()->setEnabled(!value);
  for (QMenu* menu : {Menu.Edit1, Menu.Image1, Menu.TextBrush1, Menu.Info1}) {
    menu->menuAction()->setEnabled(Menu.File1->menuAction()->isEnabled());
  }
  ProcessMessages();
}

bool TForm1::GetBusy() const { return !Menu.File1->menuAction()->isEnabled(); }

void TForm1::BusyChanged(TObject*) {
  try {
    if (ViewController && GetBusy() != ViewController->Busy()) {
      SetBusy(ViewController->Busy());
      ProcessMessages();
    }
  } catch (const std::exception&) {
  }
}

void TForm1::SetOnTop(bool value) {
  if (value == GetOnTop()) return;
  const bool shown = isVisible();
  // Changing a window flag hides a visible window in Qt, so a window that was shown has to be
  // shown again. One still hidden at start-up stays hidden.
  setWindowFlag(Qt::WindowStaysOnTopHint, value);
  if (shown) show();
}

bool TForm1::GetOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void TForm1::UpdateStatus(const TViewStatus& status) {
  try {
    const QString caption = ToQString(status.Caption);
    if (windowTitle() != caption) setWindowTitle(caption);
    SetPanelText(0, SizeText(status.Width, status.Height));
    SetPanelText(1, BytesText(status.Width, status.Height));
    SetPanelText(2, IntToText(status.Cursor.X) + "," + IntToText(status.Cursor.Y));
    SetPanelText(3, ActivityText(status));
  } catch (const std::exception&) {
  }
}

std::string TForm1::ActivityText(const TViewStatus& status) {
  if (status.Resizing) {
    const TPoint& size = status.BarSize;
    return Translate("Resize to") + " " + SizeText(size.X, size.Y) + " (" + BytesText(size.X, size.Y) + ")";
  }
  return Translate(status.Busy ? "Working" : "Ready");
}

void TForm1::SetPanelText(int panel, const std::string& text) { StatusPanels[panel]->SetWholeText(ToQString(text)); }
