// TSplitBar: limits, clamping, the linked placement of a set of bars, dragging and painting.
#include "engine/SplitBar.h"

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <utility>

#include "platform/Canvas.h"
#include "support/General.h"

namespace {
// Keeps up to three linked bars placed around one rectangle and turns mouse drags into new
// positions. A drag, new limits, a new thickness, kind or link all lead to MoveTo, which clamps
// the position, places this bar's grip and then lines up the linked grips with the bounds it
// really took. Positions are kept in content coordinates and converted with the parent's scroll
// offset when a grip is placed or read. The links are plain pointers that own nothing, so Unlink
// must run before one bar of a set is destroyed while the others live on.
constexpr int kInitialGripSide = 7;

// The bits are tested in the same order as in MoveTo, so a kind of 6 (right and corner) acts as a
// right bar in both.
TCursor CursorForKind(uint8_t kind) {
  if (kind & TSplitBar::kBottom) return TCursor::crSizeNS;
  if (kind & TSplitBar::kRight) return TCursor::crSizeWE;
  if (kind & TSplitBar::kCorner) return TCursor::crSizeNWSE;
  return TCursor::crDefault;
}

void FrameRect(TCanvas& canvas, const TRect& r) {
  canvas.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
  // Right and Bottom lie just outside the rectangle, so the far edges are drawn one pixel inside
  // them.
  canvas.FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
  canvas.FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
  canvas.FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
}
}  // namespace

TSplitBar::TSplitBar(std::unique_ptr<TSplitGrip> grip)
    : grip_(grip ? std::move(grip) : std::make_unique<THeadlessGrip>()) {
  grip_->Attach(this);
  grip_->SetBounds(0, 0, kInitialGripSide, kInitialGripSide);
}

TSplitBar::~TSplitBar() {
  try {
    // The grip lets go of the bar before its window goes down, so events during Detach find no
    // bar. An exception must not leave a destructor, hence the catch.
    grip_->Attach(nullptr);
    grip_->Detach();
  } catch (...) {
  }
  linkBottom_ = linkRight_ = linkCorner_ = nullptr;
}

void TSplitBar::SetThickness(int value) {
  const int thickness = std::clamp(value, kMinThickness, kMaxThickness);
  if (thickness == thickness_) return;
  thickness_ = thickness;
  Reposition();
}

void TSplitBar::SetKind(uint8_t value) {
  if (value == kind_) return;
  kind_ = value;
  try {
    grip_->SetCursor(CursorForKind(kind_));
  } catch (const std::exception&) {
  }
  Reposition();
}

void TSplitBar::Link(TSplitBar* sender, TSplitBar* bottom, TSplitBar* right, TSplitBar* corner, int thickness) {
  // Ends the recursion: each bar stores the links before passing them on, so a call that comes
  // back to it stops here. A repeat with the same links therefore ignores the thickness as well.
  if (bottom == linkBottom_ && right == linkRight_ && corner == linkCorner_) return;
  linkBottom_ = bottom;
  linkRight_ = right;
  linkCorner_ = corner;
  if (thickness >= 0) SetThickness(thickness);
  for (TSplitBar* bar : {bottom, right, corner})
    if (bar) bar->Link(this, bottom, right, corner, thickness);
  // Calls passed on carry a sender, so this last placement is made once, by the outermost call,
  // when the whole set is linked.
  if (!sender) Reposition();
}

void TSplitBar::Unlink() {
  if (!linkBottom_ && !linkRight_ && !linkCorner_) return;
  // The links are copied and cleared before the calls go out, so a call that returns to this bar
  // finds nothing to do.
  TSplitBar* const linked[] = {linkBottom_, linkRight_, linkCorner_};
  linkBottom_ = linkRight_ = linkCorner_ = nullptr;
  for (TSplitBar* bar : linked)
    if (bar) bar->Unlink();
  DoMove();
}

void TSplitBar::SetLimits(const TSplitBarLimits& limits) {
  TSplitBarLimits copy = limits;
  if (copy.MinX > copy.MaxX) std::swap(copy.MinX, copy.MaxX);
  if (copy.MinY > copy.MaxY) std::swap(copy.MinY, copy.MaxY);
  ClampX(copy, copy.X);
  ClampY(copy, copy.Y);
  // Compared after swapping and clamping, so limits that come out the same fire no OnMove.
  if (copy == limits_) return;
  limits_ = copy;
  Reposition();
}

void TSplitBar::Reposition() {
  // MoveTo fires OnMove itself when the position changes; this covers the case where it stays the
  // same.
  if (!MoveTo(limits_.X, limits_.Y)) DoMove();
}

int TSplitBar::ClampX(TSplitBarLimits& limits, int x) const {
  // MaxX 100 with thickness 7 gives 93, which keeps the bar's far edge within the maximum. The
  // 64-bit type stops the subtraction from wrapping for a very low MaxX.
  const int64_t highest = static_cast<int64_t>(limits.MaxX) - thickness_;
  if (x < limits.MinX)
    x = limits.MinX;
  else if (x > highest)
    x = static_cast<int>(std::max<int64_t>(highest, INT32_MIN));
  // Writing to the limits passed in lets SetLimits clamp a copy and MoveTo clamp the bar's own.
  limits.X = x;
  return x;
}

int TSplitBar::ClampY(TSplitBarLimits& limits, int y) const {
  const int64_t highest = static_cast<int64_t>(limits.MaxY) - thickness_;
  if (y < limits.MinY)
    y = limits.MinY;
  else if (y > highest)
    y = static_cast<int>(std::max<int64_t>(highest, INT32_MIN));
  limits.Y = y;
  return y;
}

bool TSplitBar::MoveTo(int x, int y) {
  try {
    const int oldX = limits_.X;
    const int oldY = limits_.Y;
    if (kind_ & kBottom) {
      y = ClampY(limits_, y);
      PlaceGrip(0, y, grip_->Bounds().Width(), thickness_);
      const int width = grip_->Bounds().Width();
      if (linkRight_) linkRight_->PlaceGrip(width, 0, linkRight_->thickness_, y);
      if (linkCorner_) linkCorner_->PlaceGrip(width, y, linkCorner_->thickness_, linkCorner_->thickness_);
    } else if (kind_ & kRight) {
      x = ClampX(limits_, x);
      PlaceGrip(x, 0, thickness_, grip_->Bounds().Height());
      const int left = GetGripRect().X;
      const int height = grip_->Bounds().Height();
      if (linkBottom_) linkBottom_->PlaceGrip(0, height, left, linkBottom_->thickness_);
      if (linkCorner_) linkCorner_->PlaceGrip(left, height, linkCorner_->thickness_, linkCorner_->thickness_);
    } else if (kind_ & kCorner) {
      x = ClampX(limits_, x);
      y = ClampY(limits_, y);
      PlaceGrip(x, y, thickness_, thickness_);
      const TPoint corner = GetGripRect();
      if (linkBottom_) linkBottom_->PlaceGrip(0, corner.Y, corner.X, linkBottom_->thickness_);
      if (linkRight_) linkRight_->PlaceGrip(corner.X, 0, linkRight_->thickness_, corner.Y);
    }
    if (limits_.X == oldX && limits_.Y == oldY) return false;
    DoMove();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TPoint TSplitBar::GetScrollOffset() const {
  try {
    return grip_->ScrollOffset();
  } catch (const std::exception&) {
    return TPoint{};
  }
}

TPoint TSplitBar::GetGripRect() const {
  const TRect bounds = grip_->Bounds();
  const TPoint scroll = GetScrollOffset();
  return TPoint{bounds.Left + scroll.X, bounds.Top + scroll.Y};
}

void TSplitBar::PlaceGrip(int left, int top, int width, int height) {
  const TPoint scroll = GetScrollOffset();
  // Content position 120 with a scroll of 50 becomes window position 70. Reading it back adds the
  // 50 again, so limits_ holds what the window accepted.
  grip_->SetBounds(left - scroll.X, top - scroll.Y, width, height);
  const TPoint placed = GetGripRect();
  limits_.X = placed.X;
  limits_.Y = placed.Y;
}

void TSplitBar::Fire(TNotifyEvent TSplitBar::*event) {
  const TSplitBar* owner = nullptr;
  // The first handler found serves the whole set, this bar's own before those of the linked bars.
  // The sender passed on is still the bar that moved.
  for (const TSplitBar* bar : std::initializer_list<const TSplitBar*>{this, linkBottom_, linkRight_, linkCorner_}) {
    if (bar && bar->*event) {
      owner = bar;
      break;
    }
  }
  if (owner) CallHandler(this, owner->*event);
}

void TSplitBar::DoMove() { Fire(&TSplitBar::OnMove); }

void TSplitBar::DoRelease() { Fire(&TSplitBar::OnRelease); }

void TSplitBar::DefaultPaint(TCanvas& canvas, int width, int height) {
  canvas.Brush.Color = clBlack;
  FrameRect(canvas, Rect(0, 0, width, height));
  canvas.Brush.Color = clWhite;
  FrameRect(canvas, Rect(1, 1, width - 1, height - 1));
  canvas.Brush.Color = grip_->Color();
  // A thickness of 7 leaves 3 pixels for this fill; the minimum of 4 leaves none.
  canvas.FillRect(Rect(2, 2, width - 2, height - 2));
}

void TSplitBar::GripPaint(TCanvas& canvas, int width, int height) {
  try {
    if (!OnPaint) {
      DefaultPaint(canvas, width, height);
      return;
    }
    paintCanvas_ = &canvas;
    CallHandler(this, OnPaint);
    paintCanvas_ = nullptr;
  } catch (const std::exception&) {
    paintCanvas_ = nullptr;
  }
}

void TSplitBar::GripMouseDown(int x, int y) {
  grabX_ = x;
  grabY_ = y;
  dragging_ = true;
  // Pressing alone already fires OnMove, with Dragging true.
  Reposition();
}

void TSplitBar::GripMouseMove(int x, int y) {
  if (!dragging_) return;
  const TPoint grip = GetGripRect();
  // The mouse position is relative to the grip, which moves along with it. A grip at 50 grabbed at
  // 3 with the mouse now at 8 goes to 55.
  MoveTo(static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(grip.X) + x - grabX_, INT32_MIN, INT32_MAX)),
         static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(grip.Y) + y - grabY_, INT32_MIN, INT32_MAX)));
}

void TSplitBar::GripMouseUp() {
  if (!dragging_) return;
  // Cleared before the event, so the handler sees the drag as finished.
  dragging_ = false;
  DoRelease();
}
