// The controls of the TextBrush dialog and the code that builds and places them on the
// dialog's window.
#pragma once

#include <QPoint>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QWidget;
class TSmallPalette;

// The style boxes, in the order of TBrushDialogControls::StyleBoxes.
enum TStyleBox { sbBold, sbItalic, sbUnderline, sbHorizontal, sbMirror, sbFlip, sbStrikeout, sbInvert };
constexpr int kStyleBoxCount = 8;

struct TBrushDialogControls {
  QLabel* SampleLabel = nullptr;
  QLabel* FontLabel = nullptr;
  QLabel* SizeLabel = nullptr;
  QComboBox* FontBox = nullptr;
  QComboBox* SizeBox = nullptr;
  std::array<QCheckBox*, kStyleBoxCount> StyleBoxes{};
  QLabel* ColorLabel = nullptr;
  QLabel* DepthLabel = nullptr;
  QLabel* AngleLabel = nullptr;
  QLabel* RotateLabel = nullptr;
  QComboBox* DepthBox = nullptr;
  QComboBox* AngleBox = nullptr;
  QComboBox* RotateBox = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* OKButton = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* StatusPanel = nullptr;
  QProgressBar* ProgressBar = nullptr;
  // Where the preview picture's top-left corner goes.
  QPoint PreviewAt;
};

// Builds every control on window, places the palette's form among them and gives the
// window its fixed client size. The font list stays empty until LoadFontList.
TBrushDialogControls BuildBrushDialogControls(QWidget& window, TSmallPalette& palette);
// Puts the progress bar over the right quarter of the status bar.
void PlaceProgressBar(const TBrushDialogControls& controls);
// Fills the font box with the desktop's font names once; the controls' first loading does it,
// so that building the dialog does not read the font list.
void LoadFontList(const TBrushDialogControls& controls);
