// TCompactSplash: one small window that shows a picture with up to six rows of small text
// stacked up from its lower left corner. Shown modeless and borderless as the splash at
// start-up, and modal with a title bar as the about box; the lowest row is a web link.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/Font.h"
#include "platform/Types.h"

class QDialog;
class QLabel;
class QObject;

class TCompactSplash : public TObject {
 public:
  static constexpr int kRows = 6;
  static constexpr int kLinkRow = 5;
  static constexpr int kModeSplash = 0;
  static constexpr int kModeAbout = 1;

  TCompactSplash();
  ~TCompactSplash() override;
  TCompactSplash(const TCompactSplash&) = delete;
  TCompactSplash& operator=(const TCompactSplash&) = delete;

  // The current year, but floor when the year is smaller.
  static int DisplayYear(int floor);

  // Calls OnBeforeShow, swallowing its errors.
  void DoBeforeShow();
  // Shows the window: mode 0 the splash (returns at once), 1 the about box (returns when it
  // has closed). Errors end it quietly.
  void Show(int mode);
  void ShowSplash();
  void ShowAbout();
  // Waits the seconds (limited to 0..10) letting queued messages run, then hides the splash
  // or ends the about box.
  void CloseAfter(int seconds);
  // The about box's key handler: Esc closes it. True when the key was handled.
  bool FormKeyDown(int key);
  // The click handler of every label: only the link opens anything, and only an http or
  // https address.
  void LabelClick(QLabel* sender);

  // True while CloseAfter waits or the about box runs its modal loop.
  bool Waiting() const { return waiting_; }
  // The mode of the last Show.
  int Mode() const;

  TNotifyEvent OnBeforeShow;
  int LabelLeft = 7;
  int LabelBottom = 7;
  bool ShowTitleRow = false;
  std::string InfoText;
  std::string Subtitle;
  std::string DateLine;
  std::string Title;
  std::string Version;
  std::string LinkText;
  std::unique_ptr<QDialog> Form;
  // The picture the window shows; its client area is exactly this size.
  TBitmap Picture;
  QLabel* Image = nullptr;
  std::array<QLabel*, kRows> ValueLabels{};
  std::array<QLabel*, kRows> CaptionLabels{};
  TFont Font;

 private:
  void SetWindowStyle(int mode);
  void SetRowTexts();
  void StyleRows();
  void LayOutRows();
  void ShowPicture();
  void RestoreLink();

  std::unique_ptr<QObject> eventRelay_;
  bool waiting_ = false;
  bool appCursorSet_ = false;
};
