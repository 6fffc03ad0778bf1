// The Qt open and save dialogs (with the preview pane for picture dialogs), the scripted
// stand-in and the current-set switch.
#include "platform/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <stdexcept>
#include <vector>

#include "platform/DetailColumnFit.h"
#include "platform/FileFilter.h"
#include "platform/NameIconProvider.h"
#include "platform/QtBridge.h"

namespace {
// Runs the open and save dialogs through Qt or from a scripted queue, with FileDialogs() choosing
// between them on each call. For Qt, the filter text becomes name filters, Configure applies the
// request to a fresh dialog, and the chosen filter is turned back into a 1-based index. A request
// with a preview callback also gets a pane that follows the current file.
constexpr int kPreviewSide = 200;

QStringList ToQStringList(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& text : texts) list << ToQString(text);
  return list;
}

// The pane beside the file list: the bitmap that the preview callback draws for the current
// file, shrunk to fit the pane; blank when the callback draws nothing or fails.
void ShowPreview(QLabel& pane, const TFilePreview& preview, const QString& fileName) {
  QPixmap picture;
  try {
    TBitmap bitmap;
    if (!fileName.isEmpty() && preview(FromQString(fileName), bitmap)) {
      const QImage image = BitmapToImage(bitmap);
      if (!image.isNull()) picture = QPixmap::fromImage(image);
    }
  } catch (...) {
    // The handler runs from a Qt signal, so no exception may leave it; a failed preview just
    // blanks the pane.
    picture = QPixmap();
  }
  // Only shrinks: 400 x 100 becomes 200 x 50, while 50 x 50 keeps its size.
  if (!picture.isNull() && (picture.width() > kPreviewSide || picture.height() > kPreviewSide))
    picture = picture.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  pane.setPixmap(picture);
}

void AddPreviewPane(QFileDialog& dialog, const TFilePreview& preview) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (!grid) return;
  auto* pane = new QLabel(&dialog);
  pane->setObjectName("preview");
  pane->setMinimumSize(kPreviewSide, kPreviewSide);
  pane->setAlignment(Qt::AlignCenter);
  pane->setFrameShape(QFrame::StyledPanel);
  grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);
  QObject::connect(&dialog, &QFileDialog::currentChanged, pane,
                   [pane, preview](const QString& fileName) { ShowPreview(*pane, preview, fileName); });
}

// Always Qt's own dialog, whose icons and types come from icons: a desktop's dialog may read
// the files it lists to learn their types, and hang on a special one.
void Configure(QFileDialog& dialog, const TFileDialogRequest& request, const QStringList& nameFilters,
               TNameIconProvider& icons) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(&icons);
  const bool open = request.Mode == TFileDialogMode::fdOpen;
  dialog.setWindowTitle(ToQString(request.Title));
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(open && request.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
  // The descriptions already name their masks, as the filter text gives them.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  if (request.Preview) AddPreviewPane(dialog, request.Preview);
  FitDetailColumns(dialog, icons);
  if (!request.InitialFolder.empty()) dialog.setDirectory(ToQString(request.InitialFolder));
  QString suffix = ToQString(request.DefaultExt);
  if (suffix.startsWith('.')) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (!nameFilters.isEmpty()) {
    dialog.setNameFilters(nameFilters);
    if (request.FilterIndex >= 1 && request.FilterIndex <= nameFilters.size())
      dialog.selectNameFilter(nameFilters.at(request.FilterIndex - 1));
  }
  if (!request.FileName.empty()) dialog.selectFile(ToQString(request.FileName));
}

class TQtFileDialogs : public TFileDialogs {
 public:
  bool Run(const TFileDialogRequest& request, std::string& fileName, int& filterIndex) override {
    RequireWidgetApplication();
    const std::vector<std::string> nameFilters = ToNameFilters(request.Filter);
    TNameIconProvider icons;  // outlives the dialog, whose file list asks it from a thread
    QFileDialog dialog(QApplication::activeWindow());
    Configure(dialog, request, ToQStringList(nameFilters), icons);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    fileName = FromQString(chosen.first());
    filterIndex = NameFilterIndex(request.Filter, FromQString(dialog.selectedNameFilter()), filterIndex);
    return true;
  }
};

TFileDialogs* current = nullptr;
}  // namespace

TFileDialogs& FileDialogs() {
  static TQtFileDialogs qtDialogs;
  return current ? *current : qtDialogs;
}

void SetFileDialogs(TFileDialogs* dialogs) { current = dialogs; }

bool TScriptedFileDialogs::Run(const TFileDialogRequest& request, std::string& fileName, int& filterIndex) {
  // Recorded before the raise and the empty-queue exit, so failed and cancelled runs are listed
  // too.
  Requests.push_back(request);
  if (RaiseOnRun) throw std::runtime_error("file dialog failed");
  if (Answers.empty()) return false;
  const TAnswer answer = Answers.front();
  Answers.pop_front();
  fileName = answer.FileName;
  filterIndex = answer.FilterIndex == 0 ? request.FilterIndex : answer.FilterIndex;
  return true;
}
