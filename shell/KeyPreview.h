// Key preview for a form: every key pressed in the form or any of its controls reaches one
// handler first, which may consume it. Keys of other windows (an open drop-down list) pass.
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
