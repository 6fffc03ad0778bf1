// The key preview's event filter, and the one that lets menu shortcuts come before a
// control's own keys.
#include "shell/KeyPreview.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>
#include <algorithm>

namespace {

// The keypad's Enter gives 13 like the main one. A letter passes unchanged, so Qt::Key_A arrives
// as 65.
int KeyCode(int qtKey) {
  if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) return kKeyEnter;
  if (qtKey == Qt::Key_Escape) return kKeyEscape;
  return qtKey;
}

// The item's shortcut runs it: the item is enabled and shown, and so is every menu it is in.
bool RunsOnShortcut(const QAction* action) {
  if (!action->isEnabled() || !action->isVisible()) return false;
  for (const QObject* owner = action->parent(); owner; owner = owner->parent()) {
    const auto* menu = qobject_cast<const QMenu*>(owner);
    if (menu && !menu->menuAction()->isEnabled()) return false;
  }
  return true;
}

bool WindowRunsShortcut(const QWidget* window, const QKeySequence& keys) {
  const QList<QAction*> actions = window->findChildren<QAction*>();
  return std::any_of(actions.begin(), actions.end(), [&keys](const QAction* action) {
    return action->shortcuts().contains(keys) && RunsOnShortcut(action);
  });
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

TMenuShortcutsFirst::TMenuShortcutsFirst(QWidget* control) : QObject(control) { control->installEventFilter(this); }

// Before a key press Qt asks the focus widget whether it takes the key over the shortcuts; the
// control is not asked when an item of its window runs on the key.
bool TMenuShortcutsFirst::eventFilter(QObject* watched, QEvent* event) {
  try {
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()) return false;
    const QKeySequence keys(static_cast<QKeyEvent*>(event)->keyCombination());
    if (!WindowRunsShortcut(static_cast<QWidget*>(watched)->window(), keys)) return false;
    event->ignore();
    return true;
  } catch (...) {
    return false;
  }
}
