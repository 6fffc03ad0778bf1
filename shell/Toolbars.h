// TToolbars: the self-drawn toolbar of up to 40 buttons on a borderless form of its own.
// Buttons show Text Picture glyphs or caption glyphs; layout and painting go into a 24-bit
// back buffer that the form copies. The button under the mouse is hot, tracked by a 100 ms
// poll of the pointer on the shared timer; a 500 ms tick asks the owner to update the
// buttons' states; every release of a press on the form is a click, and the owner reads
// the hot button then.
#pragma once

#include <QPointer>
#include <memory>
#include <string>

#include "formats/Palette.h"
#include "platform/Font.h"
#include "platform/Mouse.h"
#include "platform/Types.h"
#include "shell/ToolbarItem.h"

class QFrame;
class QWidget;
class TBitmap;

class TToolbars : public TObject {
 public:
  static constexpr int kButtonCount = 40;

  // Builds the form (100 x 1, no parent), both lines shown, no buttons, and registers the
  // hover poll and the update tick on the shared timer.
  TToolbars();
  // Removes both timer slots, clears the buttons, then hides and frees the form.
  ~TToolbars() override;
  TToolbars(const TToolbars&) = delete;
  TToolbars& operator=(const TToolbars&) = delete;

  // Fills the lowest free slot and lays the bar out; the slot's index, or -1 when all 40 are
  // in use. The glyph is the caption's text when there is one, else GlyphCode's picture.
  int AddButton(const std::string& caption, const std::string& hint, const std::string& glyphCode, int tag, int gap);
  // Empties the slots first..last that are in use (a negative bound means all 40).
  void ClearButtons(int first, int last);
  // The setters do nothing for an index outside 0..39 or an unchanged value; else they repaint.
  void SetButtonVisible(int index, bool value);
  void SetButtonEnabled(int index, bool value);
  // The button takes the font's properties (nullptr: the form's font) and rebuilds its
  // glyph; nothing for an index outside 0..39 or a free slot.
  void SetButtonFont(int index, const TFont* font);
  // The button's own font, to change and hand back to SetButtonFont; nullptr for an index
  // outside 0..39 or a free slot.
  TFont* GetButtonFont(int index);
  // For an index outside 0..39: tag 0 (a number that runs no command), an empty hint, false.
  int GetButtonTag(int index) const;
  std::string GetButtonHint(int index) const;
  bool GetButtonVisible(int index) const;
  bool IsButtonEnabled(int index) const;
  bool IsAssigned(int index) const;
  // The slot; a free default one for an index outside 0..39.
  const TToolbarsItem& Item(int index) const;
  static bool ValidIndex(int index);
  int FirstFreeSlot() const;

  bool Enabled() const { return enabled_; }
  // Each repaints when the value changes.
  void SetEnabled(bool value);
  void SetShowTopLine(bool value);
  void SetShowBottomLine(bool value);
  void SetSizeByVisibleOnly(bool value);

  // Suspend layout and painting while the count is above 0; EndUpdate does not repaint
  // (call Invalidate after it).
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updateCount_ != 0; }
  // Lays the bar out and paints it at once.
  void Invalidate();

  // The lowest visible button in use, enabled unless includeDisabled, whose cell holds the
  // point (form client coordinates); -1 when none.
  int ButtonAt(int x, int y, bool includeDisabled) const;
  bool PointInButton(int x, int y, int index) const;
  static bool PointInRect(int x, int y, int left, int top, int width, int height);

  // The borderless form of the bar: the owner parents, places and shows it.
  QWidget* Form() const;
  // The hot button (under the mouse, or pressed); -1 for none.
  int HotIndex() const { return hotIndex_; }
  // One more than the highest slot in use; 0 when none.
  int Count() const { return count_; }
  // The part of the bar right of the last visible button, as of the last layout.
  TRect FreeArea() const { return freeArea_; }
  int Margin() const { return margin_; }
  int TallestGlyph() const { return tallestGlyph_; }
  bool MouseHeld() const { return mouseHeld_; }
  const TBitmap& Buffer() const { return *buffer_; }
  // The form's font, which new buttons take.
  TFont& FormFont() { return formFont_; }

  // The toolbar is the sender of each.
  TNotifyEvent OnUpdate;  // every 500 ms
  TNotifyEvent OnResize;  // after the form was resized and laid out
  TNotifyEvent OnClick;   // when a press on the form ends

  // The form's events; positions in form client coordinates.
  void FormResize();
  void FormMouseDown(TMouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp(TMouseButton button);
  void FormMouseLeave();
  // Where the buffer stands on the form.
  int BufferTop() const;

 private:
  void ResetSlot(int index);
  void BuildGlyph(int index);
  void BuildCaptionGlyph(TToolbarsItem& item);
  bool Counted(const TToolbarsItem& item) const;
  int BarHeight() const;
  void Layout();
  void ApplyCursor();
  void PlaceLines(int height);
  void UpdateColors();
  void PaintButtons(int rowHeight);
  void SetHotIndex(int index);
  void SetHintFor(int index);
  void HoverTick();
  void UpdateTick();
  TColorTriple FormColor() const;

  int tallestGlyph_ = 0;
  TRect freeArea_;
  bool enabled_ = true;
  int updateCount_ = 0;
  int count_ = 0;
  int hoverSlot_ = -1;
  int updateSlot_ = -1;
  TColorTriple barColor_;
  TColorTriple lightColor_;
  TColorTriple shadowColor_;
  bool sizeByVisibleOnly_ = true;
  bool mouseHeld_ = false;
  // The button whose press is held; only its release ends the press.
  TMouseButton heldButton_ = TMouseButton::mbLeft;
  int margin_ = 3;
  std::unique_ptr<TBitmap> buffer_;
  bool showTopLine_ = false;
  bool showBottomLine_ = false;
  QPointer<QFrame> topLine_;
  QPointer<QFrame> bottomLine_;
  QPointer<QWidget> form_;
  TFont formFont_;
  TCursor formCursor_ = TCursor::crDefault;
  TToolbarsItems items_;
  int hotIndex_ = -1;
};
