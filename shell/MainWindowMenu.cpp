// The main window's menu tree with its captions, shortcuts and handlers, the pop-up
// handlers that bring the items' states up to date, and the items that act in the window.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <exception>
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
// What a menu item runs: a controller command with its parameter.
struct TCommandClick {
  // Kept beside the handler so that AddItem can file the menu item under the number of the command
  // it runs.
  TCommandId Command;
  std::function<void()> OnClick;
};

// An item of the menu; its handler swallows every exception.
QAction* AddItem(QMenu* menu, const char* caption, const QKeySequence& shortcut, std::function<void()> onClick) {
  QAction* action = menu->addAction(ToQString(caption));
  action->setShortcut(shortcut);
  // The menu is the context object, so the connection ends when the menu is destroyed. The catch
  // is needed because Qt does not support exceptions that leave a slot and pass through its event
  // loop.
  QObject::connect(action, &QAction::triggered, menu, [onClick = std::move(onClick)] {
    try {
      onClick();
    } catch (...) {
    }
  });
  return action;
}

// An item that runs a command; with a state list it goes into it with that command, so its
// state follows the command's.
QAction* AddItem(QMenu* menu, const char* caption, const QKeySequence& shortcut, TCommandClick click,
                 TMainMenu::TStateItems* states) {
  // Moving OnClick out leaves click.Command intact, so the next line may still read it.
  QAction* action = AddItem(menu, caption, shortcut, std::move(click.OnClick));
  // A null list means that no pop-up handler refreshes this item through UpdateStates.
  if (states) states->emplace_back(action, CommandNumber(click.Command));
  return action;
}

// aboutToShow comes before the menu is drawn, so states set by onPopUp are already right when the
// user sees the items. An empty onPopUp connects nothing, as for the Help menu.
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

// Items that share a command are brought up to date by the same number: Open1 and
// OpenfromStartButton1 both stand in FileStates with the number of Open.
void UpdateStates(TForm1& form, const TMainMenu::TStateItems& items) {
  for (const auto& [action, id] : items) form.UpdateMenuItem(action, id);
}
}  // namespace

// The order of the calls is the order of the items on screen. Handlers that act on the window
// capture this, so the form has to outlive its menus. The actions are kept in Menu for the pop-up
// handlers, which must not run before their items exist.
void TForm1::CreateMainMenu() {
  QMenuBar* bar = menuBar();
  // id and param are captured by value because the handler runs long after this function has
  // returned. An item without a parameter passes an empty string to RunCommandParam.
  const auto command = [this](TCommandId id, std::string param = {}) {
    return TCommandClick{id, [this, id, param] { RunCommandParam(CommandNumber(id), param); }};
  };
  // DataPath is called at each click, not while the menu is built. The folder is held as a bare
  // pointer, so it must point to text that lives as long as the menu, such as a constant.
  const auto inLibrary = [this](TCommandId id, const char* folder) {
    return TCommandClick{id, [this, id, folder] { RunCommandParam(CommandNumber(id), DataPath(folder)); }};
  };
  using enum TCommandId;
  // Needed by itself for the two rotate submenus, whose entries are added to the state list by
  // hand instead of through AddItem.
  const int rotate = CommandNumber(Rotate);
  TMainMenu& m = Menu;

  m.File1 = AddMenu(bar, "&File", [this] { File1Click(); });
  // s names the list that the next items join and is switched at the start of each menu with
  // states. If the switch were left out, the items would be refreshed when the previous menu
  // opens, not their own.
  TMainMenu::TStateItems* s = &m.FileStates;
  // This caption lasts until the File menu first opens; File1Click then puts the size of a new
  // picture into it.
  m.New1 = AddItem(m.File1, "&New", Qt::CTRL | Qt::Key_N, command(NewPicture), s);
  m.New2 = AddItem(m.File1, "N&ew...", Qt::CTRL | Qt::Key_E, command(NewPictureDialog), s);
  m.NewGlintscribe1 = AddItem(m.File1, "New &Instance", {}, [this] { NewGlintscribe1Click(); });
  m.Open1 = AddItem(m.File1, "&Open...", Qt::CTRL | Qt::Key_O, command(Open), s);
  // Runs the same command as Open1; the library folder as the parameter is what sets the two
  // apart.
  m.OpenfromStartButton1 = AddItem(m.File1, "Open from Li&brary...", {}, inLibrary(Open, kPicturesFolder), s);
  m.Save1 = AddItem(m.File1, "&Save", Qt::CTRL | Qt::Key_S, command(Save), s);
  // Ctrl+A is taken by Save As in this window, so it is not free for a select-all item.
  m.SaveAs1 = AddItem(m.File1, "Save &As...", Qt::CTRL | Qt::Key_A, command(SaveAs), s);
  m.SaveAstoStartButton1 = AddItem(m.File1, "Save to Librar&y...", {}, inLibrary(SaveAs, kPicturesFolder), s);
  m.File1->addSeparator();
  m.Print1 = AddItem(m.File1, "&Print", Qt::CTRL | Qt::Key_P, command(Print), s);
  m.File1->addSeparator();
  m.Exit1 = AddItem(m.File1, "E&xit", {}, [this] { Exit1Click(); });

  m.Edit1 = AddMenu(bar, "&Edit", [this] { Edit1Click(); });
  s = &m.EditStates;
  m.Undo1 = AddItem(m.Edit1, "&Undo", Qt::CTRL | Qt::Key_Z, command(Undo), s);
  m.Edit1->addSeparator();
  m.Cut1 = AddItem(m.Edit1, "Cu&t", Qt::CTRL | Qt::Key_X, command(Cut), s);
  m.Copy1 = AddItem(m.Edit1, "&Copy", Qt::CTRL | Qt::Key_C, command(Copy), s);
  m.Paste1 = AddItem(m.Edit1, "&Paste", Qt::CTRL | Qt::Key_V, command(Paste), s);
  m.PastetoFit1 = AddItem(m.Edit1, "Paste to &Fit", {}, command(PasteToFit), s);
  m.Clear1 = AddItem(m.Edit1, "Cle&ar", {}, command(Clear), s);
  m.BackgroundColor1 = AddItem(m.Edit1, "&Background Color...", {}, command(BackgroundColor), s);
  m.Edit1->addSeparator();
  // Works on the window and not through a command, so it has no state list; Edit1Click sets its
  // tick.
  m.OnTop1 = AddItem(m.Edit1, "&On Top", {}, [this] { OnTop1Click(); });
  m.OnTop1->setCheckable(true);

  m.Image1 = AddMenu(bar, "&Image", [this] { Image1Click(); });
  s = &m.ImageStates;
  // The sign of the parameter gives the direction: "25" enlarges and "-25" shrinks, through one
  // command.
  m.Enlargeby251 = AddItem(m.Image1, "&Enlarge by 25%", {}, command(EnlargeOrShrink, "25"), s);
  m.Shrinkby251 = AddItem(m.Image1, "S&hrink by 25%", {}, command(EnlargeOrShrink, "-25"), s);
  m.Image1->addSeparator();
  m.Mirror1 = AddItem(m.Image1, "&Mirror", Qt::Key_F5, command(Mirror), s);
  m.Flip1 = AddItem(m.Image1, "&Flip", Qt::Key_F6, command(Flip), s);
  m.RotateRight1 = m.Image1->addMenu(ToQString("Rotate &Right"));
  // A submenu appears in its parent through its menuAction, so that action is what gets
  // registered. Both rotate submenus thus follow the state of the Rotate command.
  s->emplace_back(m.RotateRight1->menuAction(), rotate);
  // The six angle items go into a list of their own. Image1Click refreshes ImageStates, which
  // holds the two submenu entries but not these items.
  TMainMenu::TStateItems* r = &m.ShortcutStates;
  m.N902 = AddItem(m.RotateRight1, "&90", Qt::Key_F7, command(Rotate, "90"), r);
  m.N1802 = AddItem(m.RotateRight1, "&180", Qt::Key_F10, command(Rotate, "180"), r);
  m.N2702 = AddItem(m.RotateRight1, "&270", Qt::Key_F11, command(Rotate, "270"), r);
  m.RotateLeft1 = m.Image1->addMenu(ToQString("Rotate &Left"));
  s->emplace_back(m.RotateLeft1->menuAction(), rotate);
  // Left turns are the same Rotate command with a negative angle, so "-90" here is the counterpart
  // of "90" under Rotate Right.
  m.N901 = AddItem(m.RotateLeft1, "&90", {}, command(Rotate, "-90"), r);
  m.N1801 = AddItem(m.RotateLeft1, "&180", {}, command(Rotate, "-180"), r);
  m.N2701 = AddItem(m.RotateLeft1, "&270", {}, command(Rotate, "-270"), r);
  m.Invert1 = AddItem(m.Image1, "&Invert", Qt::CTRL | Qt::Key_I, command(Invert), s);
  m.ShadeLight1 = AddItem(m.Image1, "&Shade Light", Qt::CTRL | Qt::Key_F1, command(Shade, "80"), s);
  m.ShadeDark1 = AddItem(m.Image1, "Shade &Dark", Qt::CTRL | Qt::Key_F2, command(Shade, "-80"), s);
  m.Distort1 = AddItem(m.Image1, "Distor&t", Qt::CTRL | Qt::Key_F3, command(Distort, "30"), s);
  m.Image1->addSeparator();
  m.Resize1 = AddItem(m.Image1, "&Resize...", Qt::CTRL | Qt::Key_R, command(Resize), s);

  m.TextBrush1 = AddMenu(bar, "&TextBrush", [this] { TextBrush1Click(); });
  s = &m.TextBrushStates;
  m.Properties1 = AddItem(m.TextBrush1, "&Properties...", Qt::Key_F2, command(TextBrushProperties), s);
  m.Flow1 = AddItem(m.TextBrush1, "Fr&ee Flowing", {}, command(FreeFlowing), s);
  // Qt flips the tick by itself on a click; TextBrush1Click sets it again from the controller each
  // time the menu opens.
  m.Flow1->setCheckable(true);
  m.TextBrush1->addSeparator();
  m.Default1 = AddItem(m.TextBrush1, "&Default", {}, command(DefaultTextBrush), s);
  m.Copy2 = AddItem(m.TextBrush1, "&Copy", {}, command(CopyTextBrush), s);
  m.Paste2 = AddItem(m.TextBrush1, "Pas&te", {}, command(PasteTextBrush), s);
  m.TextBrush1->addSeparator();
  // The four file items pass no state list, so opening the TextBrush menu leaves their state
  // untouched.
  m.SelectfromFile1 = AddItem(m.TextBrush1, "&Open...", Qt::Key_F3, command(OpenTextBrush), nullptr);
  m.SelectfromStartbutton1 =
      AddItem(m.TextBrush1, "Open from Li&brary...", Qt::Key_F4, inLibrary(OpenTextBrush, kTextBrushFolder), nullptr);
  m.SavetoFile1 = AddItem(m.TextBrush1, "Save &As...", Qt::Key_F8, command(SaveTextBrushAs), nullptr);
  m.Save2 =
      AddItem(m.TextBrush1, "Save to Librar&y...", Qt::Key_F9, inLibrary(SaveTextBrushAs, kTextBrushFolder), nullptr);
  m.TextBrush1->addSeparator();
  m.Folder1 = AddItem(m.TextBrush1, "&Folder", {}, [this] { Folder1Click(); });

  // No item of this menu depends on the picture or the TextBrush, so there is no pop-up handler
  // and no state list.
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

// The states are updated even without a controller; just the caption needs one. With NewWidth 450
// and NewHeight 350 the item reads as the translated "New" followed by 450x350. Changing the text
// leaves the Ctrl+N shortcut in place.
void TForm1::File1Click() {
  UpdateStates(*this, Menu.FileStates);
  if (!ViewController) return;
  Menu.New1->setText(ToQString(Translate("New") + " " + IntToText(ViewController->NewWidth) + "x" +
                               IntToText(ViewController->NewHeight)));
}

// The tick is read back from the window because the on-top flag can also change elsewhere, for
// example when LoadSystemSettings applies the stored value.
void TForm1::Edit1Click() {
  UpdateStates(*this, Menu.EditStates);
  Menu.OnTop1->setChecked(GetOnTop());
}

void TForm1::Image1Click() { UpdateStates(*this, Menu.ImageStates); }

void TForm1::TextBrush1Click() {
  UpdateStates(*this, Menu.TextBrushStates);
  // Without a controller the tick stays as it was.
  if (ViewController) Menu.Flow1->setChecked(ViewController->GetFreeFlowing());
}

void TForm1::NewGlintscribe1Click() {
  SetBusy(true);
  std::string cause;
  bool started = false;
  try {
    const TApp* app = App();
    // Without an application object nothing is started and cause stays empty; the failure is still
    // reported below.
    started = app && ShellStartProgram(app->ProgramPath, {}, cause);
  } catch (const std::exception& raised) {
    // Turning the exception into the cause text lets control reach SetBusy(false), so the window
    // does not stay busy after it.
    cause = raised.what();
  }
  // Must come before the failure message, or the window would still be marked busy while that is
  // shown.
  SetBusy(false);
  if (!started) TellShellFailure(cause);
}

// close() sends the window a close event first, so the usual closing path runs, and the window may
// still refuse.
void TForm1::Exit1Click() { close(); }

// Flips the window's own flag and ignores the tick of the menu item, which Qt has already toggled
// by this point.
void TForm1::OnTop1Click() { SetOnTop(!GetOnTop()); }

void TForm1::About1Click() {
  if (Splash) Splash->ShowAbout();
}

void TForm1::ExtractSupportFiles1Click() {
  // Nothing is unpacked unless AskWarning returns true. The question names the TextBrush folder on
  // its second line.
  if (AskWarning(Translate("Extract support files to") + "\n" + DataPath(kTextBrushFolder))) {
    UnpackContent(ContentStorePicture());
  }
}

// Opens the same folder that the two library items of the TextBrush menu use.
void TForm1::Folder1Click() { ShellOpenDocument(DataPath(kTextBrushFolder)); }
