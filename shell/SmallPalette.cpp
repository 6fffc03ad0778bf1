// The colour pair picker: building, layout, the colour dialog and the screen-colour drag.
#include "shell/SmallPalette.h"

#include <QToolButton>
#include <QWidget>
#include <exception>

#include "platform/Forms.h"
#include "platform/QtBridge.h"
#include "shell/ResizeRelay.h"
#include "shell/Swatch.h"
#include "support/Language.h"
#include "support/MessageBoxes.h"

namespace {
constexpr int kStartHeight = 25;

std::string SwatchHint(const char* caption) {
  return Translate(caption) + "\n* " + Translate("Click for color window") + "\n* " +
         Translate("Left click and drag to acquire screen color");
}
}  // namespace

// A failure while building ends here and leaves the control partly built, which is why the other
// methods test the form, the swatches and the dropper before using them.
TSmallPalette::TSmallPalette() {
  try {
    form_ = CreateEmbeddedForm(nullptr);
    if (!form_) return;
    form_->resize(form_->width(), kStartHeight);
    dropper_ = std::make_unique<TEyeDropper>();
    BuildControls();
    // The relay is owned by the form. It is installed after the first resize and after the
    // controls exist, so the first layout has to be called by hand.
    new TResizeRelay(form_, [this] { FormResize(); });
    FormResize();
    // The pair starts as black and black, so this counts as a change and paints both swatches,
    // which begin in clBtnFace.
    SetColors(clWhite, clBlack);
  } catch (const std::exception&) {
  }
}

TSmallPalette::~TSmallPalette() {
  // form_ is a QPointer and turns null by itself when a parent widget has already destroyed the
  // form, so the form is not deleted twice.
  QWidget* form = form_;
  FreeObject(form);
}

void TSmallPalette::BuildControls() {
  forePanel_ = MakeSwatch(0, "Foreground Color");
  swapButton_ = new QToolButton(form_);
  swapButton_->setText("R");
  swapButton_->setAutoRaise(true);
  QFont bold = swapButton_->font();
  bold.setBold(true);
  swapButton_->setFont(bold);
  swapButton_->setStyleSheet("color: #FF0000");
  swapButton_->setCursor(Qt::PointingHandCursor);
  swapButton_->setToolTip(ToQString(Translate("Swap Colors")));
  // The button is also the context object, so the connection ends with it. Exceptions are stopped
  // inside the handler because they must not pass through Qt's event dispatch.
  QObject::connect(swapButton_, &QToolButton::clicked, swapButton_, [this] {
    try {
      SwapClick();
    } catch (...) {
    }
  });
  backPanel_ = MakeSwatch(1, "Background Color");
}

TSwatch* TSmallPalette::MakeSwatch(int tag, const char* hint) {
  auto* swatch = new TSwatch(form_, tag);
  swatch->setCursor(Qt::DragMoveCursor);
  swatch->setToolTip(ToQString(SwatchHint(hint)));
  // The handlers capture this object. The swatches are children of the form, which the destructor
  // frees, so they do not outlive what they call.
  swatch->OnClick = [this](TSwatch* sender) { PanelClick(sender); };
  swatch->OnMouseDown = [this](TSwatch* sender, Qt::MouseButton button) { PanelMouseDown(sender, button); };
  swatch->OnMouseMove = [this](TSwatch* sender, int x, int y) { PanelMouseMove(sender, x, y); };
  swatch->OnMouseUp = [this](TSwatch* sender) { PanelMouseUp(sender); };
  swatch->show();
  return swatch;
}

void TSmallPalette::FormResize() {
  try {
    if (!form_ || !forePanel_ || !swapButton_ || !backPanel_) return;
    const int height = form_->height();
    // Everything follows from the height. At 25 the side is 21, the button is 14 wide at (23, 5),
    // the second swatch stands at (39, 4) and the form becomes 60 wide.
    const int side = height - 4;
    forePanel_->setGeometry(0, 0, side, side);
    const int button = 2 * side / 3;
    swapButton_->setGeometry(side + 2, (height - button) / 2, button, button);
    backPanel_->setGeometry(swapButton_->x() + button + 2, 4, side, side);
    // Changing the width can bring the relay back here, but the width depends on the height alone,
    // so the second pass asks for the same size and the chain ends.
    form_->resize(backPanel_->x() + side, height);
  } catch (const std::exception&) {
  }
}

void TSmallPalette::SetHeight(int value) {
  try {
    if (value < 0 || !form_) return;
    form_->resize(form_->width(), value);
    // Qt holds back the resize event of a hidden widget until it is shown, so the layout is done
    // here without waiting for the relay.
    FormResize();
  } catch (const std::exception&) {
  }
}

void TSmallPalette::SetColors(TColor fore, TColor back) {
  try {
    // The comparison is with the committed pair, not with the colours the swatches show at the
    // moment.
    const bool changed = fore != foreColor_ || back != backColor_;
    foreColor_ = fore;
    backColor_ = back;
    if (changed) PaintPanels(foreColor_, backColor_);
  } catch (const std::exception&) {
  }
}

void TSmallPalette::PaintPanels(TColor fore, TColor back) {
  if (forePanel_) forePanel_->SetColor(fore);
  if (backPanel_) backPanel_->SetColor(back);
}

void TSmallPalette::PanelClick(TSwatch* panel) {
  try {
    if (!panel) return;
    TColor colour = panel->Color();
    // Only the swatch changes here; the pair keeps its old colour until PanelMouseUp reads both
    // swatches. A cancelled dialog leaves the swatch as it was.
    if (PickColor(colour)) panel->SetColor(colour);
  } catch (const std::exception&) {
  }
}

// Both colours are passed by value, so the exchange needs no temporary.
void TSmallPalette::SwapClick() { SetColors(backColor_, foreColor_); }

void TSmallPalette::PanelMouseDown(TSwatch*, Qt::MouseButton button) {
  if (button == Qt::LeftButton) dragging_ = true;
}

void TSmallPalette::PanelMouseMove(TSwatch* panel, int x, int y) {
  if (!dragging_ || !panel) return;
  // Moves inside the swatch change nothing, so coming back in keeps the last colour picked. In a
  // swatch 21 wide, x = 21 is still inside and x = 22 is outside.
  if (!InsideControl(x, y, panel->width(), panel->height())) PickScreenColor(panel);
}

void TSmallPalette::PickScreenColor(TSwatch* panel) {
  try {
    if (!panel || !dropper_) return;
    // The tag decides which swatch follows the pointer; the other is painted with its committed
    // colour. The pair itself is not touched.
    if (panel->Tag() == 0) PaintPanels(dropper_->ColorUnderCursor(), backColor_);
    if (panel->Tag() == 1) PaintPanels(foreColor_, dropper_->ColorUnderCursor());
  } catch (const std::exception&) {
  }
}

void TSmallPalette::PanelMouseUp(TSwatch*) {
  dragging_ = false;
  // The release of any button ends the drag and commits. When neither colour changed, SetColors
  // finds the same pair and paints nothing.
  if (forePanel_ && backPanel_) SetColors(forePanel_->Color(), backPanel_->Color());
}
