// Building and placing the TextBrush dialog's controls. A control's bottom is its top plus
// its height, its right its left plus its width.
#include "shell/BrushDialogLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/FontNames.h"
#include "platform/QtBridge.h"
#include "shell/BrushPreview.h"
#include "shell/ScrollingList.h"
#include "shell/SmallPalette.h"
#include "support/Language.h"

namespace {
constexpr int kMargin = 5;
// Split at the commas by BuildFontRow, so a blank added here would become part of an item.
constexpr char kSizeItems[] =
    "5,6,7,8,9,10,11,12,14,16,18,20,22,24,26,28,30,32,34,36,38,40,42,44,46,48,50,56,60,64,68,72,80,92,98,"
    "102,148,170,200,250,300,400,500,600,700";
// Indexed by TStyleBox value, not by place on the screen; BuildStyleBoxes has its own display
// order.
constexpr const char* kStyleCaptions[kStyleBoxCount] = {"Bold",   "Italic", "Underline", "Horizontal",
                                                        "Mirror", "Flip",   "Strikeout", "Invert"};

// Unlike QRect::bottom(), which is one less: a control at 10 with height 20 gives 30, the first
// free row below it.
int Bottom(const QWidget* control) { return control->y() + control->height(); }
int Right(const QWidget* control) { return control->x() + control->width(); }

QLabel* MakeLabel(QWidget& window, const char* caption, int left, int top) {
  auto* label = new QLabel(ToQString(Translate(caption)), &window);
  // Sized here because callers place the next controls from the label's height.
  label->adjustSize();
  label->move(left, top);
  return label;
}

// A drop-down box; an editable one takes exactly what is typed (no completion, no new items).
QComboBox* MakeBox(QWidget& window, bool editable, const QStringList& items, int rows, const char* hint) {
  auto* box = new QComboBox(&window);
  box->setEditable(editable);
  if (editable) {
    box->setInsertPolicy(QComboBox::NoInsert);
    // Only an editable box has a line edit to carry a completer, so this stays inside the
    // condition.
    box->setCompleter(nullptr);
  }
  box->addItems(items);
  box->setMaxVisibleItems(rows);
  OpenAsScrollingList(*box);
  box->setToolTip(ToQString(Translate(hint)));
  // Gives the box its natural height, which Place later keeps while replacing the width.
  box->resize(box->sizeHint());
  return box;
}

void Place(QWidget* control, int left, int top, int width) {
  control->setGeometry(left, top, width, control->height());
}

QStringList FontItems() {
  QStringList items;
  for (const std::string& name : ScreenFontNames()) items << ToQString(name);
  return items;
}

QStringList DepthItems() {
  QStringList items{"none"};
  // The item index equals the depth: "none" is at 0 and "255" at 255.
  for (int depth = 1; depth <= 255; ++depth) items << QString::number(depth);
  return items;
}

void BuildFontRow(QWidget& window, TBrushDialogControls& c) {
  c.SampleLabel = MakeLabel(window, "Sample", kMargin, 10);
  c.PreviewAt = QPoint(c.SampleLabel->x(), Bottom(c.SampleLabel) + 2);
  c.FontLabel = MakeLabel(window, "Font", kPreviewWidth + c.SampleLabel->x() + 5, c.SampleLabel->y());
  // Starts without items; LoadFontList adds the fonts later.
  c.FontBox = MakeBox(window, true, {}, 18, "Font");
  Place(c.FontBox, c.FontLabel->x(), Bottom(c.FontLabel) + 2, 150);
  c.SizeLabel = MakeLabel(window, "Size", Right(c.FontBox) + 4, 0);
  // The label's height is known only once it is made, so it is first put at 0 and then moved until
  // its bottom lines up with the Font label's.
  c.SizeLabel->move(c.SizeLabel->x(), Bottom(c.FontLabel) - c.SizeLabel->height());
  c.SizeBox = MakeBox(window, true, QString(kSizeItems).split(','), 20, "Size");
  Place(c.SizeBox, c.SizeLabel->x(), c.FontBox->y(), 50);
}

void BuildStyleBoxes(QWidget& window, TBrushDialogControls& c) {
  const int columnLeft[2] = {c.FontBox->x(), c.FontBox->x() + 100 + 5};
  // The next free top of each column, moved down as boxes are added.
  int top[2] = {Bottom(c.FontBox) + 5, Bottom(c.FontBox) + 5};
  constexpr TStyleBox order[kStyleBoxCount] = {sbBold,       sbItalic, sbUnderline, sbStrikeout,
                                               sbHorizontal, sbMirror, sbFlip,      sbInvert};
  for (int n = 0; n < kStyleBoxCount; ++n) {
    // Boxes 0 to 3 of the order go left and 4 to 7 right, so Strikeout (n = 3) ends the left
    // column and Invert (n = 7) the right one.
    const int column = n / 4;
    const std::string caption = Translate(kStyleCaptions[order[n]]);
    auto* box = new QCheckBox(ToQString(caption), &window);
    box->setToolTip(ToQString(caption));
    box->resize(box->sizeHint());
    Place(box, columnLeft[column], top[column], 100);
    top[column] = Bottom(box);
    // Stored under the box's own value, so other code finds it whatever the display order is.
    c.StyleBoxes[order[n]] = box;
  }
}

// Qt's drop-down boxes give their arrow more room than the classic ones, so the three boxes of
// the depth row are a little wider, with less space between them, to show "none" whole.
constexpr int kRowBoxWidth = 58;
constexpr int kRowBoxGap = 12;

void BuildDepthRow(QWidget& window, TBrushDialogControls& c) {
  // Invert is the last box of the right column, and both columns hold four, so its bottom serves
  // as the lower edge of the style boxes.
  c.DepthLabel = MakeLabel(window, "Depth", c.FontBox->x(), Bottom(c.StyleBoxes[sbInvert]) + 7);
  c.DepthBox = MakeBox(window, true, DepthItems(), 10, "Depth");
  Place(c.DepthBox, c.FontBox->x(), Bottom(c.DepthLabel) + 2, kRowBoxWidth);
  // Each label starts one box and one gap after the previous one, 58 + 12 = 70 pixels, and its box
  // is then aligned with it.
  c.AngleLabel = MakeLabel(window, "Angle", Right(c.DepthBox) + kRowBoxGap, c.DepthLabel->y());
  c.AngleBox = MakeBox(window, false, {"45", "90", "135", "180", "225", "270", "315", "360"}, 8, "Angle");
  Place(c.AngleBox, c.AngleLabel->x(), c.DepthBox->y(), kRowBoxWidth);
  c.RotateLabel = MakeLabel(window, "Rotate", Right(c.AngleBox) + kRowBoxGap, c.DepthLabel->y());
  c.RotateBox = MakeBox(window, false, {ToQString(Translate("none")), "90", "180", "270"}, 4, "Rotate");
  Place(c.RotateBox, c.RotateLabel->x(), c.DepthBox->y(), kRowBoxWidth);
}

void BuildColorRow(QWidget& window, TBrushDialogControls& c, TSmallPalette& palette) {
  c.ColorLabel = MakeLabel(window, "Color", c.DepthBox->x(), Bottom(c.DepthBox) + 20);
  // Without a form the label is still placed, as the buttons take their top from it. setParent
  // hides a widget and resets its position, so move and show must come after it.
  if (QWidget* form = palette.Form()) {
    form->setParent(&window);
    form->move(c.ColorLabel->x(), Bottom(c.ColorLabel) + 2);
    form->setToolTip(ToQString(Translate("Color")));
    form->show();
  }
  palette.SetHeight(40);
}

void BuildButtons(QWidget& window, TBrushDialogControls& c) {
  c.OKButton = new QPushButton(ToQString(Translate("OK")), &window);
  c.OKButton->setDefault(true);
  c.OKButton->resize(c.OKButton->sizeHint());
  // Right-aligned with the Size box, whose right edge also determines the window's width in
  // SizeWindow.
  c.OKButton->move(Right(c.SizeBox) - c.OKButton->width(), Bottom(c.ColorLabel));
  c.CancelButton = new QPushButton(ToQString(Translate("Cancel")), &window);
  // Cancel copies OK's size and left edge, so OK must be sized and placed first.
  c.CancelButton->resize(c.OKButton->size());
  c.CancelButton->move(c.OKButton->x(), Bottom(c.OKButton) + 10);
}

void BuildStatusBar(QWidget& window, TBrushDialogControls& c) {
  c.StatusBar = new QStatusBar(&window);
  c.StatusBar->setSizeGripEnabled(false);
  // Mouse events pass through the bar to the window beneath it, and the next line keeps it from
  // taking the focus.
  c.StatusBar->setAttribute(Qt::WA_TransparentForMouseEvents);
  c.StatusBar->setFocusPolicy(Qt::NoFocus);
  c.StatusPanel = new QLabel(c.StatusBar);
  c.StatusBar->addWidget(c.StatusPanel, 1);
  c.StatusBar->resize(c.StatusBar->sizeHint());
  // A child of the window, not of the status bar, so the bar's layout does not manage it;
  // PlaceProgressBar lays it over the right end.
  c.ProgressBar = new QProgressBar(&window);
  c.ProgressBar->setRange(0, 100);
  c.ProgressBar->setTextVisible(false);
}

// The preview's height, the status bar and a margin above and below; never so low that
// the status bar covers the Cancel button.
void SizeWindow(QWidget& window, TBrushDialogControls& c) {
  const int width = Right(c.SizeBox) + c.SampleLabel->x();
  const int barHeight = c.StatusBar->height();
  // The larger of two needs wins: if Cancel ends at 200 and the bar is 20 high, the window is at
  // least 200 + 5 + 20 = 225 high.
  const int height =
      std::max(kPreviewHeight + barHeight + c.SampleLabel->y() + c.SampleLabel->height() + c.SampleLabel->x(),
               Bottom(c.CancelButton) + kMargin + barHeight);
  window.setFixedSize(width, height);
  c.StatusBar->setGeometry(0, height - barHeight, width, barHeight);
  // Reads the status bar's geometry, so it must follow the line that sets it.
  PlaceProgressBar(c);
  // The two bars are overlapping siblings; the progress bar has to be on top to be seen.
  c.ProgressBar->raise();
}
}  // namespace

// The order of the calls matters: each step places its controls from the edges of those built
// before, and SizeWindow needs them all. The widgets belong to their Qt parents; the result only
// points to them.
TBrushDialogControls BuildBrushDialogControls(QWidget& window, TSmallPalette& palette) {
  TBrushDialogControls c;
  BuildFontRow(window, c);
  BuildStyleBoxes(window, c);
  BuildDepthRow(window, c);
  BuildColorRow(window, c, palette);
  BuildButtons(window, c);
  BuildStatusBar(window, c);
  SizeWindow(window, c);
  return c;
}

void PlaceProgressBar(const TBrushDialogControls& c) {
  if (!c.StatusBar || !c.ProgressBar) return;
  const QRect inside = c.StatusBar->contentsRect();
  // The right quarter of the status bar: with a width of 400 at x = 0, the progress bar is 100
  // wide and starts at 300.
  const int width = inside.width() / 4;
  c.ProgressBar->setGeometry(c.StatusBar->x() + c.StatusBar->width() - width, c.StatusBar->y() + 2, width,
                             inside.height() - 2);
}

void LoadFontList(const TBrushDialogControls& c) {
  // A list that already has items is left alone, so repeated calls do not add the fonts twice.
  if (!c.FontBox || c.FontBox->count() > 0) return;
  // Adding items to an empty box selects the first and overwrites the edit text, so what stood
  // there is saved and put back.
  const QString typed = c.FontBox->currentText();
  c.FontBox->addItems(FontItems());
  c.FontBox->setEditText(typed);
}
