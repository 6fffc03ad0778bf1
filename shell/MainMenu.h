// The main window's menu tree: every menu and item by its name, and for each menu the items
// whose enabled and visible states follow a command.
#pragma once

#include <utility>
#include <vector>

class QAction;
class QMenu;

struct TMainMenu {
  using TStateItems = std::vector<std::pair<QAction*, int>>;

  QMenu* File1 = nullptr;
  QAction* New1 = nullptr;
  QAction* New2 = nullptr;
  QAction* NewGlintscribe1 = nullptr;
  QAction* Open1 = nullptr;
  QAction* OpenfromStartButton1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* SaveAs1 = nullptr;
  QAction* SaveAstoStartButton1 = nullptr;
  QAction* Print1 = nullptr;
  QAction* Exit1 = nullptr;

  QMenu* Edit1 = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Cut1 = nullptr;
  QAction* Copy1 = nullptr;
  QAction* Paste1 = nullptr;
  QAction* PastetoFit1 = nullptr;
  QAction* Clear1 = nullptr;
  QAction* BackgroundColor1 = nullptr;
  QAction* OnTop1 = nullptr;

  QMenu* Image1 = nullptr;
  QAction* Enlargeby251 = nullptr;
  QAction* Shrinkby251 = nullptr;
  QAction* Mirror1 = nullptr;
  QAction* Flip1 = nullptr;
  QMenu* RotateRight1 = nullptr;
  QAction* N902 = nullptr;
  QAction* N1802 = nullptr;
  QAction* N2702 = nullptr;
  QMenu* RotateLeft1 = nullptr;
  QAction* N901 = nullptr;
  QAction* N1801 = nullptr;
  QAction* N2701 = nullptr;
  QAction* Invert1 = nullptr;
  QAction* ShadeLight1 = nullptr;
  QAction* ShadeDark1 = nullptr;
  QAction* Distort1 = nullptr;
  QAction* Resize1 = nullptr;

  QMenu* TextBrush1 = nullptr;
  QAction* Properties1 = nullptr;
  QAction* Flow1 = nullptr;
  QAction* Default1 = nullptr;
  QAction* Copy2 = nullptr;
  QAction* Paste2 = nullptr;
  QAction* SelectfromFile1 = nullptr;
  QAction* SelectfromStartbutton1 = nullptr;
  QAction* SavetoFile1 = nullptr;
  QAction* Save2 = nullptr;
  QAction* Folder1 = nullptr;

  QMenu* Info1 = nullptr;
  QAction* OnlineHelp1 = nullptr;
  QAction* PlainTextHelp1 = nullptr;
  QAction* About1 = nullptr;
  QAction* ExtractSupportFiles1 = nullptr;
  QAction* OtherTools1 = nullptr;
  QAction* GlintscribeHomepage1 = nullptr;
  QAction* SkelvineInternetSearchEngine1 = nullptr;
  QAction* FreeSoftwareHomepage1 = nullptr;
  QAction* VisitCorvandelworkshop1 = nullptr;

  // The items each pop-up handler brings up to date, with their commands.
  TStateItems FileStates;
  TStateItems EditStates;
  TStateItems ImageStates;
  TStateItems TextBrushStates;
  // Items without a state of their own whose shortcut still runs a command (the rotations).
  TStateItems ShortcutStates;
};
