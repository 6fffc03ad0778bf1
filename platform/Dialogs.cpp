// The Qt message boxes and colour dialog, the scripted stand-in and the current-set switch.
#include "platform/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>
#include <QPointer>
#include <stdexcept>
#include <vector>

#include "platform/QtBridge.h"
#include "platform/SystemColors.h"

namespace {
// Asks the program's modal questions through Qt or from scripted queues, with Dialogs() choosing
// between them on each call. For a Qt box, the request's icon and button bits are translated on
// the way in and the pressed button on the way out. The scripted set records each request before
// it answers from its queue.
QMessageBox::Icon ToQtIcon(TMsgIcon icon) {
  switch (icon) {
    case TMsgIcon::miInformation:
      return QMessageBox::Information;
    case TMsgIcon::miWarning:
      return QMessageBox::Warning;
    case TMsgIcon::miError:
      return QMessageBox::Critical;
    case TMsgIcon::miQuestion:
      return QMessageBox::Question;
    case TMsgIcon::miNone:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(TMsgButtons buttons) {
  QMessageBox::StandardButtons result;
  if (buttons & mbOK) result |= QMessageBox::Ok;
  if (buttons & mbYes) result |= QMessageBox::Yes;
  if (buttons & mbNo) result |= QMessageBox::No;
  if (buttons & mbCancel) result |= QMessageBox::Cancel;
  // A request with no known bit still gets a button: mbYesNo (6) gives Yes and No, while 0 gives
  // OK.
  if (!result) result = QMessageBox::Ok;
  return result;
}

TModalResult FromQtButton(int button) {
  switch (button) {
    case QMessageBox::Ok:
      return TModalResult::mrOK;
    case QMessageBox::Yes:
      return TModalResult::mrYes;
    case QMessageBox::No:
      return TModalResult::mrNo;
    case QMessageBox::Cancel:
      return TModalResult::mrCancel;
    default:
      return TModalResult::mrNone;
  }
}

// A splash screen stays above every other window, so a box shown while it is up (an error
// during the start-up) would open behind it, out of sight, under a window manager. For as
// long as a box is open the splash screens step back out of the way; then they come back.
class TSplashesSteppedBack {
 public:
  TSplashesSteppedBack() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->windowType() != Qt::SplashScreen || !window->isVisible()) continue;
      window->hide();
      hidden_.emplace_back(window);
    }
  }
  ~TSplashesSteppedBack() {
    for (const QPointer<QWidget>& window : hidden_) {
      if (window) window->show();
    }
  }
  TSplashesSteppedBack(const TSplashesSteppedBack&) = delete;
  TSplashesSteppedBack& operator=(const TSplashesSteppedBack&) = delete;

 private:
  std::vector<QPointer<QWidget>> hidden_;
};

class TQtDialogs : public TDialogs {
 public:
  TModalResult MessageBox(const TMessageRequest& request) override {
    const TSplashesSteppedBack steppedBack;
    QWidget* owner = request.Owner == TBoxOwner::boApplication ? QApplication::activeWindow() : nullptr;
    if (owner && !owner->isVisible()) owner = nullptr;
    QMessageBox box(ToQtIcon(request.Icon), ToQString(request.Caption), ToQString(request.Text),
                    ToQtButtons(request.Buttons), owner);
    box.setTextFormat(Qt::PlainText);
    const int answer = box.exec();
    // A box closed without pressing any button answers none.
    if (box.clickedButton() == nullptr) return TModalResult::mrNone;
    return FromQtButton(answer);
  }

  bool PickColor(TColor& colour) override {
    // The dialog opens on the converted colour, but colour itself is written only after a valid
    // choice, so cancelling keeps the caller's original value.
    const TColor rgb = ColorToRGB(colour);
    QColorDialog dialog(ToQColor(rgb), nullptr);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid()) return false;
    colour = RGB(chosen.red(), chosen.green(), chosen.blue());
    return true;
  }
};

TDialogs* current = nullptr;
}  // namespace

TDialogs& Dialogs() {
  static TQtDialogs qtDialogs;
  return current ? *current : qtDialogs;
}

// Only the pointer is kept, so the caller owns the object and must keep it alive until another is
// set.
void SetDialogs(TDialogs* dialogs) { current = dialogs; }

TModalResult TScriptedDialogs::MessageBox(const TMessageRequest& request) {
  // Recorded first, so a box that raises still appears in Boxes.
  Boxes.push_back(request);
  if (RaiseOnBox) throw std::runtime_error("box failed");
  // Runs before the queue is looked at, so the callback can still push the answer to this very
  // box.
  if (WhileOpen) WhileOpen();
  if (Answers.empty()) return TModalResult::mrNone;
  const TModalResult answer = Answers.front();
  Answers.pop_front();
  return answer;
}

bool TScriptedDialogs::PickColor(TColor& colour) {
  ColorRequests.push_back(colour);
  if (Colors.empty()) return false;
  colour = Colors.front();
  Colors.pop_front();
  return true;
}
