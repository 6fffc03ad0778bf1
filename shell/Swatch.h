// TSwatch: a raised panel that shows one colour and reports the mouse to its owner: press,
// move (also outside it while the left button is held, since the press captures the mouse),
// release, and a click (fired before the release's report when the left button comes up
// inside the panel after going down on it).
#pragma once

#include <QWidget>
#include <functional>

#include "platform/Types.h"

class TSwatch;

using TSwatchEvent = std::function<void(TSwatch* sender)>;
using TSwatchButtonEvent = std::function<void(TSwatch* sender, Qt::MouseButton button)>;
using TSwatchMoveEvent = std::function<void(TSwatch* sender, int x, int y)>;

// True when (x, y) lies on a control of width x height; the right and bottom edge count.
constexpr bool InsideControl(int x, int y, int width, int height) {
  return x >= 0 && y >= 0 && x <= width && y <= height;
}

class TSwatch : public QWidget {
 public:
  TSwatch(QWidget* parent, int tag);

  int Tag() const { return tag_; }
  TColor Color() const { return color_; }
  // Shows the colour; repaints only when it differs.
  void SetColor(TColor colour);

  TSwatchEvent OnClick;
  TSwatchButtonEvent OnMouseDown;
  TSwatchMoveEvent OnMouseMove;
  TSwatchEvent OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int tag_;
  TColor color_ = clBtnFace;
  bool leftPressed_ = false;
};
