// TSmallPalette: the colour pair picker. Two overlapping swatches (foreground and background)
// with a swap button between them. Clicking a swatch opens the colour dialog; pressing the
// left button on a swatch and dragging out of it shows the screen colour under the pointer
// in that swatch until the release, which commits what both swatches show as the pair.
// The control builds a borderless form of its own; the owner parents, places and shows it.
#pragma once

#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <memory>

#include "platform/Types.h"
#include "shell/EyeDropper.h"
#include "shell/Swatch.h"

class TSmallPalette : public TObject {
 public:
  // White foreground, black background, 25 pixels high.
  TSmallPalette();
  ~TSmallPalette() override;
  TSmallPalette(const TSmallPalette&) = delete;
  TSmallPalette& operator=(const TSmallPalette&) = delete;

  // The control's form, for the owner to parent, place and show.
  QWidget* Form() const { return form_; }
  // Sets the form's height and lays the control out again; nothing for a negative value.
  void SetHeight(int value);

  // The committed pair.
  TColor Foreground() const { return foreColor_; }
  TColor Background() const { return backColor_; }
  // Stores each colour that differs from the pair; repaints the swatches when either did.
  void SetColors(TColor fore, TColor back);
  // Shows the two colours in the swatches, without changing the pair.
  void PaintPanels(TColor fore, TColor back);

  // Handlers of the swatches (told apart by their tag: 0 foreground, 1 background) and of
  // the swap button. A click opens the colour dialog on the swatch's colour; the release
  // that follows commits it.
  void PanelClick(TSwatch* panel);
  void PanelMouseDown(TSwatch* panel, Qt::MouseButton button);
  // (x, y) in the swatch's own coordinates; outside it while dragging: the screen colour.
  void PanelMouseMove(TSwatch* panel, int x, int y);
  void PanelMouseUp(TSwatch* panel);
  void SwapClick();
  void PickScreenColor(TSwatch* panel);
  // Lays the swatches and the button out for the form's height and sets its width.
  void FormResize();

  bool Dragging() const { return dragging_; }
  TSwatch* ForePanel() const { return forePanel_; }
  TSwatch* BackPanel() const { return backPanel_; }
  QToolButton* SwapButton() const { return swapButton_; }

 private:
  void BuildControls();
  TSwatch* MakeSwatch(int tag, const char* hint);

  TColor foreColor_ = clBlack;
  TColor backColor_ = clBlack;
  bool dragging_ = false;
  std::unique_ptr<TEyeDropper> dropper_;
  QPointer<QWidget> form_;
  QPointer<QToolButton> swapButton_;
  QPointer<TSwatch> forePanel_;
  QPointer<TSwatch> backPanel_;
};
