// The main window's menu tree with its captions, shortcuts and handlers, the pop-up
// handlers that bring the items' states up to date, and the items that act in the window.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <functional>

#include "platform/QtBridge.h"
#include "shell/BuiltInStores.h"
#include "shell/CompactSplash.h"
#include "shell/GSGUI.h"
#include "shell/MainWindow.h"
#include "shell/SupportFiles.h"
#include "support/General.h"
#include "support/HelpExport.h"
#include "support/Language.h"
#include "support/MessageBoxes.h"
#include "support/Paths.h"
#include "support/ShellCalls.h"
#include "support/WebPages.h"

namespace {
constexpr int kNoState = 0;
constexpr int kRotate = 18;
constexpr int kFreeFlowing = 21;

// An item of the menu; its handler swallows every exception. With a state command the item
// goes into the menu's state list.
QAction* AddItem(QMenu* menu, const char* caption, const QKeySequence& shortcut, std::function<void()> onClick,
                 TMainMenu::TStateItems* states = nullptr, int command = kNoState) {
  QAction* action = menu->addAction(ToQString(caption));
  action->setShortcut(shortcut);
  QObject::connect(action, &QAction::triggered, menu, [onClick = std::move(onClick)] {
    try {
      onClick();
    } catch (...) {
    }
  });
  if (states && command != kNoState) states->emplace_back(action, command);
  return action;
}

QMenu* AddMenu(QMenuBar* bar, const char* caption, std::function<void()> onPopUp) {
  QMenu* menu = bar->addMenu(ToQString(caption));
  if (onPopUp) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, [onPopUp = std::move(onPopUp)] {
      try {
        onPopUp();
      } catch (...) {
      }
    });
  }
  return menu;
}

void UpdateStates(TForm1& form, const TMainMenu::TStateItems& items) {
  for (const auto& [action, id] : items) form.UpdateMenuItem(action, id);
}
}  // namespace

void TForm1::CreateMainMenu() {
  QMenuBar* bar = menuBar();
  const auto command = [this](int id, std::string param = {}) {
    return [this, id, param] { RunCommandParam(id, param); };
  };
  const auto inLibrary = [this](int id, const char* folder) {
    return [this, id, folder] { RunCommandParam(id, DataPath(folder)); };
  };
  TMainMenu& m = Menu;

  m.File1 = AddMenu(bar, "&File", [this] { File1Click(); });
  TMainMenu::TStateItems* s = &m.FileStates;
  m.New1 = AddItem(m.File1, "&New", Qt::CTRL | Qt::Key_N, command(1), s, 1);
  m.New2 = AddItem(m.File1, "N&ew...", Qt::CTRL | Qt::Key_E, command(32), s, 32);
  m.NewGlintscribe1 = AddItem(m.File1, "New &Instance", {}, [this] { NewGlintscribe1Click(); });
  m.Open1 = AddItem(m.File1, "&Open...", Qt::CTRL | Qt::Key_O, command(5), s, 5);
  m.OpenfromStartButton1 = AddItem(m.File1, "Open from Li&brary...", {}, inLibrary(5, kPicturesFolder), s, 5);
  m.Save1 = AddItem(m.File1, "&Save", Qt::CTRL | Qt::Key_S, command(3), s, 3);
  m.SaveAs1 = AddItem(m.File1, "Save &As...", Qt::CTRL | Qt::Key_A, command(6), s, 6);
  m.SaveAstoStartButton1 = AddItem(m.File1, "Save to Librar&y...", {}, inLibrary(6, kPicturesFolder), s, 6);
  m.File1->addSeparator();
  m.Print1 = AddItem(m.File1, "&Print", Qt::CTRL | Qt::Key_P, command(7), s, 7);
  m.File1->addSeparator();
  m.Exit1 = AddItem(m.File1, "E&xit", {}, [this] { Exit1Click(); });

  m.Edit1 = AddMenu(bar, "&Edit", [this] { Edit1Click(); });
  s = &m.EditStates;
  m.Undo1 = AddItem(m.Edit1, "&Undo", Qt::CTRL | Qt::Key_Z, command(8), s, 8);
  m.Edit1->addSeparator();
  m.Cut1 = AddItem(m.Edit1, "Cu&t", Qt::CTRL | Qt::Key_X, command(9), s, 9);
  m.Copy1 = AddItem(m.Edit1, "&Copy", Qt::CTRL | Qt::Key_C, command(10), s, 10);
  m.Paste1 = AddItem(m.Edit1, "&Paste", Qt::CTRL | Qt::Key_V, command(11), s, 11);
  m.PastetoFit1 = AddItem(m.Edit1, "Paste to &Fit", {}, command(12), s, 12);
  m.Clear1 = AddItem(m.Edit1, "Cle&ar", {}, command(13), s, 13);
  m.BackgroundColor1 = AddItem(m.Edit1, "&Background Color...", {}, command(15), s, 15);
  m.Edit1->addSeparator();
  m.OnTop1 = AddItem(m.Edit1, "&On Top", {}, [this] { OnTop1Click(); });
  m.OnTop1->setCheckable(true);

  m.Image1 = AddMenu(bar, "&Image", [this] { Image1Click(); });
  s = &m.ImageStates;
  m.Enlargeby251 = AddItem(m.Image1, "&Enlarge by 25%", {}, command(34, "25"), s, 34);
  m.Shrinkby251 = AddItem(m.Image1, "S&hrink by 25%", {}, command(34, "-25"), s, 34);
  m.Image1->addSeparator();
  m.Mirror1 = AddItem(m.Image1, "&Mirror", Qt::Key_F5, command(16), s, 16);
  m.Flip1 = AddItem(m.Image1, "&Flip", Qt::Key_F6, command(17), s, 17);
  m.RotateRight1 = m.Image1->addMenu(ToQString("Rotate &Right"));
  s->emplace_back(m.RotateRight1->menuAction(), kRotate);
  TMainMenu::TStateItems* r = &m.ShortcutStates;
  m.N902 = AddItem(m.RotateRight1, "&90", Qt::Key_F7, command(kRotate, "90"), r, kRotate);
  m.N1802 = AddItem(m.RotateRight1, "&180", Qt::Key_F10, command(kRotate, "180"), r, kRotate);
  m.N2702 = AddItem(m.RotateRight1, "&270", Qt::Key_F11, command(kRotate, "270"), r, kRotate);
  m.RotateLeft1 = m.Image1->addMenu(ToQString("Rotate &Left"));
  s->emplace_back(m.RotateLeft1->menuAction(), kRotate);
  m.N901 = AddItem(m.RotateLeft1, "&90", {}, command(kRotate, "-90"), r, kRotate);
  m.N1801 = AddItem(m.RotateLeft1, "&180", {}, command(kRotate, "-180"), r, kRotate);
  m.N2701 = AddItem(m.RotateLeft1, "&270", {}, command(kRotate, "-270"), r, kRotate);
  m.Invert1 = AddItem(m.Image1, "&Invert", Qt::CTRL | Qt::Key_I, command(19), s, 19);
  m.ShadeLight1 = AddItem(m.Image1, "&Shade Light", Qt::CTRL | Qt::Key_F1, command(36, "80"), s, 36);
  m.ShadeDark1 = AddItem(m.Image1, "Shade &Dark", Qt::CTRL | Qt::Key_F2, command(36, "-80"), s, 36);
  m.Distort1 = AddItem(m.Image1, "Distor&t", Qt::CTRL | Qt::Key_F3, command(37, "30"), s, 37);
  m.Image1->addSeparator();
  m.Resize1 = AddItem(m.Image1, "&Resize...", Qt::CTRL | Qt::Key_R, command(33), s, 33);

  m.TextBrush1 = AddMenu(bar, "&TextBrush", [this] { TextBrush1Click(); });
  s = &m.TextBrushStates;
  m.Properties1 = AddItem(m.TextBrush1, "&Properties...", Qt::Key_F2, command(20), s, 20);
  m.Flow1 = AddItem(m.TextBrush1, "Fr&ee Flowing", {}, command(kFreeFlowing), s, kFreeFlowing);
  m.Flow1->setCheckable(true);
  m.TextBrush1->addSeparator();
  m.Default1 = AddItem(m.TextBrush1, "&Default", {}, command(22), s, 22);
  m.Copy2 = AddItem(m.TextBrush1, "&Copy", {}, command(23), s, 23);
  m.Paste2 = AddItem(m.TextBrush1, "Pas&te", {}, command(24), s, 24);
  m.TextBrush1->addSeparator();
  m.SelectfromFile1 = AddItem(m.TextBrush1, "&Open...", Qt::Key_F3, command(27));
  m.SelectfromStartbutton1 =
      AddItem(m.TextBrush1, "Open from Li&brary...", Qt::Key_F4, inLibrary(27, kTextBrushFolder));
  m.SavetoFile1 = AddItem(m.TextBrush1, "Save &As...", Qt::Key_F8, command(28));
  m.Save2 = AddItem(m.TextBrush1, "Save to Librar&y...", Qt::Key_F9, inLibrary(28, kTextBrushFolder));
  m.TextBrush1->addSeparator();
  m.Folder1 = AddItem(m.TextBrush1, "&Folder", {}, [this] { Folder1Click(); });

  m.Info1 = AddMenu(bar, "&Help", {});
  m.OnlineHelp1 = AddItem(m.Info1, "&Help", Qt::Key_F1, [] { ShowHelp(false); });
  m.PlainTextHelp1 = AddItem(m.Info1, "Plain Text H&elp", {}, [] { ShowHelp(true); });
  // F3 stays with TextBrush > Open...; the about box has no shortcut.
  m.About1 = AddItem(m.Info1, "&About...", {}, [this] { About1Click(); });
  m.ExtractSupportFiles1 = AddItem(m.Info1, "E&xtract Support Files...", {}, [this] { ExtractSupportFiles1Click(); });
  m.OtherTools1 = AddItem(m.Info1, "&Other Tools", {}, [] { OpenToolsFolder(); });
  m.Info1->addSeparator();
  m.GlintscribeHomepage1 = AddItem(m.Info1, "&Glintscribe Homepage", {}, [] { OpenProductHomepage(); });
  m.SkelvineInternetSearchEngine1 =
      AddItem(m.Info1, "&Skelvine - Internet Search Engine", {}, [] { OpenSearchEngineSite(); });
  m.FreeSoftwareHomepage1 = AddItem(m.Info1, "&Free Software Homepage", {}, [] { OpenFreeSoftwareSite(); });
  m.VisitCorvandelworkshop1 = AddItem(m.Info1, "Visit &Corvandelworkshop", {}, [] { OpenMakerSite(); });
}

void TForm1::File1Click() {
  UpdateStates(*this, Menu.FileStates);
  if (!ViewController) return;
  Menu.New1->setText(ToQString(Translate("New") + " " + IntToText(ViewController->NewWidth) + "x" +
                               IntToText(ViewController->NewHeight)));
}

void TForm1::Edit1Click() {
  UpdateStates(*this, Menu.EditStates);
  Menu.OnTop1->setChecked(GetOnTop());
}

void TForm1::Image1Click() { UpdateStates(*this, Menu.ImageStates); }

void TForm1::TextBrush1Click() {
  UpdateStates(*this, Menu.TextBrushStates);
  if (ViewController) Menu.Flow1->setChecked(ViewController->GetFreeFlowing());
}

void TForm1::NewGlintscribe1Click() {
  SetBusy(true);
  try {
    if (const TApp* app = App()) ShellStartProgram(app->ProgramPath);
  } catch (...) {
  }
  SetBusy(false);
}

void TForm1::Exit1Click() { close(); }

void TForm1::OnTop1Click() { SetOnTop(!GetOnTop()); }

void TForm1::About1Click() {
  if (Splash) Splash->ShowAbout();
}

void TForm1::ExtractSupportFiles1Click() {
  if (AskWarning(Translate("Extract support files to") + "\n" + DataPath(kTextBrushFolder))) {
    UnpackContent(ContentStorePicture());
  }
}

void TForm1::Folder1Click() { ShellOpenDocument(DataPath(kTextBrushFolder)); }
