// The main window headless: the start-up in a fresh data folder, the settings it applies and
// writes back, the menus, the window size limit, the keyboard after a dialog, and the exit
// with its question and its guard against ending inside a running command, a wait or a modal
// dialog.
#include <gtest/gtest.h>
#include <xcb/xproto.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "common/Oracle.h"
#include "common/ScopedDataFolder.h"
#include "common/ScriptedDesktop.h"
#include "common/TextRoom.h"
#include "engine/CanvasWidget.h"
#include "engine/Glintscribe.h"
#include "engine/TextBrush.h"
#include "platform/Canvas.h"
#include "platform/CloseRequests.h"
#include "platform/PictureRegistry.h"
#include "platform/Tick.h"
#include "shell/Commands.h"
#include "shell/CompactSplash.h"
#include "shell/GSGUI.h"
#include "shell/MainWindow.h"
#include "shell/StatusPanel.h"
#include "shell/SupportFiles.h"
#include "shell/SystemSettings.h"
#include "shell/Toolbars.h"
#include "support/MessageBoxes.h"
#include "support/Paths.h"
#include "support/PrinterProgram.h"

namespace fs = std::filesystem;

namespace {

// Used by the tests as a quick way to leave the picture with an unsaved change and an undo copy.
constexpr int kInvert = 19;

// A fresh data folder and a scripted desktop; the clock moves a second whenever queued
// messages run, so the splash's closing wait costs no time.
class MainWindowTest : public testing::Test {
 protected:
  MainWindowTest() {
    SetTickSource([this] { return now_; });
    // The clock moves before the test's own hook is called, so code in the hook already sees the
    // later time.
    desktop_.MessagePump.OnProcess = [this] {
      now_ += 1000;
      if (duringMessages_) duringMessages_();
    };
  }
  // The tick source captures this object and reads now_, so it has to be taken away before the
  // fixture is gone.
  ~MainWindowTest() override { SetTickSource({}); }

  // A failed start-up is recorded but the form is still returned. Settings have to be written
  // before this call, because FormCreate reads them.
  std::unique_ptr<TForm1> Start(std::vector<std::string> commandLine = {}) {
    auto form = std::make_unique<TForm1>(std::move(commandLine));
    EXPECT_TRUE(form->FormCreate());
    return form;
  }

  static void WriteSettings(const std::string& text) { WriteWholeFile(SettingsFileName(), text); }

  // Lets the event loop run until the condition holds. The deadline only ends a test that
  // would hang; it is far beyond what any build, the sanitizers' included, needs.
  static bool RunEventsUntil(const std::function<bool()>& condition) {
    constexpr int kHangGuardMs = 120000;
    return QTest::qWaitFor(condition, kHangGuardMs);
  }

  // Declared first and therefore destroyed last, so the data folder outlasts the desktop. The
  // forms are locals of the tests and go before both.
  ScopedDataFolder data_;
  TScriptedDesktop desktop_;
  uint32_t now_ = 1000;
  // May be empty. When set, it runs while messages are being pumped, which can be in the middle of
  // a command or of the start-up.
  std::function<void()> duringMessages_;
};

TEST_F(MainWindowTest, StartsInAnEmptyDataFolder) {
  auto form = Start();
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->Splash->Form->isVisible());
  EXPECT_EQ(form->Splash->Picture.Width(), 438);
  EXPECT_EQ(form->windowTitle(), "Untitled.bmp - Glintscribe");
  EXPECT_EQ(form->StatusPanels[0]->text(), "450w x 350h");
  // 450 x 350 pixels at three bytes each make 472,500 bytes.
  EXPECT_EQ(form->StatusPanels[1]->text(), "472,500 bytes");
  EXPECT_EQ(form->StatusPanels[2]->text(), "0,0");
  EXPECT_EQ(form->StatusPanels[3]->text(), "Ready");
  EXPECT_FALSE(form->GetBusy());
  EXPECT_FALSE(form->ViewController->IsModified());
  EXPECT_TRUE(desktop_.Dialogs.Boxes.empty());

  // The example TextBrushes, once per content version.
  size_t brushes = 0;
  for (const auto& entry : fs::directory_iterator(DataPath(kTextBrushFolder))) {
    // Adds the comparison as 0 or 1, so files with other extensions are passed over.
    brushes += entry.path().extension() == ".tbh";
  }
  EXPECT_EQ(brushes, 87u);
  std::string version;
  LoadSnippet(kContentVersionSnippet, version);
  EXPECT_EQ(version, kContentVersion);

  // The program's copy in the product-family folder can be run.
  const std::string copy = DataPath(kToolsFolder) + "Glintscribe.EXE";
  ASSERT_TRUE(FileFound(copy));
  // Equal sizes show that the whole program file was copied; the next check shows that its owner
  // may execute it.
  EXPECT_EQ(fs::file_size(copy), fs::file_size(App()->ProgramPath));
  EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_exec, fs::perms::none);

  // No metafile class: such files fail to open like any unknown extension.
  EXPECT_EQ(CreateGraphicForExtension("WMF"), nullptr);
  EXPECT_EQ(CreateGraphicForExtension("EMF"), nullptr);
  EXPECT_NE(CreateGraphicForExtension("PPM"), nullptr);
}

TEST_F(MainWindowTest, AFailedCopyOfTheProgramDoesNotStopTheStartUp) {
  const std::string copy = DataPath(kToolsFolder) + "Glintscribe.EXE";
  // Puts a directory that is not empty where the copy should go, so the file cannot be written
  // there and a plain remove would fail too.
  fs::create_directories(copy + "/in the way");
  auto form = Start();
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(fs::is_directory(copy));
}

// The copy in the product-family folder finds the printing program beside itself.
TEST_F(MainWindowTest, TheProgramsCopyCanPrint) {
  const std::string realProgram = App()->ProgramPath;
  const std::string folder = DataPath(kTempFolder) + "installed/";
  fs::create_directories(folder);
  WriteWholeFile(folder + "glintscribe", "program");
  WriteWholeFile(folder + kPrintingProgramName, "printer");
  fs::permissions(folder + kPrintingProgramName, fs::perms::owner_all);
  App()->ProgramPath = folder + "glintscribe";
  Start();
  const std::string copiedPrinter = DataPath(kToolsFolder) + kPrintingProgramName;
  EXPECT_EQ(ReadWholeFile(copiedPrinter), "printer");
  EXPECT_NE(fs::status(copiedPrinter).permissions() & fs::perms::owner_exec, fs::perms::none);
  App()->ProgramPath = DataPath(kToolsFolder) + "Glintscribe.EXE";
  EXPECT_EQ(PrinterProgramPath(), copiedPrinter);
  EXPECT_TRUE(PrinterProgramExists());
  App()->ProgramPath = realProgram;
}

TEST_F(MainWindowTest, AStartUpFailureSaysOutOfMemory) {
  // Replaces one step of the start-up with an allocation failure. FormCreate has to catch it, show
  // one box, hide the splash and return false.
  class TFailingForm : public TForm1 {
    void CreateViewController() override { throw std::bad_alloc(); }
  };
  TFailingForm form;
  EXPECT_FALSE(form.FormCreate());
  ASSERT_EQ(desktop_.Dialogs.Boxes.size(), 1u);
  EXPECT_EQ(desktop_.Dialogs.Boxes[0].Text, "Out of memory");
  EXPECT_FALSE(form.Splash->Form->isVisible());
}

TEST_F(MainWindowTest, AppliesTheSettingsFileAtStartUp) {
  struct Case {
    const char* file;
    std::function<void(TForm1&)> check;
  };
  const Case cases[] = {
      {"[Settings]\nText=Hello, \"you\"; there\nFreeFlowing=1\nOnTop=1\nnewW=640\n",
       [](TForm1& form) {
         EXPECT_EQ(form.ViewController->GetText(), "Hello, \"you\"; there");
         EXPECT_EQ(form.ViewController->Canvas().TextBrush().Text(), "Hello, \"you\"; there");
         EXPECT_TRUE(form.ViewController->GetFreeFlowing());
         // This file has no INIVer, so its OnTop and newW are ignored and the window and the width
         // keep their defaults, while the text and FreeFlowing are still taken over.
         EXPECT_FALSE(form.GetOnTop());
         EXPECT_EQ(form.ViewController->NewWidth, 450);
       }},
      {"[Other]\nINIVer=2\n[Settings]\nnewW=99999\nnewH=-5\nOnTop=1\nrsFIT=1\nFreeFlowing=true\n",
       [](TForm1& form) {
         // The two ends are treated differently: 99999 is cut to the largest size, 65535, but -5
         // is replaced by the default height of 350 and not raised to 1.
         EXPECT_EQ(form.ViewController->NewWidth, 65535);
         EXPECT_EQ(form.ViewController->NewHeight, 350);
         EXPECT_TRUE(form.GetOnTop());
         EXPECT_TRUE(form.ViewController->ResizeFit);
         // FreeFlowing is switched on by 1, as in the first case; the word "true" does not count.
         EXPECT_FALSE(form.ViewController->GetFreeFlowing());
       }},
      {"[Other]\nINIVer=2\n",
       [](TForm1& form) {
         // With INIVer=2 and no colour in the file, the background is black.
         EXPECT_EQ(form.ViewController->GetBackgroundColor(), clBlack);
         // The first picture is filled with it, and counts as unchanged.
         EXPECT_EQ(form.ViewController->GetPicture().Canvas().Pixel(10, 10), clBlack);
         EXPECT_FALSE(form.ViewController->IsModified());
       }},
  };
  for (const Case& c : cases) {
    WriteSettings(c.file);
    auto form = Start();
    c.check(*form);
  }
}

TEST_F(MainWindowTest, WebAddressesAndTheSplashLinkComeFromTheSettingsFile) {
  // The comma and the semicolon in the address must survive reading and writing; a reader that
  // split values or cut off comments there would shorten it.
  WriteSettings("[Web]\nMakerSite=https://maker.example/a,b;c\nSplashLink=https://splash.example/\n");
  auto form = Start();
  EXPECT_EQ(WebAddresses().MakerSite, "https://maker.example/a,b;c");
  // An address missing from the file keeps its built-in value.
  EXPECT_EQ(WebAddresses().SearchEngineSite, TWebAddresses{}.SearchEngineSite);
  EXPECT_EQ(form->Splash->LinkText, "https://splash.example/");
  form->Menu.VisitCorvandelworkshop1->trigger();
  EXPECT_EQ(desktop_.Shell.Opened, std::vector<std::string>{"https://maker.example/a,b;c"});
  // Leaving the program writes the settings file, so the lines below read back what was written
  // and not the text the test supplied.
  ASSERT_TRUE(form->ExitSystem());
  const TWebSettings written = ReadWebSettings(TIniFile(SettingsFileName()));
  EXPECT_EQ(written.Addresses.MakerSite, "https://maker.example/a,b;c");
  EXPECT_EQ(written.SplashLink, "https://splash.example/");
  // The addresses are shared by the whole process, so they are put back to the built-in ones for
  // the tests that follow.
  SetWebAddresses(TWebAddresses{});
}

TEST_F(MainWindowTest, TheExitWritesWhatTheNextStartReads) {
  {
    // The inner block destroys the first form before the second starts, so the values can reach
    // the second one only through the data folder.
    auto form = Start();
    form->ViewController->SetText("a, b; \"c\"");
    form->ViewController->NewWidth = 640;
    form->SetOnTop(true);
    // Set on the controller's own brush, not on the canvas brush. The next start loads the saved
    // brush into both, as the last two checks show.
    form->ViewController->GetTextBrush().SetDepth(7);
    ASSERT_TRUE(form->ExitSystem());
    EXPECT_TRUE(form->Ended());
    EXPECT_FALSE(form->isVisible());
    // A completed exit frees the controller, so code that runs after it must test the pointer
    // first.
    EXPECT_EQ(form->ViewController, nullptr);
  }
  EXPECT_TRUE(FileFound(SavedBrushFileName()));
  auto again = Start();
  EXPECT_EQ(again->ViewController->GetText(), "a, b; \"c\"");
  EXPECT_EQ(again->ViewController->NewWidth, 640);
  EXPECT_TRUE(again->GetOnTop());
  EXPECT_EQ(again->ViewController->GetTextBrush().Depth(), 7);
  EXPECT_EQ(again->ViewController->Canvas().TextBrush().Depth(), 7);
}

// A command-line file that fails to open is reported with its name, and the exit writes
// back the TextBrush saved before, not the default one.
TEST_F(MainWindowTest, TheSavedTextBrushSurvivesABadCommandLine) {
  {
    auto form = Start();
    form->ViewController->GetTextBrush().SetDepth(7);
    ASSERT_TRUE(form->ExitSystem());
  }
  const std::string missing = DataPath(kTempFolder) + "typo.gif";
  {
    auto form = Start({missing});
    EXPECT_EQ(form->ViewController->GetTextBrush().Depth(), 7);
    ASSERT_EQ(desktop_.Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(desktop_.Dialogs.Boxes[0].Text, "File not found\n" + missing);
    EXPECT_EQ(desktop_.Dialogs.Boxes[0].Icon, TMsgIcon::miError);
    ASSERT_TRUE(form->ExitSystem());
  }
  auto again = Start();
  EXPECT_EQ(again->ViewController->GetTextBrush().Depth(), 7);
}

TEST_F(MainWindowTest, ASettingsFileThatWasNotReadIsLeftAsItIs) {
  const std::string file =
      "[Settings]\nText=mine\n; my notes\n" + std::string(TIniFile::kMaxFileSize, ';') + "\n[Mine]\nkey=1\n";
  WriteSettings(file);
  auto form = Start();
  EXPECT_EQ(form->ViewController->GetText(), "");
  form->ViewController->SetText("new");
  ASSERT_TRUE(form->ExitSystem());
  EXPECT_EQ(ReadWholeFile(SettingsFileName()), file);
}

// Whatever size the settings name, the start-up makes a picture, and the size that failed is
// not written back, so the next start does not fail the same way.
TEST_F(MainWindowTest, ANewPictureSizeThatCannotBeMadeFallsBackToTheDefault) {
  WriteSettings("[Other]\nINIVer=2\n[Settings]\nnewW=100000\nnewH=100000\nBackgroundColor=16777215\n");
  {
    auto form = Start();
    ASSERT_EQ(desktop_.Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(desktop_.Dialogs.Boxes[0].Text, "Out of memory\n65535 x 65535");
    EXPECT_EQ(form->ViewController->GetPicture().Width(), 450);
    EXPECT_EQ(form->ViewController->GetPicture().Height(), 350);
    EXPECT_EQ(form->StatusPanels[0]->text(), "450w x 350h");
    EXPECT_FALSE(form->ViewController->IsModified());
    ASSERT_TRUE(form->ExitSystem());
  }
  const TStoredSettings written = ReadStoredSettings(TIniFile(SettingsFileName()));
  EXPECT_EQ(written.NewWidth, 450);
  EXPECT_EQ(written.NewHeight, 350);
  desktop_.Dialogs.Boxes.clear();
  auto again = Start();
  EXPECT_TRUE(desktop_.Dialogs.Boxes.empty());
}

// Every replace waits for the disk; the exit replaces only the files whose contents change.
// A hard link made beside each file still shares it while the file has not been replaced.
TEST_F(MainWindowTest, TheExitRewritesOnlyWhatChanged) {
  const auto witness = [](const std::string& name) {
    fs::remove(name + ".witness");
    fs::create_hard_link(name, name + ".witness");
  };
  const auto replaced = [](const std::string& name) { return fs::hard_link_count(name) == 1; };
  const std::string settings = SettingsFileName();
  const std::string brush = SavedBrushFileName();
  ASSERT_TRUE(Start()->ExitSystem());
  witness(settings);
  witness(brush);
  ASSERT_TRUE(Start()->ExitSystem());
  EXPECT_FALSE(replaced(settings));
  EXPECT_FALSE(replaced(brush));
  {
    auto form = Start();
    form->ViewController->SetText("changed");
    ASSERT_TRUE(form->ExitSystem());
  }
  EXPECT_TRUE(replaced(settings));
  EXPECT_FALSE(replaced(brush));
  {
    auto form = Start();
    form->ViewController->GetTextBrush().SetDepth(9);
    ASSERT_TRUE(form->ExitSystem());
  }
  EXPECT_TRUE(replaced(brush));
  EXPECT_EQ(Start()->ViewController->GetTextBrush().Depth(), 9);
}

TEST_F(MainWindowTest, ExitWithUnsavedChangesFollowsTheAnswer) {
  struct Case {
    const char* name;
    TModalResult answer;
    bool ends;
  };
  for (const Case& c :
       {Case{"Cancel", TModalResult::mrCancel, false}, Case{"closed", TModalResult::mrNone, false},
        Case{"No", TModalResult::mrNo, true}, Case{"Yes, then Save As cancelled", TModalResult::mrYes, false}}) {
    // Removed in each round, so that finding the file afterwards proves that this round's exit
    // wrote it.
    fs::remove(SettingsFileName());
    auto form = Start();
    ASSERT_TRUE(form->RunCommand(kInvert));
    // No file dialog answer is queued, so Yes leads to a cancelled Save As and the window has to
    // stay open with its change.
    desktop_.Dialogs.Answers = {c.answer};
    form->close();
    EXPECT_EQ(form->Ended(), c.ends) << c.name;
    EXPECT_EQ(FileFound(SettingsFileName()), c.ends) << c.name;
    if (!c.ends) {
      EXPECT_TRUE(form->isVisible()) << c.name;
      EXPECT_TRUE(form->ViewController->IsModified()) << c.name;
    }
  }
}

TEST_F(MainWindowTest, ACloseRequestWhileBusyWaitsUntilTheCommandEnds) {
  auto form = Start();
  form->ViewController->SetBusy(true);
  EXPECT_TRUE(form->GetBusy());
  EXPECT_EQ(form->StatusPanels[3]->text(), "Working");
  form->close();
  // Three retry intervals pass, enough for the exit to be tried again while the window is busy,
  // and it must be put off each time.
  QApplication::processEvents(QEventLoop::AllEvents, 3 * TForm1::kExitRetryMs);
  EXPECT_FALSE(form->Ended());
  ASSERT_NE(form->ViewController, nullptr);
  form->ViewController->SetBusy(false);
  // No second close request is made: the pending one completes by itself once the busy state has
  // ended.
  EXPECT_TRUE(RunEventsUntil([&] { return form->Ended(); }));
}

// The busy state ends before the call that ends it returns, and queued messages run in that
// gap: a close request answered there must not free the controller under the running command.
TEST_F(MainWindowTest, ACloseRequestAsACommandsBusyStateEndsWaitsForTheCommandToReturn) {
  auto form = Start();
  bool asked = false;
  duringMessages_ = [&] {
    // The hook runs at each pump. It waits for the first one at which the busy state is already
    // off, and the flag keeps it from asking again.
    if (asked || !form->ViewController || form->ViewController->Busy()) return;
    asked = true;
    form->close();
    EXPECT_FALSE(form->Ended());
    EXPECT_NE(form->ViewController, nullptr);
  };
  // Going busy also pumps messages, but Busy() is true then and the hook returns. The next call
  // pumps with the state already off, and the close request arrives inside it.
  form->ViewController->SetBusy(true);
  form->ViewController->SetBusy(false);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(form->Ended());
  // From here on the retry has to finish the exit without the hook, which would otherwise go on
  // being called at later pumps.
  duringMessages_ = nullptr;
  EXPECT_TRUE(RunEventsUntil([&] { return form->Ended(); }));
}

TEST_F(MainWindowTest, ACloseRequestDuringTheSplashWaitEndsAfterTheStartUp) {
  bool asked = false;
  // Created without Start(), because the hook needs the pointer to the form before FormCreate
  // runs.
  std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
  duringMessages_ = [&] {
    // The form becomes visible while the start-up is still going on; earlier pumps are passed
    // over.
    if (asked || !form->isVisible()) return;
    asked = true;
    form->close();
    EXPECT_FALSE(form->Ended());
  };
  // The start-up must finish normally despite the request, with the controller still there; the
  // exit comes later from the event loop.
  ASSERT_TRUE(form->FormCreate());
  EXPECT_TRUE(asked);
  ASSERT_NE(form->ViewController, nullptr);
  duringMessages_ = nullptr;
  EXPECT_TRUE(RunEventsUntil([&] { return form->Ended(); }));
}

TEST_F(MainWindowTest, ACloseRequestInsideAModalDialogWaitsForIt) {
  auto form = Start();
  QDialog dialog(form.get());
  QTimer::singleShot(0, &dialog, [&] {
    form->close();
    QTest::qWait(3 * TForm1::kExitRetryMs);
    EXPECT_FALSE(form->Ended());
    EXPECT_NE(form->ViewController, nullptr);
    dialog.reject();
  });
  dialog.exec();
  EXPECT_TRUE(RunEventsUntil([&] { return form->Ended(); }));
}

// A client message as the X connection hands it to the native event filters; a window
// manager's messages come through SendEvent, which sets the top bit of the type.
void DeliverClientMessage(WId window, uint32_t type, uint32_t protocol) {
  constexpr uint8_t kSentEvent = 0x80;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE | kSentEvent;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  event.type = type;
  event.data.data32[0] = protocol;
  qintptr result = 0;
  EXPECT_FALSE(QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event, &result))
      << "the event is taken from Qt";
}

// Qt drops a window manager's close request for a window that a modal dialog blocks, before
// the window hears of it: the request is caught among the native events and carried out,
// once, when the dialog has closed. Other messages, and requests Qt delivers itself, are
// left to Qt.
TEST_F(MainWindowTest, AWindowManagersCloseRequestDuringAModalDialogIsCarriedOutAfterIt) {
  constexpr TCloseAtoms kAtoms{301, 302};
  SetCloseAtomLookup([=] { return kAtoms; });
  // The lookup goes back to the X connection's however the test ends.
  struct TRestoreLookup {
    ~TRestoreLookup() { SetCloseAtomLookup({}); }
  } restore;
  class TExitCountingForm : public TForm1 {
   public:
    bool RunCommandParam(int id, const std::string& param) override {
      exits += id == -CommandNumber(TCommandId::CloseDocument);
      return TForm1::RunCommandParam(id, param);
    }
    int exits = 0;
  };
  struct Case {
    const char* name;
    bool duringDialog;
    bool toOtherWindow;
    uint32_t type;
    uint32_t protocol;
    bool ends;
  };
  const Case cases[] = {
      {"the close request", true, false, kAtoms.Protocols, kAtoms.DeleteWindow, true},
      {"for another window", true, true, kAtoms.Protocols, kAtoms.DeleteWindow, false},
      {"another message type", true, false, kAtoms.DeleteWindow, kAtoms.DeleteWindow, false},
      {"another protocol", true, false, kAtoms.Protocols, kAtoms.Protocols, false},
      {"while no dialog blocks the window", false, false, kAtoms.Protocols, kAtoms.DeleteWindow, false},
  };
  for (const Case& c : cases) {
    TExitCountingForm form;
    ASSERT_TRUE(form.FormCreate()) << c.name;
    fs::remove(SettingsFileName());
    const WId target = form.internalWinId() + (c.toOtherWindow ? 1 : 0);
    ASSERT_NE(form.internalWinId(), 0u);
    if (c.duringDialog) {
      QDialog dialog(&form);
      QTimer::singleShot(0, &dialog, [&] {
        DeliverClientMessage(target, c.type, c.protocol);
        QTest::qWait(3 * TForm1::kExitRetryMs);
        EXPECT_FALSE(form.Ended()) << c.name;
        dialog.reject();
      });
      dialog.exec();
    } else {
      DeliverClientMessage(target, c.type, c.protocol);
    }
    if (c.ends) {
      EXPECT_TRUE(RunEventsUntil([&] { return form.Ended(); })) << c.name;
      EXPECT_TRUE(FileFound(SettingsFileName())) << c.name;
    }
    QTest::qWait(3 * TForm1::kExitRetryMs);
    EXPECT_EQ(form.Ended(), c.ends) << c.name;
    EXPECT_EQ(form.exits, c.ends ? 1 : 0) << c.name;
  }
}

TEST_F(MainWindowTest, TheCaptionFollowsTheModifiedMarkAtOnce) {
  auto form = Start();
  form->ViewController->SetText("Hi");
  form->ViewController->ApplyText();
  TGlintscribe& canvas = form->ViewController->Canvas();
  // A stamp where the pointer was pressed: no move follows that could update the window.
  canvas.SurfaceMouseDown(TMouseButton::mbLeft, {}, 40, 40);
  canvas.SurfaceMouseUp(TMouseButton::mbLeft, {}, 40, 40);
  ASSERT_TRUE(canvas.Modified);
  EXPECT_EQ(form->windowTitle(), "*Untitled.bmp - Glintscribe");
  // A change the commands do not see reaches the title at the controller's next refresh.
  canvas.Modified = false;
  form->ViewController->Refresh(false);
  EXPECT_EQ(form->windowTitle(), "Untitled.bmp - Glintscribe");
}

TEST_F(MainWindowTest, NewAndOpenShowThePicturesTopLeft) {
  auto form = Start();
  const std::string picture = DataPath(kTempFolder) + "big.ppm";
  WriteWholeFile(picture, "P6 900 800 255\n" + std::string(900 * 800 * 3, '\x40'));
  QScrollArea* box = CanvasScrollBox(form->ViewController->Canvas());
  ASSERT_NE(box, nullptr);
  const auto scrollAway = [&] {
    QApplication::processEvents();
    box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum());
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    ASSERT_GT(box->horizontalScrollBar()->value(), 0);
    ASSERT_GT(box->verticalScrollBar()->value(), 0);
  };
  ASSERT_TRUE(form->RunCommandParam(2, picture));
  scrollAway();
  ASSERT_TRUE(form->RunCommandParam(2, picture));
  EXPECT_EQ(box->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(box->verticalScrollBar()->value(), 0);
  form->ViewController->NewWidth = 1000;
  form->ViewController->NewHeight = 1000;
  scrollAway();
  ASSERT_TRUE(form->RunCommand(1));
  EXPECT_EQ(box->horizontalScrollBar()->value(), 0);
  EXPECT_EQ(box->verticalScrollBar()->value(), 0);
}

// The smallest width is the larger of 350 and what keeps the toolbar's text box in view at a
// usable width, right of Apply.
TEST_F(MainWindowTest, TheWindowKeepsItsSmallestClientSize) {
  auto form = Start();
  const int menu = form->height() - form->centralWidget()->height() - form->statusBar()->height();
  form->resize(1, 1);
  QApplication::processEvents();
  const int least = form->width();
  EXPECT_GE(least, 350);
  struct Case {
    int width, clientHeight, expectedWidth, expectedClientHeight;
  };
  for (const Case& c : {Case{200, 300, least, 300}, Case{least + 50, 60, least + 50, 150}, Case{10, 10, least, 150},
                        Case{least + 1, 151, least + 1, 151}}) {
    form->resize(c.width, c.clientHeight + menu);
    EXPECT_EQ(form->width(), c.expectedWidth) << c.width << " x " << c.clientHeight;
    EXPECT_EQ(form->height() - menu, c.expectedClientHeight) << c.width << " x " << c.clientHeight;
  }

  form->resize(1, 1);
  QApplication::processEvents();
  const TGSGUI& gui = *form->ViewController;
  const QRect box = gui.TextBox()->geometry();
  const TToolbarsItem& apply = gui.Toolbar().Item(gui.ApplyIndex);
  EXPECT_LE(apply.Left + apply.Width, box.left());
  EXPECT_GE(box.width(), 10 * gui.TextBox()->fontMetrics().averageCharWidth());
  EXPECT_LE(gui.TextBox()->mapTo(form.get(), QPoint(box.width(), 0)).x(), form->width());
}

// Each status panel shows its whole text, also for a large picture. While a resize bar is
// dragged the window keeps its size: the last panel cuts a text longer than its room at the end
// and has the whole text as its tooltip, and shows it whole again where the window is wider.
TEST_F(MainWindowTest, StatusPanelsShowTheirTextsAndNeverWidenTheWindow) {
  auto form = Start();
  TGlintscribe& canvas = form->ViewController->Canvas();
  std::string error;
  ASSERT_TRUE(canvas.NewPicture(6000, 4000, error));
  canvas.SetCursorPos(TPoint{5999, 3999});
  form->UpdateStatus(form->ViewController->Status());
  QApplication::processEvents();
  EXPECT_EQ(form->StatusPanels[1]->text(), "72,000,000 bytes");
  for (const QLabel* panel : form->StatusPanels) EXPECT_TEXT_FITS(panel);
  const QSize size = form->size();

  TStatusPanel& activity = *form->StatusPanels[3];
  const QString whole = "Resize to 7000w x 5000h (105,000,000 bytes)";
  TSplitBar& corner = canvas.Bar(TGlintscribe::kCornerGrip);
  corner.GripMouseDown(0, 0);
  corner.GripMouseMove(1000, 1000);
  QApplication::processEvents();
  EXPECT_EQ(form->size(), size);
  EXPECT_EQ(activity.WholeText(), whole);
  ASSERT_LT(activity.width(), activity.fontMetrics().horizontalAdvance(whole));
  EXPECT_TRUE(activity.text().endsWith(QChar(0x2026))) << activity.text().toStdString();
  EXPECT_TRUE(whole.startsWith(activity.text().chopped(1))) << activity.text().toStdString();
  EXPECT_EQ(activity.toolTip(), whole);
  for (const QLabel* panel : form->StatusPanels) EXPECT_TEXT_FITS(panel);

  form->resize(size.width() + 400, size.height());
  QApplication::processEvents();
  EXPECT_EQ(activity.text(), whole);
  EXPECT_TRUE(activity.toolTip().isEmpty());
  corner.GripMouseMove(0, 0);
  corner.GripMouseUp();
  QApplication::processEvents();
  EXPECT_EQ(activity.text(), "Ready");
  EXPECT_EQ(form->width(), size.width() + 400);
}

TEST_F(MainWindowTest, MenusShowTheStatesOfTheirCommands) {
  auto form = Start();
  form->ViewController->NewWidth = 640;
  form->ViewController->NewHeight = 480;
  // The items take their text and state when their menu is about to open, so the signal is sent by
  // hand in place of opening it.
  emit form->Menu.File1->aboutToShow();
  EXPECT_EQ(form->Menu.New1->text(), "New 640x480");
  EXPECT_FALSE(form->Menu.Save1->isEnabled());  // an untitled picture has no file to save to
  EXPECT_TRUE(form->Menu.SaveAs1->isEnabled());

  emit form->Menu.Edit1->aboutToShow();
  EXPECT_FALSE(form->Menu.Undo1->isEnabled());
  EXPECT_FALSE(form->Menu.OnTop1->isChecked());
  form->Menu.OnTop1->trigger();
  EXPECT_TRUE(form->GetOnTop());
  ASSERT_TRUE(form->RunCommand(kInvert));
  // Sent again, because the items showed the state from before the command; now there is an undo
  // copy.
  emit form->Menu.Edit1->aboutToShow();
  EXPECT_TRUE(form->Menu.Undo1->isEnabled());
  EXPECT_TRUE(form->Menu.OnTop1->isChecked());

  form->Menu.Flow1->trigger();
  emit form->Menu.TextBrush1->aboutToShow();
  EXPECT_TRUE(form->Menu.Flow1->isChecked());
  EXPECT_TRUE(form->ViewController->GetFreeFlowing());

  // Busy: the five menus are disabled together.
  form->SetBusy(true);
  for (QMenu* menu : {form->Menu.File1, form->Menu.Edit1, form->Menu.Image1, form->Menu.TextBrush1, form->Menu.Info1}) {
    EXPECT_FALSE(menu->menuAction()->isEnabled());
  }
  form->SetBusy(false);
  EXPECT_TRUE(form->Menu.Info1->menuAction()->isEnabled());
  // An empty key sequence means that the item has no shortcut.
  EXPECT_EQ(form->Menu.About1->shortcut(), QKeySequence());
  EXPECT_EQ(form->Menu.SelectfromFile1->shortcut(), QKeySequence(Qt::Key_F3));
}

// Every menu item that runs a command runs it with its parameter, and shows that command's
// state, through its menu's pop-up and every refresh of the controller; the TextBrush file
// items are never disabled.
TEST_F(MainWindowTest, EveryCommandItemRunsItsCommandAndShowsItsState) {
  class TRecordingForm : public TForm1 {
   public:
    bool RunCommandParam(int id, const std::string& param) override {
      if (!recording) return TForm1::RunCommandParam(id, param);
      runs.emplace_back(id, param);
      return true;
    }
    bool recording = false;
    std::vector<std::pair<int, std::string>> runs;
  };
  TRecordingForm form;
  ASSERT_TRUE(form.FormCreate());
  const std::string pictures = DataPath(kPicturesFolder);
  const std::string brushes = DataPath(kTextBrushFolder);
  struct Item {
    QAction* TMainMenu::*action;
    int command;
    std::string param;
    bool showsState;
  };
  const Item items[] = {
      {&TMainMenu::New1, 1, "", true},
      {&TMainMenu::New2, 32, "", true},
      {&TMainMenu::Open1, 5, "", true},
      {&TMainMenu::OpenfromStartButton1, 5, pictures, true},
      {&TMainMenu::Save1, 3, "", true},
      {&TMainMenu::SaveAs1, 6, "", true},
      {&TMainMenu::SaveAstoStartButton1, 6, pictures, true},
      {&TMainMenu::Print1, 7, "", true},
      {&TMainMenu::Undo1, 8, "", true},
      {&TMainMenu::Cut1, 9, "", true},
      {&TMainMenu::Copy1, 10, "", true},
      {&TMainMenu::Paste1, 11, "", true},
      {&TMainMenu::PastetoFit1, 12, "", true},
      {&TMainMenu::Clear1, 13, "", true},
      {&TMainMenu::BackgroundColor1, 15, "", true},
      {&TMainMenu::Enlargeby251, 34, "25", true},
      {&TMainMenu::Shrinkby251, 34, "-25", true},
      {&TMainMenu::Mirror1, 16, "", true},
      {&TMainMenu::Flip1, 17, "", true},
      {&TMainMenu::N902, 18, "90", true},
      {&TMainMenu::N1802, 18, "180", true},
      {&TMainMenu::N2702, 18, "270", true},
      {&TMainMenu::N901, 18, "-90", true},
      {&TMainMenu::N1801, 18, "-180", true},
      {&TMainMenu::N2701, 18, "-270", true},
      {&TMainMenu::Invert1, 19, "", true},
      {&TMainMenu::ShadeLight1, 36, "80", true},
      {&TMainMenu::ShadeDark1, 36, "-80", true},
      {&TMainMenu::Distort1, 37, "30", true},
      {&TMainMenu::Resize1, 33, "", true},
      {&TMainMenu::Properties1, 20, "", true},
      {&TMainMenu::Flow1, 21, "", true},
      {&TMainMenu::Default1, 22, "", true},
      {&TMainMenu::Copy2, 23, "", true},
      {&TMainMenu::Paste2, 24, "", true},
      {&TMainMenu::SelectfromFile1, 27, "", false},
      {&TMainMenu::SelectfromStartbutton1, 27, brushes, false},
      {&TMainMenu::SavetoFile1, 28, "", false},
      {&TMainMenu::Save2, 28, brushes, false},
  };

  form.recording = true;
  for (const Item& item : items) {
    QAction* action = form.Menu.*item.action;
    SCOPED_TRACE(action->text().toStdString());
    form.runs.clear();
    emit action->triggered();
    EXPECT_EQ(form.runs, (std::vector<std::pair<int, std::string>>{{item.command, item.param}}));
  }
  form.recording = false;

  // Untitled without an undo copy (Save and Undo disabled), after a change, and busy.
  TGSGUI& gui = *form.ViewController;
  const auto expectItemsShowTheirStates = [&] {
    for (QMenu* menu : {form.Menu.File1, form.Menu.Edit1, form.Menu.Image1, form.Menu.TextBrush1})
      emit menu->aboutToShow();
    gui.Refresh(false);
    for (const Item& item : items) {
      QAction* action = form.Menu.*item.action;
      EXPECT_EQ(action->isEnabled(), !item.showsState || gui.Command(-item.command)) << action->text().toStdString();
    }
  };
  expectItemsShowTheirStates();
  EXPECT_FALSE(form.Menu.Save1->isEnabled());
  EXPECT_FALSE(form.Menu.Undo1->isEnabled());
  ASSERT_TRUE(form.RunCommand(kInvert));
  expectItemsShowTheirStates();
  EXPECT_TRUE(form.Menu.Undo1->isEnabled());
  gui.SetBusy(true);
  expectItemsShowTheirStates();
  EXPECT_FALSE(form.Menu.Mirror1->isEnabled());
  EXPECT_FALSE(form.Menu.RotateRight1->menuAction()->isEnabled());
  EXPECT_TRUE(form.Menu.SelectfromFile1->isEnabled());
  gui.SetBusy(false);
}

// The menus disabled while busy take their items' shortcuts with them, so no command
// starts inside a running one while it lets queued messages run.
TEST_F(MainWindowTest, ShortcutsDoNothingWhileBusy) {
  auto form = Start();
  form->activateWindow();
  // Shortcuts are delivered to the active window, so without this wait the keys would do nothing
  // and the busy check below would pass for the wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->SetBusy(true);
  QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier);
  QTest::keyClick(form.get(), Qt::Key_F7);
  EXPECT_FALSE(form->ViewController->IsModified());
  form->SetBusy(false);
  // The same key now works, which shows that it was the busy state that held it back before.
  QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier);
  EXPECT_TRUE(form->ViewController->IsModified());
}

// Keys typed right after the start-up go into the text box, with no click first; also when
// an error box came up during the start-up, before the window showed.
TEST_F(MainWindowTest, TheTextBoxHasTheKeyboardOnceTheStartUpHasShownTheWindow) {
  const std::vector<std::string> commandLines[] = {{}, {DataPath(kTempFolder) + "typo.gif"}};
  for (const std::vector<std::string>& commandLine : commandLines) {
    SCOPED_TRACE(commandLine.empty() ? "no file" : commandLine[0]);
    desktop_.Dialogs.Boxes.clear();
    auto form = Start(commandLine);
    EXPECT_EQ(desktop_.Dialogs.Boxes.size(), commandLine.size());
    ASSERT_TRUE(RunEventsUntil([&] { return QApplication::activeWindow() == form.get(); }));
    EXPECT_EQ(QApplication::focusWidget(), form->ViewController->TextBox());
    for (const char key : {'h', 'i'}) QTest::keyClick(form->windowHandle(), key);
    EXPECT_EQ(form->ViewController->GetText(), "hi");
  }
}

// A click that lands while the splash is still up (the real event loop handles it once the
// start-up is through) keeps the focus where it put it.
TEST_F(MainWindowTest, AClickDuringTheStartUpKeepsTheFocusItGave) {
  TForm1 form;
  QWidget* clicked = nullptr;
  duringMessages_ = [&] {
    if (clicked || !form.isVisible()) return;
    clicked = CanvasScrollBox(form.ViewController->Canvas());
    QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(5, 5));
  };
  ASSERT_TRUE(form.FormCreate());
  duringMessages_ = nullptr;
  ASSERT_NE(clicked, nullptr);
  ASSERT_TRUE(RunEventsUntil([&] { return QApplication::activeWindow() == &form; }));
  EXPECT_EQ(QApplication::focusWidget(), clicked);
}

// With the focus in the text box, the keys that the box keeps for its editing run the menu
// items that carry them, while the items are enabled; a disabled item's key stays the box's.
TEST_F(MainWindowTest, TheMenuShortcutsComeBeforeTheTextBoxsOwnKeys) {
  auto form = Start();
  ASSERT_TRUE(RunEventsUntil([&] { return QApplication::activeWindow() == form.get(); }));
  TGSGUI& gui = *form->ViewController;
  QLineEdit* textBox = gui.TextBox();
  ASSERT_EQ(QApplication::focusWidget(), textBox);
  QTest::keyClicks(textBox, "ab");
  // No undo copy: Undo is disabled, and Ctrl+Z undoes the typing.
  QTest::keyClick(textBox, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(gui.GetText(), "");

  QTest::keyClicks(textBox, "cd");
  ASSERT_TRUE(form->RunCommand(kInvert));
  const struct {
    const char* item;
    Qt::Key key;
    std::function<bool()> ran;
  } cases[] = {
      {"Undo", Qt::Key_Z, [&] { return gui.GetPicture().Canvas().Pixel(10, 10) == clWhite; }},
      {"Copy", Qt::Key_C, [&] { return desktop_.Clipboard.HasPicture(); }},
      {"Save As", Qt::Key_A, [&] { return desktop_.FileDialogs.Requests.size() == 1; }},
  };
  for (const auto& c : cases) {
    QTest::keyClick(textBox, c.key, Qt::ControlModifier);
    EXPECT_TRUE(c.ran()) << c.item;
    EXPECT_EQ(gui.GetText(), "cd") << c.item;
    EXPECT_EQ(textBox->selectedText(), "") << c.item;
  }
}

// The window is active after the start-up, and a dialog that a shortcut opens from the text
// box gives the keyboard back as it closes: the window is active again, with the focus in the
// text box.
TEST_F(MainWindowTest, TheKeyboardComesBackToTheTextBoxWhenADialogCloses) {
  auto form = Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }));
  QLineEdit* textBox = form->ViewController->TextBox();
  textBox->setFocus();
  const struct {
    const char* dialog;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {{"TextBrush", Qt::Key_F2, Qt::NoModifier}, {"Resize", Qt::Key_R, Qt::ControlModifier}};
  for (const auto& c : cases) {
    QString opened;
    QTimer::singleShot(0, form.get(), [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      opened = dialog->windowTitle();
      // The dialog takes the keyboard, as X11 gives it to a modal window that shows.
      dialog->activateWindow();
      EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }));
      dialog->reject();
    });
    QTest::keyClick(textBox, c.key, c.modifiers);
    EXPECT_EQ(opened, c.dialog);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); })) << c.dialog;
    EXPECT_EQ(QApplication::focusWidget(), textBox) << c.dialog;
  }
}

TEST_F(MainWindowTest, WindowItemsActThroughTheShell) {
  auto form = Start();
  form->Menu.NewGlintscribe1->trigger();
  ASSERT_EQ(desktop_.Shell.Started.size(), 1u);
  EXPECT_EQ(desktop_.Shell.Started[0].Program, App()->ProgramPath);
  EXPECT_TRUE(desktop_.Shell.Started[0].Arguments.empty());
  EXPECT_FALSE(form->GetBusy());
  EXPECT_TRUE(desktop_.Dialogs.Boxes.empty());
  form->Menu.Folder1->trigger();
  form->Menu.OtherTools1->trigger();
  EXPECT_EQ(desktop_.Shell.Opened, (std::vector<std::string>{DataPath(kTextBrushFolder), DataPath(kToolsFolder)}));
}

// A program file removed or replaced since the start cannot start again: the user is told,
// once the busy state is over.
TEST_F(MainWindowTest, NewInstanceTellsWhenTheProgramCannotStart) {
  auto form = Start();
  desktop_.Shell.StartSucceeds = false;
  bool busyAtTheBox = true;
  desktop_.Dialogs.WhileOpen = [&] { busyAtTheBox = form->GetBusy(); };
  form->Menu.NewGlintscribe1->trigger();
  ASSERT_EQ(desktop_.Shell.Started.size(), 1u);
  ASSERT_EQ(desktop_.Dialogs.Boxes.size(), 1u);
  EXPECT_EQ(desktop_.Dialogs.Boxes[0].Text, "Task failed\n" + desktop_.Shell.StartFailureCause);
  EXPECT_EQ(desktop_.Dialogs.Boxes[0].Icon, TMsgIcon::miError);
  EXPECT_FALSE(busyAtTheBox);
  EXPECT_FALSE(form->GetBusy());
}

TEST_F(MainWindowTest, EveryOpeningItemTellsWhenTheDesktopCannotOpen) {
  WriteSettings("[Web]\nProductHomepage=https://home.example/\nMakerSite=https://maker.example/\n");
  auto form = Start();
  desktop_.Shell.OpenSucceeds = false;
  const TMainMenu& m = form->Menu;
  for (QAction* item : {m.OnlineHelp1, m.PlainTextHelp1, m.Folder1, m.OtherTools1, m.GlintscribeHomepage1,
                        m.SkelvineInternetSearchEngine1, m.FreeSoftwareHomepage1, m.VisitCorvandelworkshop1}) {
    desktop_.Dialogs.Boxes.clear();
    item->trigger();
    ASSERT_EQ(desktop_.Dialogs.Boxes.size(), 1u) << item->text().toStdString();
    EXPECT_EQ(desktop_.Dialogs.Boxes[0].Text, "Task failed\n" + desktop_.Shell.OpenFailureCause);
  }
  EXPECT_EQ(desktop_.Shell.Opened.size(), 8u);
}

TEST_F(MainWindowTest, ExtractSupportFilesKeepsTheUsersChangedFiles) {
  auto form = Start();
  const std::string changed = DataPath(kTextBrushFolder) + "Amethyst.tbh";
  const std::string removed = DataPath(kTextBrushFolder) + "Arcade.tbh";
  WriteWholeFile(changed, "my own");
  fs::remove(removed);
  // Answering No must write nothing, so the removed file is still missing afterwards. The second
  // run answers Yes and brings it back.
  desktop_.Dialogs.Answers = {TModalResult::mrNo};
  form->Menu.ExtractSupportFiles1->trigger();
  EXPECT_FALSE(FileFound(removed));
  desktop_.Dialogs.Answers = {TModalResult::mrYes};
  form->Menu.ExtractSupportFiles1->trigger();
  // Extraction fills in missing files and leaves a file with other content alone, so the user's
  // text survives while the deleted brush returns at its full size.
  EXPECT_EQ(ReadWholeFile(changed), "my own");
  EXPECT_EQ(fs::file_size(removed), 387u);
}

TEST_F(MainWindowTest, AnotherContentVersionUnpacksAgainAtStartUp) {
  // The stored version differs from the program's, so the start unpacks the brushes again. Both
  // this and the changed file have to be in place before Start().
  SaveSnippet(kContentVersionSnippet, "1.00.019");
  const std::string changed = DataPath(kTextBrushFolder) + "Amethyst.tbh";
  WriteWholeFile(changed, "my own");
  auto form = Start();
  std::string version;
  LoadSnippet(kContentVersionSnippet, version);
  EXPECT_EQ(version, kContentVersion);
  // Only the changed file was put into the folder by the test, so this one must come from the
  // unpacking.
  EXPECT_TRUE(FileFound(DataPath(kTextBrushFolder) + "Arcade.tbh"));
  EXPECT_EQ(ReadWholeFile(changed), "my own");
}

}  // namespace
