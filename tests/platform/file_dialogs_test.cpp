// The file dialogs: the filter text turned into Qt name filters and the chosen filter back into
// its index, and one run of the real Qt dialog with its preview pane, answered by a timer.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <map>

#include "common/FifoGuard.h"
#include "common/Oracle.h"
#include "platform/Canvas.h"
#include "platform/FileDialogs.h"
#include "platform/FileFilter.h"
#include "platform/NameIconProvider.h"
#include "platform/QtBridge.h"

namespace {
TEST(FileFilter, PairsBecomeNameFiltersWithTheirMasks) {
  const struct {
    std::string filter;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {}},
      {"Bitmap (*.bmp)|*.bmp|Jpeg (*.jpg)|*.jpg", {"Bitmap (*.bmp) (*.bmp)", "Jpeg (*.jpg) (*.jpg)"}},
      {"All Pictures |*.bmp;*.ico;*.htm|", {"All Pictures  (*.bmp *.ico *.htm)"}},
      {"Signature (*.htm)|*.htm;*.html", {"Signature (*.htm) (*.htm *.html)"}},
      {"Loose|;*.a;;", {"Loose (*.a)"}},
      {"Anything|", {"Anything (*)"}},
      {"Icon|*.ico|Dangling", {"Icon (*.ico)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToNameFilters(c.filter), c.expected) << c.filter;
}

TEST(FileFilter, ChosenNameFilterOrItsDescriptionGivesBackItsIndex) {
  const std::string filter = "All |*.a;*.b|B (*.b)|*.b|C|*.c|B (*.b)|*.b";
  const std::vector<std::string> filters = ToNameFilters(filter);
  for (int index = 1; index <= 3; ++index) EXPECT_EQ(NameFilterIndex(filter, filters[index - 1], 0), index);
  EXPECT_EQ(NameFilterIndex(filter, "All", 0), 1);
  EXPECT_EQ(NameFilterIndex(filter, "B (*.b)", 0), 2);
  EXPECT_EQ(NameFilterIndex(filter, filters[3], 0), 2);
  EXPECT_EQ(NameFilterIndex(filter, "Z (*.z)", 7), 7);
}

// Runs the real dialog; the timer plays the user once the dialog's own loop is running.
bool RunAnswered(const TFileDialogRequest& request, std::string& fileName, int& filterIndex,
                 const std::function<void(QFileDialog&)>& user) {
  QTimer::singleShot(0, [&user] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
        user(*dialog);
        return;
      }
  });
  return FileDialogs().Run(request, fileName, filterIndex);
}

TEST(QtFileDialogs, PictureDialogPreviewsTheCurrentFileAndReturnsTheChosenFilter) {
  TempFolder folder;
  WriteWholeFile(folder.File("red.tbh"), "x");
  WriteWholeFile(folder.File("none.tbh"), "x");
  TFileDialogRequest request;
  request.Title = "Open";
  request.Filter = "Bitmap (*.bmp)|*.bmp|TextBrushs (*.tbh)|*.tbh";
  request.FilterIndex = 2;
  request.InitialFolder = folder.Path();
  request.FileMustExist = true;
  request.Preview = [](const std::string& name, TBitmap& preview) {
    if (name.find("red") == std::string::npos) return false;
    preview.SetSize(3, 2);
    preview.Canvas().Brush.Color = RGB(255, 0, 0);
    preview.Canvas().FillRect(Rect(0, 0, 3, 2));
    return true;
  };

  std::string fileName = "before";
  int filterIndex = 2;
  QString startFilter, titleShown;
  bool previewShown = false, blankAfterNothing = false;
  const bool chosen = RunAnswered(request, fileName, filterIndex, [&](QFileDialog& dialog) {
    startFilter = dialog.selectedNameFilter();
    titleShown = dialog.windowTitle();
    auto* pane = dialog.findChild<QLabel*>("preview");
    emit dialog.currentChanged(ToQString(folder.File("red.tbh")));
    previewShown = pane && pane->pixmap().toImage().pixelColor(1, 1) == QColor(255, 0, 0);
    emit dialog.currentChanged(ToQString(folder.File("none.tbh")));
    blankAfterNothing = pane && pane->pixmap().isNull();
    dialog.selectNameFilter(dialog.nameFilters().at(0));
    dialog.selectFile(ToQString(folder.File("red.tbh")));
    static_cast<QDialog&>(dialog).accept();  // QFileDialog's own accept checks the choice
  });

  EXPECT_TRUE(chosen);
  EXPECT_EQ(fileName, folder.File("red.tbh"));
  EXPECT_EQ(filterIndex, 1);
  EXPECT_EQ(NameFilterIndex(request.Filter, FromQString(startFilter), 0), 2);
  EXPECT_EQ(titleShown, "Open");
  EXPECT_TRUE(previewShown);
  EXPECT_TRUE(blankAfterNothing);
}

// The names of the files in folder that were opened since the watch began; the folder's own
// listing does not count.
std::vector<std::string> FilesOpened(int watch) {
  std::vector<std::string> names;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0 && !(event->mask & IN_ISDIR)) names.emplace_back(event->name);
      at += sizeof(inotify_event) + event->len;
    }
  return names;
}

// As the Open dialog lists a folder it learns every file's icon and type from the name alone:
// it opens none of them, so a special file such as /proc/kmsg (a regular file that blocks
// the reader) cannot hang it. The pipes are not listed, but would block a reader too.
TEST(QtFileDialogs, ListAFolderWithoutOpeningAnyFileInIt) {
  TempFolder folder;
  WriteWholeFile(folder.File("noext"), "\x89PNG\r\n\x1a\n");  // the content says PNG, the name nothing
  WriteWholeFile(folder.File("picture.bmp"), "BM");
  FifoGuard pipe(folder.File("pipe"));
  std::filesystem::create_symlink("pipe", folder.File("pipe.tbh"));
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.Path().c_str(), IN_OPEN), 0);

  TFileDialogRequest request;
  request.Filter = "All (*)|*";
  request.InitialFolder = folder.Path();
  request.Preview = [](const std::string&, TBitmap&) { return false; };
  std::map<std::string, QString> types;
  bool namesOnly = false;
  std::string fileName;
  int filterIndex = 1;
  EXPECT_TRUE(pipe.RunsWithoutReading([&] {
    RunAnswered(request, fileName, filterIndex, [&](QFileDialog& dialog) {
      auto* model = dialog.findChild<QFileSystemModel*>();
      namesOnly = model && dynamic_cast<const TNameIconProvider*>(model->iconProvider());
      if (!model) return dialog.reject();
      const QModelIndex root = model->index(ToQString(folder.Path()));
      QElapsedTimer watchdog;  // a guard against a hang, not a measure
      watchdog.start();
      while ((!types.contains("noext") || !types.contains("picture.bmp")) && watchdog.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int row = 0; row < model->rowCount(root); ++row) {
          const QModelIndex index = model->index(row, 0, root);
          model->data(index, Qt::DecorationRole);
          if (!model->type(index).isEmpty()) types[FromQString(model->fileName(index))] = model->type(index);
        }
      }
      dialog.reject();
    });
  }));
  EXPECT_TRUE(namesOnly);
  EXPECT_FALSE(types["noext"].contains("PNG")) << types["noext"].toStdString();
  EXPECT_TRUE(types["picture.bmp"].contains("BMP", Qt::CaseInsensitive)) << types["picture.bmp"].toStdString();
  EXPECT_EQ(FilesOpened(watch), std::vector<std::string>{});
  ::close(watch);
}

TEST(QtFileDialogs, CancelLeavesNameAndIndexAsTheyWere) {
  TFileDialogRequest request;
  request.Mode = TFileDialogMode::fdSave;
  request.Filter = "A|*.a|B|*.b";
  std::string fileName = "kept";
  int filterIndex = 2;
  EXPECT_FALSE(RunAnswered(request, fileName, filterIndex, [](QFileDialog& dialog) { dialog.reject(); }));
  EXPECT_EQ(fileName, "kept");
  EXPECT_EQ(filterIndex, 2);
}
// Once the folder is read, every column of the detail list is as wide as its widest text:
// a size of 900 KiB reads whole.
TEST(QtFileDialogs, DetailColumnsShowTheirWholeTexts) {
  TempFolder folder;
  WriteWholeFile(folder.File("picture.bmp"), "x");
  std::filesystem::resize_file(folder.File("picture.bmp"), 921'700);
  TFileDialogRequest request;
  request.Filter = "Bitmap (*.bmp)|*.bmp";
  request.InitialFolder = folder.Path();
  std::string fileName;
  int filterIndex = 1;
  std::vector<std::pair<int, int>> widths;  // (text's, column's), per column
  RunAnswered(request, fileName, filterIndex, [&](QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(list, nullptr);
    const auto measure = [&] {
      widths.clear();
      if (!list->model() || !list->model()->hasIndex(0, 1, list->rootIndex())) return false;
      const QAbstractItemModel& model = *list->model();
      bool fit = true;
      for (int column = 1; column < list->header()->count(); ++column) {
        int widest = 0;
        for (int row = 0; row < model.rowCount(list->rootIndex()); ++row)
          widest = std::max(widest, list->sizeHintForIndex(model.index(row, column, list->rootIndex())).width());
        widths.emplace_back(widest, list->header()->sectionSize(column));
        fit = fit && widest <= list->header()->sectionSize(column);
      }
      return fit;
    };
    // The columns are fitted once the folder is read, which may come late on a busy machine;
    // the wait's limit only stops a test that would hang.
    if (!QTest::qWaitFor(measure, 60000)) measure();
    dialog.reject();
  });
  ASSERT_EQ(widths.size(), 3u);
  for (const auto& [text, column] : widths) EXPECT_LE(text, column);
}
}  // namespace
