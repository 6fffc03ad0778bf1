// TNewImageDlg: asks for a picture size, for a new picture (mode 0) or for resizing the
// current one (mode 1, with the Fit Image and Center choices). Built in code with Qt widgets.
#pragma once

#include <memory>

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TNewImageDlg {
 public:
  static constexpr int kModeNew = 0;
  static constexpr int kModeResize = 1;

  TNewImageDlg();
  ~TNewImageDlg();
  TNewImageDlg(const TNewImageDlg&) = delete;
  TNewImageDlg& operator=(const TNewImageDlg&) = delete;

  // Shows the dialog modally with width and height (each at least 1) and, in mode 1, the
  // two choices. True after OK: width and height are then the typed numbers rounded and
  // clamped to 1..65535, fit and center the ticks. False after Cancel or a failure: width and
  // height are at least 1, fit and center unchanged.
  bool Execute(int mode, int& width, int& height, bool& fit, bool& center);

  // Enter closes the dialog with OK and Esc with Cancel, from any control; true when handled.
  bool FormKeyDown(int key);
  // Fills the two boxes from the chosen item of the size list ("450x350 - Default": 450, 350);
  // the first item and the headings change nothing.
  void SizeListClick();

  std::unique_ptr<QDialog> Form;
  QGroupBox* GroupBox = nullptr;
  QComboBox* SizeList = nullptr;
  QLineEdit* WidthEdit = nullptr;
  QLineEdit* HeightEdit = nullptr;
  QLabel* PredefinedLabel = nullptr;
  QLabel* XLabel = nullptr;
  QLabel* WidthLabel = nullptr;
  QLabel* HeightLabel = nullptr;
  QCheckBox* CenterBox = nullptr;
  QCheckBox* FitBox = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

 private:
  void CreateButtons();
  void CreateSizeBoxes();
  void CreateSizeList();
  void CreateResizeChoices();
};
