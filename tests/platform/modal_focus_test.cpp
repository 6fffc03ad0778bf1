// The keyboard focus after modal windows: real Qt boxes and dialogs, closed by a timer once they
// are active, hand the active window and its focus widget back to what they were when they
// opened, one level at a time when they nest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "platform/Dialogs.h"
#include "platform/ModalFocus.h"

namespace {
// A window with two text boxes; the second has the focus.
class TTwoBoxes : public QWidget {
 public:
  TTwoBoxes() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(First);
    layout->addWidget(Second);
  }
  QLineEdit* First = new QLineEdit;
  QLineEdit* Second = new QLineEdit;
};

class ModalFocusTest : public testing::Test {
 protected:
  ModalFocusTest() { ReturnFocusAfterModals(); }

  // The offscreen platform activates no window of its own accord (a dialog only shares the
  // activation of its parent), so the tests activate each window as X11 does a modal one.
  static bool Activate(QWidget& window) {
    window.activateWindow();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; });
  }

  static void ShowActive(QWidget& window, QWidget& focus) {
    window.show();
    ASSERT_TRUE(Activate(window));
    focus.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &focus);
  }

  // Shows an error box through the program's dialogs; once it is up and active, whileOpen
  // runs and the box is closed.
  static void RunBox(const std::function<void()>& whileOpen = {}) {
    QTimer::singleShot(0, [=] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(qobject_cast<QMessageBox*>(box), nullptr);
      EXPECT_TRUE(Activate(*box));
      if (whileOpen) whileOpen();
      static_cast<QDialog*>(box)->reject();
    });
    Dialogs().MessageBox({.Caption = "Error", .Text = "Out of memory", .Icon = TMsgIcon::miError});
  }

  static bool ActiveWithFocus(QWidget& window, QWidget& focus) {
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }) &&
           QApplication::focusWidget() == &focus;
  }
};

TEST_F(ModalFocusTest, ABoxGivesTheWindowAndItsFocusWidgetBack) {
  TTwoBoxes window;
  ShowActive(window, *window.Second);
  RunBox();
  EXPECT_TRUE(ActiveWithFocus(window, *window.Second));
  // Again: the watch serves every box, also after a second call to start it.
  ReturnFocusAfterModals();
  RunBox();
  EXPECT_TRUE(ActiveWithFocus(window, *window.Second));
}

TEST_F(ModalFocusTest, NestedModalsGiveBackOneLevelAtATime) {
  TTwoBoxes window;
  ShowActive(window, *window.Second);
  QDialog dialog(&window);
  auto* edit = new QLineEdit(&dialog);
  QTimer::singleShot(0, &dialog, [&] {
    ASSERT_TRUE(Activate(dialog));
    edit->setFocus();
    RunBox();
    EXPECT_TRUE(ActiveWithFocus(dialog, *edit));
    dialog.reject();
  });
  dialog.exec();
  EXPECT_TRUE(ActiveWithFocus(window, *window.Second));
}

// The focus widget may go while the box is open; the window still comes back.
TEST_F(ModalFocusTest, AFocusWidgetThatWentLeavesTheWindowActive) {
  TTwoBoxes window;
  ShowActive(window, *window.Second);
  RunBox([&] { delete window.Second; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
}
}  // namespace
