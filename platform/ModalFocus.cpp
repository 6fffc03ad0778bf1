// The application's watch on modal windows: as one shows, it notes the active window and its
// focus widget; as it hides, it hands both back.
#include "platform/ModalFocus.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {
class TModalFocusWatch : public QObject {
 public:
  explicit TModalFocusWatch(QObject* application) : QObject(application) { application->installEventFilter(this); }

  bool eventFilter(QObject* object, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() || !object->isWidgetType()) {
      return false;
    }
    auto* window = static_cast<QWidget*>(object);
    if (!window->isWindow()) return false;
    if (type == QEvent::Show && window->isModal()) Remember(window);
    if (type == QEvent::Hide) GiveBack(window);
    return false;  // the event goes on as always
  }

 private:
  struct TReturn {
    QPointer<QWidget> Modal;
    QPointer<QWidget> Window;
    QPointer<QWidget> Focus;
  };

  void Remember(QWidget* modal) {
    Forget(modal);
    QWidget* active = QApplication::activeWindow();
    if (active == nullptr || active == modal) return;
    returns_.push_back({modal, active, QApplication::focusWidget()});
  }

  void GiveBack(QWidget* modal) {
    const auto found = std::find_if(returns_.rbegin(), returns_.rend(),
                                    [modal](const TReturn& entry) { return entry.Modal == modal; });
    if (found == returns_.rend()) return;
    const TReturn entry = *found;
    Forget(modal);
    QWidget* window = entry.Window;
    if (window == nullptr || !window->isVisible() || window->isMinimized()) return;
    // Another modal window that still blocks this one keeps the focus.
    QWidget* blocking = QApplication::activeModalWidget();
    if (blocking != nullptr && blocking != window) return;
    window->activateWindow();
    QWidget* focus = entry.Focus;
    if (focus != nullptr && focus->window() == window && focus->isVisible() && focus->isEnabled()) {
      focus->setFocus(Qt::ActiveWindowFocusReason);
    }
  }

  // Drops the entry of the modal window and those of windows that are gone.
  void Forget(QWidget* modal) {
    std::erase_if(returns_, [modal](const TReturn& entry) { return entry.Modal == nullptr || entry.Modal == modal; });
  }

  std::vector<TReturn> returns_;
};
}  // namespace

void ReturnFocusAfterModals() {
  static QPointer<TModalFocusWatch> watch;
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (watch == nullptr && application != nullptr) watch = new TModalFocusWatch(application);
}
