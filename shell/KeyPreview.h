// Key preview for a form: every key pressed in the form or any of its controls reaches one
// handler first, which may consume it. Keys of other windows (an open drop-down list) pass.
// Also the precedence of a window's menu shortcuts over the keys a control keeps for itself.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

// The key codes the forms handle, as the handler receives them.
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;

// Takes a key code (kKeyEnter, kKeyEscape, or the Qt key for other keys); true consumes the key.
using TKeyHandler = std::function<bool(int key)>;

class TKeyPreview : public QObject {
 public:
  // Watches the form and every control it holds now; the form owns the preview.
  TKeyPreview(QWidget* form, TKeyHandler handler);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* form_;
  TKeyHandler handler_;
};

// A control that keeps keys for itself (a text box takes Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and
// Ctrl+Z for its editing, and Ctrl+E on X11) lets the shortcuts of its window's menus come
// first: a key that an enabled item of the window carries runs the item, also with the focus
// in the control. A key whose item is disabled just now, or that no item carries, stays the
// control's, and so do the other editing keys (Shift+Insert, Ctrl+Insert, Shift+Delete).
class TMenuShortcutsFirst : public QObject {
 public:
  // Watches the control; the control owns it.
  explicit TMenuShortcutsFirst(QWidget* control);

  bool eventFilter(QObject* watched, QEvent* event) override;
};
