// The toolbar's buttons, layout, hot tracking, hints, ticks and clicks.
#include "shell/Toolbars.h"

#include <QColor>
#include <QFrame>
#include <QPalette>
#include <QToolTip>
#include <exception>

#include "formats/TextPicture.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Forms.h"
#include "platform/QtBridge.h"
#include "platform/Screen.h"
#include "shell/MultiTimer.h"
#include "shell/ToolbarForm.h"
#include "shell/ToolbarPainting.h"
#include "support/General.h"
#include "support/MessageBoxes.h"

namespace {
constexpr int kHoverInterval = 100;
constexpr int kUpdateInterval = 500;
constexpr int kLineHeight = 2;
constexpr int kCaptionPadding = 5;
constexpr int kShadowDelta = -55;
constexpr int kLightDelta = 40;

const TToolbarsItem& DefaultItem() {
  static const TToolbarsItem item;
  return item;
}

QFrame* CreateLine(QWidget* form) {
  auto* line = new QFrame(form);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setFixedHeight(kLineHeight);
  line->hide();
  return line;
}
}  // namespace

TToolbars::TToolbars() : buffer_(CreateBitmap24()) {
  if (!buffer_) throw EOutOfMemory();
  form_ = new TToolbarForm(*this);
  barColor_ = FormColor();
  // The form and both lines must exist before the first setter runs, because each setter lays the
  // bar out through Invalidate. Both flags start as false, so passing true counts as a change.
  topLine_ = CreateLine(form_);
  bottomLine_ = CreateLine(form_);
  SetShowTopLine(true);
  SetShowBottomLine(true);
  ClearButtons(-1, -1);
  // Without a shared timer both slots stay -1, and neither the hover poll nor the update tick
  // runs. The callbacks hold this, so the destructor has to remove them.
  if (TMultiTimer* timer = MultiTimer()) {
    hoverSlot_ = timer->AddTimer(
        kHoverInterval, [this](TObject*) { HoverTick(); }, true);
    updateSlot_ = timer->AddTimer(
        kUpdateInterval, [this](TObject*) { UpdateTick(); }, true);
  }
  enabled_ = form_->isEnabled();
  Invalidate();
}

TToolbars::~TToolbars() {
  try {
    // The timer slots go first so that no tick reaches a half-cleared bar. BeginUpdate then makes
    // the Invalidate inside ClearButtons return at once, and the catch keeps exceptions from
    // leaving the destructor.
    if (TMultiTimer* timer = MultiTimer()) {
      timer->RemoveTimer(hoverSlot_);
      timer->RemoveTimer(updateSlot_);
    }
    BeginUpdate();
    ClearButtons(-1, -1);
    QWidget* form = form_.data();
    FreeObject(form);
  } catch (...) {
  }
}

int TToolbars::AddButton(const std::string& caption, const std::string& hint, const std::string& glyphCode, int tag,
                         int gap) {
  try {
    const int slot = FirstFreeSlot();
    if (slot < 0) return -1;
    TToolbarsItem& item = items_[slot];
    item.Cursor = TCursor::crHandPoint;
    item.Glyph = CreateBitmap24();
    item.Tag = tag;
    item.GlyphCode = glyphCode;
    item.Caption = caption;
    item.Gap = gap;
    item.Hint = hint;
    item.Visible = true;
    item.Enabled = true;
    item.Font = std::make_unique<TFont>();
    item.Font->Assign(formFont_);
    // BuildGlyph skips a slot that is not in use, so the mark has to come before the call. The
    // font is set earlier because a caption is measured with it.
    item.InUse = true;
    BuildGlyph(slot);
    // A slot below the count (after a partial clear) must not shrink it.
    count_ = MaxOf(count_, slot + 1);
    Invalidate();
    return slot;
  } catch (const std::exception&) {
    return -1;
  }
}

void TToolbars::ClearButtons(int first, int last) {
  try {
    if (first < 0 || last < 0) {
      first = 0;
      last = kButtonCount - 1;
    }
    bool cleared = false;
    // The bounds are clamped, so 38 to 60 clears slots 38 and 39, and a first above last clears
    // nothing.
    for (int i = MaxOf(first, 0); i <= MinOf(last, kButtonCount - 1); ++i) {
      if (!items_[i].InUse) continue;
      ResetSlot(i);
      cleared = true;
    }
    if (cleared) Invalidate();
    count_ = 0;
    // Searches down from the top slot and stops at the first one in use, as the count is then
    // above 0. With slots 0, 1 and 5 in use, clearing 5 brings the count from 6 to 2.
    for (int i = kButtonCount - 1; i >= 0 && count_ == 0; --i)
      if (items_[i].InUse) count_ = i + 1;
  } catch (const std::exception&) {
  }
}

// Frees the slot's glyph and font.
void TToolbars::ResetSlot(int index) { items_[index] = TToolbarsItem{}; }

void TToolbars::SetButtonVisible(int index, bool value) {
  if (!ValidIndex(index) || items_[index].Visible == value) return;
  items_[index].Visible = value;
  Invalidate();
}

void TToolbars::SetButtonEnabled(int index, bool value) {
  if (!ValidIndex(index) || items_[index].Enabled == value) return;
  items_[index].Enabled = value;
  Invalidate();
}

void TToolbars::SetButtonFont(int index, const TFont* font) {
  try {
    if (!IsAssigned(index) || !items_[index].Font) return;
    // There is no test for an unchanged font: the caller may already have altered the button's own
    // font through GetButtonFont, so the glyph is rebuilt each time.
    items_[index].Font->Assign(font ? *font : formFont_);
    BuildGlyph(index);
    Invalidate();
  } catch (const std::exception&) {
  }
}

TFont* TToolbars::GetButtonFont(int index) { return IsAssigned(index) ? items_[index].Font.get() : nullptr; }

int TToolbars::GetButtonTag(int index) const { return Item(index).Tag; }

std::string TToolbars::GetButtonHint(int index) const { return Item(index).Hint; }

bool TToolbars::GetButtonVisible(int index) const { return ValidIndex(index) && items_[index].Visible; }

bool TToolbars::IsButtonEnabled(int index) const { return ValidIndex(index) && items_[index].Enabled; }

bool TToolbars::IsAssigned(int index) const { return ValidIndex(index) && items_[index].InUse; }

const TToolbarsItem& TToolbars::Item(int index) const { return ValidIndex(index) ? items_[index] : DefaultItem(); }

bool TToolbars::ValidIndex(int index) { return index >= 0 && index < kButtonCount; }

int TToolbars::FirstFreeSlot() const {
  for (int i = 0; i < kButtonCount; ++i)
    if (!items_[i].InUse) return i;
  return -1;
}

// A glyph string that gives no bitmap leaves the cell as it was.
void TToolbars::BuildGlyph(int index) {
  TToolbarsItem& item = items_[index];
  if (!item.InUse || !item.Glyph) return;
  item.Glyph->SetPixelFormat(TPixelFormat::pf24bit);
  if (item.Caption.empty()) {
    const std::unique_ptr<TBitmap> picture = TextPictureToBitmap(item.GlyphCode);
    if (!picture) return;
    item.Glyph->Assign(*picture);
    item.Glyph->SetPixelFormat(TPixelFormat::pf24bit);
  } else {
    BuildCaptionGlyph(item);
  }
  item.Width = item.Glyph->Width() + 2 * margin_;
  item.Height = item.Glyph->Height() + 2 * margin_;
}

// The caption on white, or on black for a white font; that background is the key colour.
void TToolbars::BuildCaptionGlyph(TToolbarsItem& item) {
  TCanvas& canvas = item.Glyph->Canvas();
  // The font goes in before the text is measured, since width and height depend on it. A caption
  // 40 pixels wide gives a bitmap of 50 and, with a margin of 3, a cell of 56.
  if (item.Font) canvas.Font().Assign(*item.Font);
  const int width = canvas.TextWidth(item.Caption) + 2 * kCaptionPadding;
  const int height = canvas.TextHeight(item.Caption);
  canvas.Brush = TBrush{canvas.Font().Color() == clWhite ? clBlack : clWhite, TBrushStyle::bsSolid};
  // The new size leaves the pixels undefined, so the fill has to cover the whole bitmap before the
  // text is drawn. The clear brush then keeps TextOut from painting a background of its own.
  item.Glyph->SetSizeUninitialised(width, height);
  canvas.FillRect(Rect(0, 0, width, height));
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.TextOut(kCaptionPadding, 0, item.Caption);
  canvas.Brush.Style = TBrushStyle::bsSolid;
}

void TToolbars::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (form_) form_->setEnabled(value);
  Invalidate();
}

void TToolbars::SetShowTopLine(bool value) {
  if (showTopLine_ == value) return;
  showTopLine_ = value;
  Invalidate();
}

void TToolbars::SetShowBottomLine(bool value) {
  if (showBottomLine_ == value) return;
  showBottomLine_ = value;
  Invalidate();
}

void TToolbars::SetSizeByVisibleOnly(bool value) {
  if (sizeByVisibleOnly_ == value) return;
  sizeByVisibleOnly_ = value;
  Invalidate();
}

// Calls nest and have to be paired, since Updating is true for any count other than 0.
void TToolbars::BeginUpdate() { ++updateCount_; }

void TToolbars::EndUpdate() { --updateCount_; }

void TToolbars::Invalidate() {
  if (Updating() || !form_) return;
  try {
    Layout();
  } catch (const std::exception&) {
  }
}

bool TToolbars::Counted(const TToolbarsItem& item) const { return item.InUse && (item.Visible || !sizeByVisibleOnly_); }

int TToolbars::BarHeight() const {
  int height = 0;
  for (const TToolbarsItem& item : items_)
    if (Counted(item)) height = MaxOf(height, item.Height);
  if (showTopLine_) height += kLineHeight;
  if (showBottomLine_) height += kLineHeight;
  return height;
}

// Setting the form's height raises its resize event, which lays the bar out once more inside
// this run and fires OnResize before this run ends.
void TToolbars::Layout() {
  ApplyCursor();
  if (hotIndex_ >= 0) SetHintFor(hotIndex_);
  const int height = BarHeight();
  // setFixedHeight sets both the minimum and the maximum, so both are compared. Once they match, a
  // run leaves the height alone, and the runs nested in the resize event come to an end.
  if (form_->minimumHeight() != height || form_->maximumHeight() != height) form_->setFixedHeight(height);
  PlaceLines(form_->height());
  const int rowHeight = height - (showTopLine_ ? kLineHeight : 0) - (showBottomLine_ ? kLineHeight : 0);
  // The buffer is at least 1 by 1, also for a bar with no buttons, whose row height is 0. Its
  // pixels are undefined after sizing, so the fill in the current bar colour comes before the
  // buttons.
  buffer_->SetSizeUninitialised(MaxOf(form_->width(), 1), MaxOf(rowHeight, 1));
  UpdateColors();
  FillBuffer(*buffer_, barColor_);
  PaintButtons(rowHeight);
  form_->update();
}

void TToolbars::ApplyCursor() {
  const TCursor cursor = hotIndex_ >= 0 && items_[hotIndex_].Enabled ? items_[hotIndex_].Cursor : TCursor::crDefault;
  if (cursor == formCursor_) return;
  formCursor_ = cursor;
  form_->setCursor(ToQtCursor(cursor));
}

void TToolbars::PlaceLines(int height) {
  // isVisibleTo answers as if the form were shown, so a line's state can be compared while the
  // form is still hidden.
  if (topLine_->isVisibleTo(form_) != showTopLine_) topLine_->setVisible(showTopLine_);
  if (bottomLine_->isVisibleTo(form_) != showBottomLine_) bottomLine_->setVisible(showBottomLine_);
  topLine_->setGeometry(0, 0, form_->width(), kLineHeight);
  bottomLine_->setGeometry(0, height - kLineHeight, form_->width(), kLineHeight);
}

void TToolbars::UpdateColors() {
  barColor_ = FormColor();
  // Each shade starts from a copy because Lighten changes its argument. barColor_ stays plain, as
  // HoverTick compares it with the form's colour to notice a theme change.
  shadowColor_ = barColor_;
  Lighten(shadowColor_, kShadowDelta);
  lightColor_ = barColor_;
  Lighten(lightColor_, kLightDelta);
}

void TToolbars::PaintButtons(int rowHeight) {
  tallestGlyph_ = 0;
  for (const TToolbarsItem& item : items_)
    if (Counted(item) && item.Glyph) tallestGlyph_ = MaxOf(tallestGlyph_, item.Glyph->Height());
  const TToolbarLook look{barColor_,     lightColor_, shadowColor_, margin_,
                          tallestGlyph_, enabled_,    mouseHeld_,   hotIndex_};
  int separatorState = 0;
  int x = margin_;
  for (int i = 0; i < kButtonCount; ++i) {
    TToolbarsItem& item = items_[i];
    if (!item.InUse || !item.Visible) continue;
    // x is where the glyph starts, Left where its cell starts. With a margin of 3, a width of 22
    // and a gap of 4, the first cell covers 0 to 21, x moves from 3 to 29 and the next cell starts
    // at 26, so the gap belongs to no button.
    item.Left = x - margin_;
    item.Top = margin_;
    item.Height = rowHeight;
    PaintButton(*buffer_, x, margin_, i, item, look, separatorState);
    x += item.Width + item.Gap;
  }
  freeArea_ = Rect(x, margin_, form_->width(), form_->height() - margin_);
}

int TToolbars::BufferTop() const { return topLine_ && topLine_->isVisibleTo(form_) ? kLineHeight : 0; }

QWidget* TToolbars::Form() const { return form_; }

int TToolbars::ButtonAt(int x, int y, bool includeDisabled) const {
  for (int i = 0; i < kButtonCount; ++i) {
    const TToolbarsItem& item = items_[i];
    // Visible is tested because a hidden button keeps the Left and Top of its last layout.
    if (item.InUse && item.Visible && (item.Enabled || includeDisabled) && PointInButton(x, y, i)) return i;
  }
  return -1;
}

bool TToolbars::PointInButton(int x, int y, int index) const {
  const TToolbarsItem& item = Item(index);
  return PointInRect(x, y, item.Left, item.Top, item.Width, item.Height);
}

bool TToolbars::PointInRect(int x, int y, int left, int top, int width, int height) {
  // Left 0 and width 22 hold 0 to 21, and a width of 0 holds nothing. The 64-bit sums cannot
  // overflow for large values.
  return x >= left && y >= top && int64_t{x} <= int64_t{left} + width - 1 && int64_t{y} <= int64_t{top} + height - 1;
}

void TToolbars::SetHotIndex(int index) {
  hotIndex_ = index;
  Invalidate();
}

// The hint follows the button under the mouse, also over disabled buttons.
void TToolbars::SetHintFor(int index) {
  const QString hint = ToQString(index >= 0 ? Item(index).Hint : std::string());
  if (form_->toolTip() == hint) return;
  QToolTip::hideText();
  form_->setToolTip(hint);
}

void TToolbars::FormResize() {
  Invalidate();
  if (OnResize) OnResize(this);
}

void TToolbars::FormMouseDown(TMouseButton button, int x, int y) {
  if (mouseHeld_) return;
  mouseHeld_ = true;
  heldButton_ = button;
  // A press on a disabled button or on free space gives -1, and its release still fires OnClick
  // with HotIndex at -1. The repaint runs even for an unchanged index, because the held state is
  // part of the look.
  hotIndex_ = ButtonAt(x, y, false);
  Invalidate();
}

void TToolbars::FormMouseMove(int x, int y) {
  // The hot button is frozen while the press lasts: dragging off it changes nothing, and the click
  // goes to the button that was pressed.
  if (mouseHeld_) return;
  const int hot = ButtonAt(x, y, false);
  if (hot != hotIndex_) SetHotIndex(hot);
  // Comes after SetHotIndex, whose layout sets a hint only for a hot button; this call also covers
  // disabled buttons and clears the hint over free space.
  SetHintFor(ButtonAt(x, y, true));
}

// Only the release of the button that began the press ends it, so a press clicks once.
void TToolbars::FormMouseUp(TMouseButton button) {
  if (!mouseHeld_ || button != heldButton_) return;
  // Cleared before the handler runs, so the button is drawn released and the hover poll works
  // again even if the handler runs its own event loop. hotIndex_ still holds the pressed button
  // when OnClick is called.
  mouseHeld_ = false;
  Invalidate();
  if (OnClick) OnClick(this);
}

// Where the desktop tells no pointer position the hover poll cannot see the pointer leave.
void TToolbars::FormMouseLeave() {
  TPoint position;
  // With a known pointer position HoverTick finds the leave by itself, and a held press keeps its
  // hot button until the release.
  if (mouseHeld_ || Screen().CursorPos(position)) return;
  if (hotIndex_ != -1) SetHotIndex(-1);
}

void TToolbars::HoverTick() {
  if (!form_) return;
  TPoint position;
  if (!mouseHeld_ && Screen().CursorPos(position)) {
    const QPoint local = form_->mapFromGlobal(QPoint(position.X, position.Y));
    const int hot = ButtonAt(local.x(), local.y(), false);
    if (hot != hotIndex_) SetHotIndex(hot);
  }
  if (DifferentColor(FormColor(), barColor_)) Invalidate();
}

void TToolbars::UpdateTick() {
  if (OnUpdate) OnUpdate(this);
}

// The form's colour is its palette's window colour, which follows the desktop's theme.
TColorTriple TToolbars::FormColor() const {
  TColorTriple t;
  if (!form_) return t;
  const QColor colour = form_->palette().color(QPalette::Window);
  ColorToRGB3(RGB(colour.red(), colour.green(), colour.blue()), t);
  return t;
}
