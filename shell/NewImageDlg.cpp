// The New/Resize dialog: its layout, the predefined sizes and the modal run.
#include "shell/NewImageDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/QtBridge.h"
#include "shell/KeyPreview.h"
#include "shell/ScrollingList.h"
#include "support/General.h"
#include "support/Language.h"

namespace {

// The controls are placed from these two numbers: the buttons start at 400 - 120 - 5 = 275, and
// the group box is 275 - 20 = 255 wide and 170 - 10 = 160 high.
constexpr int kFormWidth = 400;
constexpr int kFormHeight = 170;
constexpr int kMaxSide = 65535;

QString T(const std::string& text) { return ToQString(Translate(text)); }

// Listed twice, under the standard and the web sizes. The size has to stay in front of the first
// space, where SizeListClick cuts the text.
std::string WebIcon() { return "16x16 - favicon.ico (" + Translate("Web") + " " + Translate("Icon") + ")"; }

// The leading "=" is what SizeListClick recognises a heading by, so it must not be dropped or
// translated.
std::string Heading(const std::string& word) { return "== " + Translate(word) + " " + Translate("Sizes") + " =="; }

// Index 0 has to stay the neutral "-" entry, which SizeListClick skips by its position. Every
// entry that is neither this nor a heading must begin with width, "x" and height, followed by a
// space or the end of the text.
std::vector<std::string> PredefinedSizes() {
  return {"-",
          Heading("Standard"),
          "8x8",
          WebIcon(),
          "20x20",
          "24x24",
          "32x32 - " + Translate("Windows") + " " + Translate("Icon"),
          "48x48",
          "64x64",
          "72x72",
          "96x96",
          "120x120",
          "128x128",
          "256x256",
          "300x300",
          "320x200",
          "320x240",
          "450x350 - " + Translate("Default"),
          "640x350",
          "640x480",
          "800x600",
          "1024x768",
          Heading("Web"),
          "468x130",
          "468x60",
          "160x150",
          "160x30",
          "150x30",
          "120x60",
          "120x30",
          "80x63",
          "70x70",
          "48x36",
          "50x50",
          WebIcon()};
}

QLabel* CreateLabel(QWidget* parent, const std::string& text, int left, int top) {
  auto* label = new QLabel(T(text), parent);
  // The label needs its real size now, since CreateNumberBox and the rows below are placed from
  // its height and position.
  label->adjustSize();
  label->move(left, top);
  return label;
}

QLineEdit* CreateNumberBox(QWidget* parent, const QLabel* label) {
  auto* box = new QLineEdit(parent);
  box->setStyleSheet("QLineEdit { border: 1px solid palette(dark); }");
  // The box goes 2 pixels under its label, so the label must already be sized and moved.
  box->setGeometry(label->x(), label->y() + label->height() + 2, 90, box->sizeHint().height());
  return box;
}

// Gives the first pixel past the control, one more than QRect::right(): x 20 and width 90 make
// 110.
int Right(const QWidget* control) { return control->x() + control->width(); }

// The layout's width, or the control's own where its text needs more.
int WidthAtLeast(const QWidget* control, int width) { return MaxOf(width, control->sizeHint().width()); }

int Bottom(const QWidget* control) { return control->y() + control->height(); }

// Without the general service the text counts as 0, which the clamp raises to 1. A typed 70000
// becomes 65535.
int SideOf(const QLineEdit* box) {
  const TGeneral* general = General();
  return Clamp(general ? general->TextToInt(FromQString(box->text())) : 0, 1, kMaxSide);
}

std::vector<std::string> SplitAtEvery(const std::string& text, char separator) {
  // Starts with one empty part, so parts[0] exists even for an empty text. "450x350" split at 'x'
  // gives "450" and "350"; a separator at the end adds an empty last part.
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

}  // namespace

// The order of the Create calls matters, as each one reads positions set before it: the group box
// is sized from the OK button, the list from the number boxes, and the check boxes from the list.
TNewImageDlg::TNewImageDlg() : Form(std::make_unique<QDialog>()) {
  Form->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
  Form->setFixedSize(kFormWidth, kFormHeight);
  CreateButtons();
  CreateSizeBoxes();
  CreateSizeList();
  CreateResizeChoices();
  new TKeyPreview(Form.get(), [this](int key) { return FormKeyDown(key); });
}

// Defined here because the header merely forward-declares QDialog, and the unique_ptr needs the
// complete type to delete it. The form deletes its child widgets, so the raw pointers must not be
// deleted.
TNewImageDlg::~TNewImageDlg() = default;

void TNewImageDlg::CreateButtons() {
  OKButton = new QPushButton(T("&OK"), Form.get());
  OKButton->setGeometry(kFormWidth - 120 - 5, 10, 120, OKButton->sizeHint().height());
  QObject::connect(OKButton, &QPushButton::clicked, Form.get(), &QDialog::accept);
  CancelButton = new QPushButton(T("&Cancel"), Form.get());
  CancelButton->setGeometry(OKButton->x(), Bottom(OKButton) + 10, OKButton->width(), OKButton->height());
  QObject::connect(CancelButton, &QPushButton::clicked, Form.get(), &QDialog::reject);
  // Parent of the size controls, whose coordinates therefore count from its corner and not from
  // the form's.
  GroupBox = new QGroupBox(ToQString(" " + Translate("Dimensions") + " "), Form.get());
  GroupBox->setGeometry(10, 5, OKButton->x() - 20, kFormHeight - 10);
}

void TNewImageDlg::CreateSizeBoxes() {
  WidthLabel = CreateLabel(GroupBox, "Width", 20, 20);
  WidthEdit = CreateNumberBox(GroupBox, WidthLabel);
  XLabel = new QLabel(T("X"), GroupBox);
  XLabel->adjustSize();
  // Halving the difference in height centres the X on the edit box. Across, the width box ends at
  // 20 + 90 = 110, so the X starts at 120.
  XLabel->move(Right(WidthEdit) + 10, WidthEdit->y() + (WidthEdit->height() - XLabel->height()) / 2);
  HeightLabel = CreateLabel(GroupBox, "Height", Right(XLabel) + 10, WidthLabel->y());
  HeightEdit = CreateNumberBox(GroupBox, HeightLabel);
}

void TNewImageDlg::CreateSizeList() {
  PredefinedLabel = CreateLabel(GroupBox, "Predefined", 20, Bottom(WidthEdit) + 10);
  SizeList = new QComboBox(GroupBox);
  SizeList->setEditable(false);
  SizeList->setMaxVisibleItems(15);
  OpenAsScrollingList(*SizeList);
  for (const std::string& size : PredefinedSizes()) SizeList->addItem(ToQString(size));
  SizeList->setCurrentIndex(0);
  // The list spans both number boxes, from the label's left edge to the right edge of the height
  // box.
  SizeList->setGeometry(PredefinedLabel->x(), Bottom(PredefinedLabel) + 2, Right(HeightEdit) - PredefinedLabel->x(),
                        SizeList->sizeHint().height());
  // activated is sent for a choice by the user, not for setCurrentIndex. It also comes when the
  // same item is picked again, which restores its numbers after they were edited.
  QObject::connect(SizeList, &QComboBox::activated, [this](int) { SizeListClick(); });
}

void TNewImageDlg::CreateResizeChoices() {
  FitBox = new QCheckBox(T("Fit Image"), GroupBox);
  // The width follows the translated caption where that needs more than 70 pixels, and the Center
  // box is placed after the real right edge.
  FitBox->setGeometry(SizeList->x(), Bottom(SizeList) + 10, WidthAtLeast(FitBox, 70), FitBox->sizeHint().height());
  FitBox->hide();
  CenterBox = new QCheckBox(T("Center"), GroupBox);
  CenterBox->setGeometry(Right(FitBox) + 10, FitBox->y(), WidthAtLeast(CenterBox, 60), FitBox->height());
  CenterBox->hide();
}

bool TNewImageDlg::Execute(int mode, int& width, int& height, bool& fit, bool& center) {
  try {
    Form->setWindowTitle(T(mode == kModeNew ? "New" : "Resize"));
    // Raised before the dialog opens, so the limit also holds for the caller's values after
    // Cancel.
    width = MaxOf(width, 1);
    height = MaxOf(height, 1);
    WidthEdit->setText(ToQString(IntToText(width)));
    HeightEdit->setText(ToQString(IntToText(height)));
    // Set in both modes: for a new picture the boxes are hidden, and after OK the caller gets back
    // the same two values it passed in.
    FitBox->setChecked(fit);
    CenterBox->setChecked(center);
    FitBox->setVisible(mode == kModeResize);
    CenterBox->setVisible(mode == kModeResize);
    CenterForm(Form.get());
    // Typed values are read after this test, so Cancel, Esc and the close button discard them.
    if (Form->exec() != QDialog::Accepted) return false;
    width = SideOf(WidthEdit);
    height = SideOf(HeightEdit);
    fit = FitBox->isChecked();
    center = CenterBox->isChecked();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TNewImageDlg::FormKeyDown(int key) {
  // accept() ends the exec() call in Execute just as the OK button does.
  if (key == kKeyEnter) Form->accept();
  if (key == kKeyEscape) Form->reject();
  return key == kKeyEnter || key == kKeyEscape;
}

void TNewImageDlg::SizeListClick() {
  try {
    const std::string item = FromQString(SizeList->currentText());
    // An index of -1, meaning no selection, is skipped together with the neutral entry at 0.
    if (SizeList->currentIndex() <= 0 || item.starts_with("=")) return;
    // The remark is cut off first, since its translated words could contain an "x" themselves.
    // "32x32 - Windows Icon" leaves "32x32" and then "32" and "32". For "640x480" find returns
    // npos, and substr takes the whole text.
    const std::vector<std::string> parts = SplitAtEvery(item.substr(0, item.find(' ')), 'x');
    WidthEdit->setText(ToQString(parts[0]));
    if (parts.size() > 1) HeightEdit->setText(ToQString(parts[1]));
  } catch (...) {
  }
}
