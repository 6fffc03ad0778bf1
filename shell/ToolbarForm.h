// The borderless form of the toolbar: it copies the bar's back buffer when it paints and
// hands its size, mouse and leave events to the toolbar. No exception leaves a handler.
#pragma once

#include <QWidget>

class TToolbars;

class TToolbarForm : public QWidget {
 public:
  explicit TToolbarForm(TToolbars& toolbar);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  TToolbars& toolbar_;
};
