// TForm1: the program's main window. Creating it builds the menu and the status bar; its
// start-up (FormCreate) shows the splash, makes the view controller, reads the settings and
// the command line; closing it runs the orderly exit, which saves the settings and the
// current TextBrush. Most menu items hand a command number to the controller.
#pragma once

#include <QMainWindow>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "shell/MainMenu.h"

class TBlockedCloseRequests;
class TCompactSplash;
class TGSGUI;
class TStatusPanel;
struct TViewStatus;

class TForm1 : public QMainWindow {
 public:
  static constexpr int kClientWidth = 500;
  static constexpr int kClientHeight = 430;
  static constexpr int kMinClientWidth = 350;
  static constexpr int kMinClientHeight = 150;
  static constexpr int kStatusPanels = 4;
  // Until the splash has gone it keeps the window from closing; a close request that comes
  // while the program is busy or waiting is tried again after this many milliseconds.
  static constexpr int kExitRetryMs = 100;

  // The parameters are the files named on the command line, in order.
  explicit TForm1(std::vector<std::string> commandLine = {});
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // The start-up. False when it failed: the error box has said "Out of memory" and the
  // program is to end.
  bool FormCreate();
  // The start-up up to the splash's last second: everything FormCreate does before it waits.
  bool StartUp();
  // Closes the document (asking about unsaved changes), then hides the window, saves the
  // settings and the TextBrush, frees splash and controller and ends the event loop. False
  // when the user kept the picture, and then nothing else happens.
  bool ExitSystem();
  // ExitSystem went through.
  bool Ended() const { return ended_; }

  bool RunCommand(int id);
  // Every menu item that runs a command comes here.
  virtual bool RunCommandParam(int id, const std::string& param);
  void UpdateMenuItem(QAction* item, int id);

  // The window's half of the busy state: hourglass and the five menus disabled.
  void SetBusy(bool value);
  bool GetBusy() const;
  void BusyChanged(TObject* sender);
  void SetOnTop(bool value);
  bool GetOnTop() const;
  // Caption and the four status panels from the controller's status.
  void UpdateStatus(const TViewStatus& status);

  // The settings file and the saved TextBrush (MainWindowSettings.cpp).
  void LoadSystemSettings();
  void SaveSystemSettings();
  void LoadWebSettings();

  // The menus' pop-up handlers.
  void File1Click();
  void Edit1Click();
  void Image1Click();
  void TextBrush1Click();
  // The items that act in the window itself.
  void NewGlintscribe1Click();
  void Exit1Click();
  void OnTop1Click();
  void About1Click();
  void ExtractSupportFiles1Click();
  void Folder1Click();

  TMainMenu Menu;
  std::array<TStatusPanel*, kStatusPanels> StatusPanels{};
  std::unique_ptr<TGSGUI> ViewController;
  std::unique_ptr<TCompactSplash> Splash;

 protected:
  // Makes the view controller and puts its host form into the window.
  virtual void CreateViewController();
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateMainMenu();
  void CreateStatusBar();
  void CreateSplash();
  void CopyProgramFile();
  void NewStartUpPicture();
  void FormResize();
  void SetClientSize(int width, int height);
  int ClientHeight() const;
  void SetPanelText(int panel, const std::string& text);
  static std::string ActivityText(const TViewStatus& status);
  // While a command runs, a wait or a modal dialog is under way, ending the program would
  // free the controller below a running command.
  bool ExitBlocked() const;
  void DeferExit();
  void RetryDeferredExit();
  // The window manager asked to close the window while a modal window blocked it, and Qt
  // dropped the request: it is carried out as one that comes while busy.
  void BlockedCloseRequest();

  std::vector<std::string> commandLine_;
  bool startingUp_ = false;
  bool exiting_ = false;
  bool exitPending_ = false;
  bool ended_ = false;
  bool busyCursor_ = false;
  std::unique_ptr<TBlockedCloseRequests> blockedCloseRequests_;
};
