// TSplitBar: a draggable grip that changes a size. Three bars link into one set (a bottom bar,
// a right bar and a corner grip) that outlines a rectangle whose bottom-right corner is the
// corner grip's position. The bar keeps positions, limits and links and reports moves and
// releases; the window it drags is a TSplitGrip, so the geometry runs without a window too.
#pragma once

#include <memory>

#include "platform/Cursors.h"
#include "platform/Types.h"

class TCanvas;
class TSplitBar;

// Positions in content coordinates (the scrolled area of the grip's parent). X never exceeds
// MaxX - Thickness, Y never MaxY - Thickness.
struct TSplitBarLimits {
  int32_t MinX = 0;
  int32_t X = 0;
  int32_t MaxX = 0;
  int32_t MinY = 0;
  int32_t Y = 0;
  int32_t MaxY = 0;
  bool operator==(const TSplitBarLimits&) const = default;
};

// The window of a bar. Bounds are in the client coordinates of its parent.
class TSplitGrip {
 public:
  virtual ~TSplitGrip() = default;
  // The bar that receives the grip's mouse events and paints it.
  virtual void Attach(TSplitBar* bar) = 0;
  virtual TRect Bounds() const = 0;
  // The window may adjust what it is given; Bounds reads back what it took.
  virtual void SetBounds(int left, int top, int width, int height) = 0;
  // The parent's scroll position; (0, 0) when the parent does not scroll.
  virtual TPoint ScrollOffset() const = 0;
  virtual void SetCursor(TCursor cursor) = 0;
  virtual TColor Color() const = 0;
  // Hides the window and takes it off its parent.
  virtual void Detach() = 0;
};

// A grip without a window: it takes every bounds exactly, with a scroll offset a test may set.
class THeadlessGrip : public TSplitGrip {
 public:
  void Attach(TSplitBar*) override {}
  TRect Bounds() const override { return bounds_; }
  void SetBounds(int left, int top, int width, int height) override {
    bounds_ = TRect{left, top, left + width, top + height};
  }
  TPoint ScrollOffset() const override { return Scroll; }
  void SetCursor(TCursor cursor) override { Cursor = cursor; }
  TColor Color() const override { return clBtnFace; }
  void Detach() override {}

  TPoint Scroll;
  TCursor Cursor = TCursor::crDefault;

 private:
  TRect bounds_;
};

class TSplitBar : public TObject {
 public:
  enum : uint8_t { kBottom = 1, kRight = 2, kCorner = 4 };
  static constexpr int kMinThickness = 4;
  static constexpr int kMaxThickness = 128;

  // The grip is a 7 x 7 window without parent; nullptr gives a headless one.
  explicit TSplitBar(std::unique_ptr<TSplitGrip> grip = nullptr);
  // Hides and frees the grip and clears this bar's links (not those of the other bars).
  ~TSplitBar() override;
  TSplitBar(const TSplitBar&) = delete;
  TSplitBar& operator=(const TSplitBar&) = delete;

  const TSplitBarLimits& Limits() const { return limits_; }
  TSplitGrip& Grip() { return *grip_; }
  int Thickness() const { return thickness_; }
  uint8_t Kind() const { return kind_; }
  TSplitBar* LinkBottom() const { return linkBottom_; }
  TSplitBar* LinkRight() const { return linkRight_; }
  TSplitBar* LinkCorner() const { return linkCorner_; }
  bool Dragging() const { return dragging_; }
  // The canvas to draw on while OnPaint runs.
  TCanvas* PaintCanvas() const { return paintCanvas_; }

  TNotifyEvent OnRelease;
  TNotifyEvent OnPaint;
  TNotifyEvent OnMove;

  // Limited to 4..128; a change repositions.
  void SetThickness(int value);
  // Sets the cursor and repositions when the kind changes.
  void SetKind(uint8_t value);
  // Links this bar and, through it, the whole set. A negative thickness keeps each bar's own.
  void Link(TSplitBar* sender, TSplitBar* bottom, TSplitBar* right, TSplitBar* corner, int thickness);
  // Clears the links of this bar and of every bar linked to it.
  void Unlink();
  // Takes new limits (minimum and maximum swapped when reversed) and clamps the position.
  void SetLimits(const TSplitBarLimits& limits);
  // Places the set at the current position; always fires OnMove once.
  void Reposition();
  // Clamps the position, places this bar and the linked ones; true when the position changed.
  bool MoveTo(int x, int y);
  int ClampX(TSplitBarLimits& limits, int x) const;
  int ClampY(TSplitBarLimits& limits, int y) const;
  TPoint GetScrollOffset() const;
  int ScrollX() const { return GetScrollOffset().X; }
  int ScrollY() const { return GetScrollOffset().Y; }
  // The grip's left and top in content coordinates.
  TPoint GetGripRect() const;
  void PlaceGrip(int left, int top, int width, int height);
  void DoMove();
  void DoRelease();
  void DefaultPaint(TCanvas& canvas, int width, int height);

  // The grip's events; positions in grip client coordinates.
  void GripPaint(TCanvas& canvas, int width, int height);
  void GripMouseDown(int x, int y);
  void GripMouseMove(int x, int y);
  void GripMouseUp();

 private:
  void Fire(TNotifyEvent TSplitBar::*event);

  TSplitBarLimits limits_;
  std::unique_ptr<TSplitGrip> grip_;
  int thickness_ = 7;
  uint8_t kind_ = 0;
  TSplitBar* linkBottom_ = nullptr;
  TSplitBar* linkRight_ = nullptr;
  TSplitBar* linkCorner_ = nullptr;
  bool dragging_ = false;
  int grabX_ = 0;
  int grabY_ = 0;
  TCanvas* paintCanvas_ = nullptr;
};
