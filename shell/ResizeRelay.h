// Runs a handler whenever a widget is resized: the OnResize event of the shell's controls.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>

class TResizeRelay : public QObject {
 public:
  // Belongs to the widget and goes with it.
  TResizeRelay(QWidget* widget, std::function<void()> onResize) : QObject(widget), onResize_(std::move(onResize)) {
    widget->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    try {
      if (event->type() == QEvent::Resize && onResize_) onResize_();
    } catch (...) {
    }
    return false;
  }

 private:
  std::function<void()> onResize_;
};
