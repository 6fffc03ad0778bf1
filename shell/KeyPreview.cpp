// The key preview's event filter.
#include "shell/KeyPreview.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

// The keypad's Enter gives 13 like the main one. A letter passes unchanged, so Qt::Key_A arrives
// as 65.
int KeyCode(int qtKey) {
  if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) return kKeyEnter;
  if (qtKey == Qt::Key_Escape) return kKeyEscape;
  return qtKey;
}

}  // namespace

TKeyPreview::TKeyPreview(QWidget* form, TKeyHandler handler)
    : QObject(form), form_(form), handler_(std::move(handler)) {
  form->installEventFilter(this);
  // findChildren also goes down into nested controls; a control added after this loop isn't
  // watched.
  for (QWidget* control : form->findChildren<QWidget*>()) control->installEventFilter(this);
}

bool TKeyPreview::eventFilter(QObject* watched, QEvent* event) {
  try {
    // Both casts below rely on these two tests, so they have to come first.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    if (static_cast<QWidget*>(watched)->window() != form_) return false;
    return handler_ && handler_(KeyCode(static_cast<QKeyEvent*>(event)->key()));
  } catch (...) {
    return false;
  }
}
