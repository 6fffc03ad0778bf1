// TGlintscribe: construction, undo, the display buffer, text placement, the mouse, the busy
// state, the resize bars and the new document.
#include "engine/Glintscribe.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>

#include "engine/OperationFrame.h"
#include "engine/PixelPasses.h"
#include "platform/Canvas.h"
#include "platform/ErrorTexts.h"
#include "support/General.h"
#include "support/Language.h"

namespace {
// Keeps a picture and a separate display copy of it, and turns mouse, resize-bar and undo events
// into changes of one or both. A left press starts a placement, each move redraws the floating
// text on the display, and the release draws it into the picture; the text reaches the picture
// through StampText alone. Display repairs during a drag rely on overlay_ and overlayValid_, so
// code that changes the picture has to compose in full afterwards. Size changes go to the corner
// grip first, because the frame is computed from the grip as well as from the picture.
constexpr int kMaxNewSide = 65535;
constexpr int kBarLimitMin = 1;
constexpr int kBarLimitMax = 32766;
constexpr int kBarStart = 200;
constexpr int kFramePadding = 10;

// A value outside the int range becomes 0 rather than the nearest limit, so a rectangle whose
// right edge overflows turns out empty: left 2147483600 plus width 100 gives right 0.
int ToIntOrZero(int64_t value) { return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<int>(value); }

// Rectangles that do not meet give an inverted result, with Right below Left, so callers test it
// with IsEmpty before using it.
TRect Intersect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// Empty inputs are skipped because their coordinates would still count in min and max: a cleared
// rectangle at 0,0 would stretch the result to the top-left corner.
TRect Union(const TRect& a, const TRect& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

// Copies area (inside both bitmaps, which have one size) from source to dest.
void CopyArea(const TBitmap& source, TBitmap& dest, const TRect& area) {
  if (IsEmpty(area)) return;
  // Three bytes per pixel, so both bitmaps must be 24-bit. Columns 10 to 14 start at byte 30 and
  // take 12 bytes of each row.
  const size_t offset = 3 * static_cast<size_t>(area.Left);
  const size_t bytes = 3 * static_cast<size_t>(area.Width());
  for (int y = area.Top; y < area.Bottom; ++y)
    std::memcpy(dest.ScanLine(y) + offset, source.ScanLine(y) + offset, bytes);
}

std::string UntitledName() { return Translate("Untitled") + ".bmp"; }

// True when source drawn at (x, y) with key left out would set a pixel of target.
bool DrawsPixel(const TBitmap& target, int x, int y, const TBitmap& source, TColor key) {
  // Computed in 64 bits first; if an edge overflows, placed comes out empty and the test below
  // answers false.
  const TRect placed{x, y, ToIntOrZero(int64_t{x} + source.Width()), ToIntOrZero(int64_t{y} + source.Height())};
  const TRect area = Intersect(placed, Rect(0, 0, target.Width(), target.Height()));
  if (IsEmpty(placed) || IsEmpty(area)) return false;
  const uint8_t blue = GetBValue(key), green = GetGValue(key), red = GetRValue(key);
  for (int row = area.Top; row < area.Bottom; ++row) {
    // Skips the source pixels that lie left of the target: at x = -5 the area starts at column 0,
    // so reading starts at source pixel 5, byte 15.
    const uint8_t* p = source.ScanLine(row - y) + 3 * static_cast<size_t>(area.Left - x);
    for (int column = area.Left; column < area.Right; ++column, p += 3)
      if (p[0] != blue || p[1] != green || p[2] != red) return true;
  }
  return false;
}
}  // namespace

TGlintscribe::TGlintscribe(std::unique_ptr<TCanvasView> view)
    : Random(static_cast<std::mt19937::result_type>(std::chrono::steady_clock::now().time_since_epoch().count())),
      view_(view ? std::move(view) : std::make_unique<THeadlessCanvasView>()),
      picture_(std::make_unique<TBitmap>()),
      undoPicture_(std::make_unique<TBitmap>(1, 1)),
      display_(std::make_unique<TBitmap>()),
      textBrush_(std::make_unique<TTextBrush>()) {
  FileName = UntitledName();
  // The row copies and the pixel test in this file count three bytes per pixel, so the format is
  // fixed before anything is drawn.
  for (TBitmap* bitmap : {display_.get(), picture_.get(), undoPicture_.get()})
    bitmap->SetPixelFormat(TPixelFormat::pf24bit);
  textBrush_->SetAutoRender(true);
  const uint8_t kinds[3] = {TSplitBar::kBottom, TSplitBar::kRight, TSplitBar::kCorner};
  for (int i = 0; i < 3; ++i) {
    bars_[i] = std::make_unique<TSplitBar>(view_->CreateGrip());
    bars_[i]->SetKind(kinds[i]);
    bars_[i]->OnMove = [this](TObject* sender) { BarMove(sender); };
    bars_[i]->OnRelease = [this](TObject* sender) { BarRelease(sender); };
  }
  bars_[kBottomBar]->Link(nullptr, bars_[kBottomBar].get(), bars_[kRightBar].get(), bars_[kCornerGrip].get(),
                          kBarThickness);
  // The start value of 200 is temporary: NewPicture below reaches SyncBars, which puts the
  // picture's size into the corner grip.
  const TSplitBarLimits limits{kBarLimitMin, kBarStart, kBarLimitMax, kBarLimitMin, kBarStart, kBarLimitMax};
  for (auto& bar : bars_) bar->SetLimits(limits);
  view_->Attach(this);
  std::string errorText;
  // Negative sides select the default size. No query handler can be set yet, so the permission is
  // granted and the picture is made.
  NewPicture(-1, -1, errorText);
  Modified = false;
  SetReady(true);
  SetColor(RGB(128, 128, 128));
}

// The view is detached first, so that it no longer holds a canvas that is going away. The bars are
// unlinked and lose their handlers, which capture this, before they are destroyed. An exception
// leaving a destructor would end the program, hence the catch.
TGlintscribe::~TGlintscribe() {
  try {
    view_->Attach(nullptr);
    bars_[kBottomBar]->Unlink();
    for (auto& bar : bars_) bar->OnMove = bar->OnRelease = nullptr;
    for (auto& bar : bars_) bar.reset();
  } catch (...) {
  }
}

TColor TGlintscribe::GetColor() const { return view_->Color(); }

void TGlintscribe::SetColor(TColor value) {
  try {
    if (value != GetColor()) view_->SetColor(value);
  } catch (const std::exception&) {
  }
}

// The error text is set even when the copy succeeds, so callers must go by the result. A failed
// copy leaves undoAvailable_ as it was.
bool TGlintscribe::SaveUndo(std::string& errorText) {
  errorText = ErrorText::OutOfMemory;
  if (!CopyBitmap(*picture_, *undoPicture_)) return false;
  undoAvailable_ = true;
  return true;
}

bool TGlintscribe::Undo(std::string& errorText) {
  if (!undoAvailable_) return true;
  errorText = ErrorText::OutOfMemory;
  picture_->Swap(*undoPicture_);
  Modified = true;
  // Must precede Compose, whose FitFrame takes the larger of picture and grip. Going back from 800
  // to 450 pixels wide with a grip still at 800 would leave the frame at 820 instead of 470, with
  // bars 10 thick.
  SizeChanged();
  Compose();
  DoChange();
  return true;
}

void TGlintscribe::ClearUndo() {
  if (!undoAvailable_) return;
  // Cleared before the shrink, so the snapshot counts as gone even if SetSize fails; the shrink
  // just gives its memory back.
  undoAvailable_ = false;
  try {
    undoPicture_->SetSize(1, 1);
  } catch (const std::exception&) {
  }
}

void TGlintscribe::ReplacePicture(TBitmap& fresh) noexcept {
  undoPicture_->SetPixelFormat(picture_->PixelFormat());
  // After this step fresh holds the old picture, which the swap below moves into the undo slot. In
  // the opposite order the new pixels would end up as the snapshot. As the method is noexcept, an
  // exception in here would end the program.
  AdoptPixels(*picture_, fresh);
  undoPicture_->SwapPixels(fresh);
  undoAvailable_ = true;
}

bool TGlintscribe::CopyBitmap(const TBitmap& source, TBitmap& dest) {
  try {
    if (&source == &dest) return true;
    // Read before Assign and put back after it, so that the source's transparency settings do not
    // replace those of dest.
    const bool transparent = dest.Transparent();
    const TColor transparentColor = dest.TransparentColor();
    const TTransparentMode transparentMode = dest.TransparentMode();
    dest.Assign(source);
    dest.SetTransparent(transparent);
    dest.SetTransparentColor(transparentColor);
    dest.SetTransparentMode(transparentMode);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TGlintscribe::Compose() { return ComposeDisplay(false); }

// Draws in two steps: first the display is made equal to the picture, then the floating text goes
// on top while Dragging. With onlyChanges the first step repairs just the old text area, and the
// repaint covers old and new places together: text moved from columns 10 to 40 to columns 20 to 50
// repaints 10 to 50.
bool TGlintscribe::ComposeDisplay(bool onlyChanges) {
  try {
    const TRect whole = Rect(0, 0, picture_->Width(), picture_->Height());
    TRect changed = whole;
    const bool sameSize = display_->Width() == whole.Right && display_->Height() == whole.Bottom;
    // The short way needs a trustworthy overlay_ and equal sizes; CopyArea would otherwise leave
    // stale pixels or reach outside a bitmap.
    if (onlyChanges && overlayValid_ && sameSize) {
      CopyArea(*picture_, *display_, overlay_);
      changed = overlay_;
    } else {
      // The whole display is the picture again: one copy, into storage sized without a fill.
      overlayValid_ = false;
      display_->SetSizeUninitialised(whole.Right, whole.Bottom);
      CopyArea(*picture_, *display_, whole);
    }
    // At this point the display equals the picture, so an empty overlay is the true state, also if
    // the return for a tiny brush follows.
    overlay_ = TRect{};
    overlayValid_ = true;
    if (Dragging) {
      const TBitmap& brush = textBrush_->Bitmap();
      if (brush.Width() < 2 || brush.Height() < 2) return false;
      const int left = TextLeft(TextX);
      const int top = TextTop(TextY);
      display_->Canvas().DrawKeyed(left, top, brush, clBlack);
      const TRect placed{left, top, ToIntOrZero(int64_t{left} + brush.Width()),
                         ToIntOrZero(int64_t{top} + brush.Height())};
      overlay_ = IsEmpty(placed) ? TRect{} : Intersect(placed, whole);
      if (IsEmpty(overlay_)) overlay_ = TRect{};
      changed = Union(changed, overlay_);
      // Stamped after the display was drawn, which already shows these pixels. The area stays in
      // overlay_, so the next move copies it back from the picture with the stamp in it.
      if (FreeFlowing) StampText();
    }
    view_->SetSurfaceSize(display_->Width(), display_->Height());
    FitFrame();
    if (!IsEmpty(changed)) view_->Paint(changed);
    return true;
  } catch (const std::exception&) {
    // The failure may have come halfway through the drawing, so the next compose has to copy the
    // whole picture.
    overlayValid_ = false;
    return false;
  }
}

// The bars are windows on the frame, so the frame reaches past the corner grip wherever it is,
// also while a bar is dragged beyond the picture.
void TGlintscribe::FitFrame() {
  TPoint corner;
  GetBarSize(corner);
  // With bars 10 thick the reach is 20: a 450 wide picture whose grip is dragged to 500 gets a
  // frame 520 wide.
  const int64_t reach = int64_t{bars_[kBottomBar]->Thickness()} + kFramePadding;
  view_->SetFrameSize(ToIntOrZero(std::max(picture_->Width(), corner.X) + reach),
                      ToIntOrZero(std::max(picture_->Height(), corner.Y) + reach));
}

// Centres the bitmap on x with the margin taken off its width first: width 101, margin 5 and x =
// 200 give 200 - 96 / 2 = 152.
int TGlintscribe::TextLeft(int x) const {
  return ToIntOrZero(int64_t{x} - (int64_t{textBrush_->Bitmap().Width()} - textBrush_->Margin()) / 2);
}

int TGlintscribe::TextTop(int y) const { return ToIntOrZero(int64_t{y} - textBrush_->Bitmap().Height() / 2); }

// A stamp that sets no pixel (an empty text, or a place beside the picture) leaves picture,
// undo copy and modified mark alone; the first one of a placement that does takes the undo copy.
void TGlintscribe::StampText() {
  try {
    const int left = TextLeft(TextX);
    const int top = TextTop(TextY);
    const TBitmap& brush = textBrush_->Bitmap();
    if (!DrawsPixel(*picture_, left, top, brush, clBlack)) return;
    // One snapshot serves the whole placement, so a free-flowing drag with many stamps is undone
    // in one step. It has to be taken before DrawKeyed changes the picture.
    if (!placementUndoTaken_) {
      std::string errorText;
      SaveUndo(errorText);
      placementUndoTaken_ = true;
    }
    picture_->Canvas().DrawKeyed(left, top, brush, clBlack);
    Modified = true;
  } catch (const std::exception&) {
  }
}

void TGlintscribe::SetCursorPos(TPoint p) {
  // A press sets the position and then runs the move code with the same point; this test keeps
  // that from raising the event twice.
  if (p == cursorPos_) return;
  cursorPos_ = p;
  CallHandler(this, OnPositionChange);
}

// The flag blocks new presses only. Moves and releases do not test it, so a placement already
// under way can still be finished.
void TGlintscribe::SetReady(bool value) {
  ready_ = value;
  try {
    view_->SetSurfaceCursor(value ? TCursor::crCross : TCursor::crHourGlass);
  } catch (const std::exception&) {
  }
}

bool TGlintscribe::IsResizing() const {
  return std::any_of(bars_.begin(), bars_.end(), [](const auto& bar) { return bar->Dragging(); });
}

void TGlintscribe::GetBarSize(TPoint& size) const {
  const TSplitBarLimits& corner = bars_[kCornerGrip]->Limits();
  size = TPoint{corner.X, corner.Y};
}

void TGlintscribe::SyncBars() {
  // The limits are read, changed and written back, so that the grip keeps its minimum and maximum.
  TSplitBarLimits limits = bars_[kCornerGrip]->Limits();
  limits.X = picture_->Width();
  limits.Y = picture_->Height();
  bars_[kCornerGrip]->SetLimits(limits);
}

void TGlintscribe::SizeChanged() {
  SyncBars();
  CallHandler(this, OnSizeChange);
}

bool TGlintscribe::SetPictureSize(int width, int height, TErrorText& error) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == picture_->Width() && height == picture_->Height()) return true;
  // No undo copy is taken here; BarRelease makes one before it calls.
  const TOperationSteps steps{.TakeUndo = false,
                              .Mark = TModifiedMark::mmAfterWork,
                              .WorkText = ErrorText::OutOfMemory,
                              .TailAfterException = TTail::tCompose};
  return RunPictureOperation(*this, steps, error, [this, width, height](TErrorText& made) {
    MakingSize(made, width, height, [&] { picture_->SetSize(width, height); });
    return true;
  });
}

void TGlintscribe::DoChange() { CallHandler(this, OnChange); }

void TGlintscribe::DoDrawStart(TMouseButton button) {
  try {
    if (OnDrawStart) OnDrawStart(this, button);
  } catch (...) {  // the owner's handler
  }
}

void TGlintscribe::DoDrawEnd() { CallHandler(this, OnDrawEnd); }

bool TGlintscribe::AskPermission(const TQueryEvent& event) {
  // Without a handler the answer is yes. If a handler throws, whatever it had set by then counts.
  bool allowed = true;
  try {
    if (event) event(this, allowed);
  } catch (...) {  // the owner's handler
  }
  return allowed;
}

void TGlintscribe::SurfacePaint() {
  try {
    view_->Paint(Rect(0, 0, display_->Width(), display_->Height()));
  } catch (const std::exception&) {
  }
}

void TGlintscribe::SurfaceMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!ready_) return;
  // Remembered before the flag is cleared, as only a cancelled placement has floating text to
  // remove. A cancelled placement is not stamped on release, because SurfaceMouseUp tests
  // Dragging.
  const bool cancelsPlacement = Dragging;
  Dragging = false;
  if (button != TMouseButton::mbLeft) {
    // The floating text goes from the screen too, so that it never looks stamped when it is not.
    if (cancelsPlacement) ComposeDisplay(true);
    return;
  }
  // Runs while Dragging is still false, so a Compose called by the handler draws no floating text.
  DoDrawStart(TMouseButton::mbLeft);
  Dragging = true;
  OffsetX = 0;
  OffsetY = 0;
  // Forces a full copy in the first compose of the placement, which picks up changes made to the
  // picture since the last one.
  overlayValid_ = false;
  SetCursorPos(TPoint{x, y});
  // Must be reset before the move below, which may already stamp in free-flowing mode.
  placementUndoTaken_ = false;
  SurfaceMouseMove(shift, x, y);
}

void TGlintscribe::SurfaceMouseMove(TShiftState, int x, int y) {
  SetCursorPos(TPoint{x, y});
  bool composed = true;
  if (Dragging) {
    // The grab offset is taken off the mouse position: mouse 120 with offset 20 puts the text at
    // 100.
    TextX = ToIntOrZero(int64_t{x} - OffsetX);
    TextY = ToIntOrZero(int64_t{y} - OffsetY);
    composed = ComposeDisplay(true);
  }
  ReportPosition(composed);
}

void TGlintscribe::ReportPosition(bool composed) {
  try {
    if (textBrush_->Busy() || !textBrush_->OnStatus) return;
    if (!composed)
      textBrush_->OnStatus(Translate(ErrorText::OutOfMemory), kStatusOutOfMemory);
    else
      textBrush_->OnStatus(IntToText(cursorPos_.X) + "," + IntToText(cursorPos_.Y), kStatusMessage);
  } catch (...) {  // the owner's handler
  }
}

void TGlintscribe::SurfaceMouseUp(TMouseButton, TShiftState, int x, int y) {
  if (!Dragging) return;
  Dragging = false;
  // Stamps at TextX and TextY from the last move, not at the release point. The display already
  // shows the text there, so no compose is needed.
  StampText();
  DoDrawEnd();
  SetCursorPos(TPoint{x, y});
}

void TGlintscribe::BarMove(TObject*) {
  try {
    // Only the frame follows the bars during the drag; the picture is resized on release.
    FitFrame();
  } catch (const std::exception&) {
  }
  CallHandler(this, OnBarsMoving);
}

// Applies the size the bars were dragged to. Each stage has its own try block, so an exception in
// the resize still lets OnBarsReleased run and the busy state end.
void TGlintscribe::BarRelease(TObject* sender) {
  try {
    if (Controller) Controller->SetBusy(true);
  } catch (const std::exception&) {
  }
  try {
    if (dynamic_cast<TSplitBar*>(sender)) {
      TPoint size;
      GetBarSize(size);
      if (size.X != picture_->Width() || size.Y != picture_->Height()) {
        TErrorText error;
        // The resize is not tried without an undo copy. If either step fails, SyncBars moves the
        // grip back to the picture's actual size.
        if (!SaveUndo(error.Text) || !SetPictureSize(size.X, size.Y, error)) {
          SyncBars();
          if (Controller) Controller->ReportFailure(error);
        }
        Compose();
      }
    }
    FitFrame();
  } catch (const std::exception&) {
  }
  CallHandler(this, OnBarsReleased);
  try {
    if (Controller) Controller->SetBusy(false);
  } catch (const std::exception&) {
  }
}

bool TGlintscribe::CloseDocument() {
  bool kept = Modified;
  if (AskPermission(OnQueryNew)) {
    Modified = false;
    FileName = UntitledName();
    HasFileName = false;
    kept = false;
  }
  return kept;
}

bool TGlintscribe::NewPicture(int width, int height, TErrorText& error) {
  error = ErrorText::OutOfMemory;
  // A kept document counts as success with the picture untouched, although the error text is
  // already filled in.
  if (CloseDocument()) return true;
  // One negative side replaces both: -1 x 600 gives 450 x 350. Otherwise each side is limited on
  // its own: 0 x 70000 gives 1 x 65535.
  if (width < 0 || height < 0) {
    width = kDefaultWidth;
    height = kDefaultHeight;
  }
  width = std::clamp(width, 1, kMaxNewSide);
  height = std::clamp(height, 1, kMaxNewSide);
  bool result = false;
  try {
    // Dropped before the new picture is allocated, which frees the memory and keeps Undo from
    // bringing back the previous document.
    ClearUndo();
    MakingSize(error, width, height, [&] { picture_->SetSize(width, height); });
    result = FillPicture(*picture_, BackgroundColor);
    SizeChanged();
  } catch (const std::exception&) {
    result = false;
  }
  // Also done after a failure, so that the screen and the listeners match whatever picture is
  // left.
  Compose();
  DoChange();
  return result;
}

bool TGlintscribe::NewPicture(int width, int height, std::string& errorText) {
  return WithTextOnly(errorText, [&](TErrorText& error) { return NewPicture(width, height, error); });
}

bool TGlintscribe::FillPicture(TBitmap& bitmap, TColor color) {
  try {
    bitmap.Canvas().Brush.Color = color;
    bitmap.Canvas().FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void PictureBytesText(int width, int height, std::string& text) {
  int32_t bytes = 0;
  // Both products are checked: 450 x 3 x 350 gives 472500, while 30000 x 3 x 30000 exceeds
  // 2147483647 and returns early. Any padding at the row ends is not counted.
  if (__builtin_mul_overflow(width, 3, &bytes) || __builtin_mul_overflow(bytes, height, &bytes)) return;
  text = General()->FormatThousands(bytes) + " " + Translate("bytes");
}
