// The file dialogs: the filter text turned into Qt name filters and the chosen filter back into
// its index, and runs of the real Qt dialog (with and without its preview pane), answered by a
// timer: its preview, its listing, its file types, its columns and its size on the screen.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMimeDatabase>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <map>

#include "common/FifoGuard.h"
#include "common/Oracle.h"
#include "common/TextRoom.h"
#include "engine/Formats.h"
#include "platform/Canvas.h"
#include "platform/FileDialogs.h"
#include "platform/FileFilter.h"
#include "platform/NameIconProvider.h"
#include "platform/QtBridge.h"

namespace {
TEST(FileFilter, PairsBecomeNameFiltersWithTheirMasks) {
  // Descriptions are kept as they are, including a trailing blank, which is why "All Pictures "
  // ends up with two blanks before its masks. Semicolons between masks become blanks and empty
  // masks disappear. An empty mask part after the bar stands for every file, but a last
  // description without a bar is dropped.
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
  // Indexes count from 1. The loop stops at 3 because the fourth pair repeats the second, and the
  // first match wins, as the check on filters[3] shows.
  for (int index = 1; index <= 3; ++index) EXPECT_EQ(NameFilterIndex(filter, filters[index - 1], 0), index);
  // The description in the filter is "All " with a blank, yet the trimmed text must still find it.
  EXPECT_EQ(NameFilterIndex(filter, "All", 0), 1);
  EXPECT_EQ(NameFilterIndex(filter, "B (*.b)", 0), 2);
  EXPECT_EQ(NameFilterIndex(filter, filters[3], 0), 2);
  // A name that matches no pair returns the fallback passed as the last argument.
  EXPECT_EQ(NameFilterIndex(filter, "Z (*.z)", 7), 7);
}

// Runs the real dialog; the timer plays the user once the dialog's own loop is running.
bool RunAnswered(const TFileDialogRequest& request, std::string& fileName, int& filterIndex,
                 const std::function<void(QFileDialog&)>& user) {
  // The timer must be set before Run, which does not return until the dialog closes. The callback
  // has to accept or reject the dialog, or the test would hang.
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
  // The callback decides by name alone, so the files' content does not matter. Returning false
  // means there is no preview for that file.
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
  // The callback only records what it sees, and the expectations are checked after the dialog has
  // closed.
  const bool chosen = RunAnswered(request, fileName, filterIndex, [&](QFileDialog& dialog) {
    startFilter = dialog.selectedNameFilter();
    titleShown = dialog.windowTitle();
    auto* pane = dialog.findChild<QLabel*>("preview");
    // Emitting the signal by hand stands in for a click on the file and lets the pane be read on
    // the next line.
    emit dialog.currentChanged(ToQString(folder.File("red.tbh")));
    previewShown = pane && pane->pixmap().toImage().pixelColor(1, 1) == QColor(255, 0, 0);
    emit dialog.currentChanged(ToQString(folder.File("none.tbh")));
    blankAfterNothing = pane && pane->pixmap().isNull();
    // The dialog starts on filter 2, so switching to the first shows that the returned index comes
    // from the choice and not from the request.
    dialog.selectNameFilter(dialog.nameFilters().at(0));
    dialog.selectFile(ToQString(folder.File("red.tbh")));
    // QFileDialog declares accept protected while it is public in QDialog, hence the cast. The
    // call is virtual, so it still runs the version in QFileDialog.
    static_cast<QDialog&>(dialog).accept();  // QFileDialog's own accept checks the choice
  });

  EXPECT_TRUE(chosen);
  EXPECT_EQ(fileName, folder.File("red.tbh"));
  EXPECT_EQ(filterIndex, 1);
  // The filter selected at the start is turned back into an index, which shows that FilterIndex
  // was applied when the dialog opened.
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
// What the dialog shows once the folder's details are in.
struct TDetailView {
  bool detailsIn = false;                  // every row showed its size, type and date
  std::vector<std::string> narrowColumns;  // columns narrower than a cell's or the header's text
  int columnsWidth = 0, listWidth = 0;     // the columns together; the list's room for them
  QRect frame, screen;                     // the dialog with its frame; the screen's free area
  int pathWidth = 0, pathRoom = 0;         // the "Look in" box's folder path; its room
  std::string path;
  std::map<std::string, std::string> types;  // the Type column's text by file name
};

// The model's columns in the detail list that the tests read.
enum { kNameColumn, kTypeColumn = 2 };

// The details are in when every row shows its size, type and date.
bool DetailsIn(const QTreeView& list) {
  const QAbstractItemModel& model = *list.model();
  const int rows = model.rowCount(list.rootIndex());
  for (int row = 0; row < rows; ++row)
    for (int column = 1; column < model.columnCount(list.rootIndex()); ++column)
      if (model.index(row, column, list.rootIndex()).data().toString().isEmpty()) return false;
  return rows > 0;
}

TDetailView Measure(QFileDialog& dialog, const QTreeView& list) {
  TDetailView view;
  view.detailsIn = DetailsIn(list);
  const QAbstractItemModel& model = *list.model();
  const QHeaderView& header = *list.header();
  for (int column = 0; column < header.count(); ++column) {
    int widest = header.sectionSizeHint(column);
    for (int row = 0; row < model.rowCount(list.rootIndex()); ++row)
      widest = std::max(widest, list.sizeHintForIndex(model.index(row, column, list.rootIndex())).width());
    if (widest > header.sectionSize(column))
      view.narrowColumns.push_back(FromQString(model.headerData(column, Qt::Horizontal).toString()) + " " +
                                   std::to_string(header.sectionSize(column)) + " < " + std::to_string(widest));
  }
  for (int row = 0; row < model.rowCount(list.rootIndex()); ++row)
    view.types[FromQString(model.index(row, kNameColumn, list.rootIndex()).data().toString())] =
        FromQString(model.index(row, kTypeColumn, list.rootIndex()).data().toString());
  view.columnsWidth = header.length();
  view.listWidth = list.viewport()->width();
  view.frame = dialog.frameGeometry();
  view.screen = dialog.screen()->availableGeometry();
  const auto* lookIn = dialog.findChild<QComboBox*>("lookInCombo");
  if (!lookIn) return view;
  view.path = FromQString(text_room::TextOf(lookIn));
  view.pathWidth = text_room::Advance(lookIn);
  view.pathRoom = text_room::Room(lookIn);
  return view;
}

// Runs the dialog over the request's folder, goes to the next folder when one is given, and
// measures it once the details of the last folder are in and the columns fit; the wait's
// limits only stop a test that would hang.
TDetailView ShowDetails(const TFileDialogRequest& request, const std::string& nextFolder = {}) {
  std::string fileName;
  int filterIndex = request.FilterIndex;
  TDetailView view;
  RunAnswered(request, fileName, filterIndex, [&](QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>("treeView");
    if (!list) return dialog.reject();
    const auto fitted = [&] { return DetailsIn(*list) && Measure(dialog, *list).narrowColumns.empty(); };
    if (!nextFolder.empty()) {
      (void)QTest::qWaitFor([&] { return DetailsIn(*list); }, 60000);
      dialog.setDirectory(ToQString(nextFolder));
    }
    (void)QTest::qWaitFor([&] { return DetailsIn(*list); }, 60000);
    (void)QTest::qWaitFor(fitted, 10000);
    view = Measure(dialog, *list);
    dialog.reject();
  });
  return view;
}

// A folder as a user keeps one: a photo of tens of megabytes (sparse), a small bitmap and a TextBrush.
class DetailFolder : public testing::Test {
 protected:
  void SetUp() override {
    WriteWholeFile(folder.File("holiday-panorama.bmp"), "BM");
    std::filesystem::resize_file(folder.File("holiday-panorama.bmp"), 68'000'000);
    WriteWholeFile(folder.File("picture.bmp"), "BM");
    WriteWholeFile(folder.File("brush.tbh"), "x");
  }
  TFileDialogRequest Request(TFileDialogMode mode, bool preview) const {
    TFileDialogRequest request;
    request.Mode = mode;
    // No filter names the bitmaps: their type comes in with the details alone.
    request.Filter = "TextBrushs (*.tbh)|*.tbh|All (*)|*";
    request.FilterIndex = 2;
    request.InitialFolder = folder.Path();
    if (preview) request.Preview = [](const std::string&, TBitmap&) { return false; };
    return request;
  }
  TempFolder folder;
};

// Once the folder's details are in (the sizes come from the model's gatherer after the
// listing), every column of the detail list is as wide as its widest text and its header;
// the dialog, with or without the preview pane, lies within the screen, leaves the list room
// for all its columns and shows the folder's path whole. Also after going from a folder of
// tiny files, where the columns were fitted narrower, to this one.
TEST_F(DetailFolder, ColumnsAndPathShowWholeWithinTheScreen) {
  TempFolder tiny;
  WriteWholeFile(tiny.File("a.bmp"), "BM");
  const struct {
    const char* dialog;
    TFileDialogMode mode;
    bool preview;
    std::string startFolder;
  } cases[] = {
      {"open", TFileDialogMode::fdOpen, false, folder.Path()},
      {"save as", TFileDialogMode::fdSave, false, folder.Path()},
      {"open with preview", TFileDialogMode::fdOpen, true, folder.Path()},
      {"open, then this folder", TFileDialogMode::fdOpen, false, tiny.Path()},
      {"open with preview, then this folder", TFileDialogMode::fdOpen, true, tiny.Path()},
  };
  for (const auto& c : cases) {
    TFileDialogRequest request = Request(c.mode, c.preview);
    request.InitialFolder = c.startFolder;
    const TDetailView view = ShowDetails(request, c.startFolder == folder.Path() ? "" : folder.Path());
    EXPECT_TRUE(view.detailsIn) << c.dialog;
    EXPECT_EQ(view.narrowColumns, std::vector<std::string>{}) << c.dialog;
    EXPECT_LE(view.columnsWidth, view.listWidth) << c.dialog;
    EXPECT_TRUE(view.screen.contains(view.frame)) << c.dialog;
    EXPECT_NE(view.path.find(folder.Path()), std::string::npos) << c.dialog << ": " << view.path;
    EXPECT_LE(view.pathWidth, view.pathRoom) << c.dialog << ": " << view.path;
  }
}

// On a screen too small for all the columns, the dialog takes no more than the screen's free
// area: it opens over the active window, here one on the small screen.
TEST_F(DetailFolder, StaysWithinASmallScreen) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2) << "the test program runs on the offscreen screens that ctest configures";
  QWidget owner;
  owner.setGeometry(QRect(screens[1]->geometry().topLeft() + QPoint(40, 40), QSize(300, 200)));
  owner.show();
  ASSERT_EQ(owner.screen(), screens[1]);
  for (const bool preview : {false, true}) {
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    const TDetailView view = ShowDetails(Request(TFileDialogMode::fdOpen, preview));
    EXPECT_EQ(view.screen, screens[1]->availableGeometry()) << preview;
    EXPECT_TRUE(view.screen.contains(view.frame)) << preview;
  }
}

// The formats as the program registers them at start-up, in a folder that holds a file of
// each of the program's own formats and files of formats that the desktop knows.
class OwnFormatFolder : public testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterPictureFormats(); }
  void SetUp() override {
    for (const char* name :
         {"brush.tbh", "LOUD.TBH", "drawing.gsp", "photo.omi", "picture.bmp", "page.htm", "shot.jpg"})
      WriteWholeFile(folder.File(name), "x");
  }
  TFileDialogRequest Request(const std::string& filter) const {
    TFileDialogRequest request;
    request.Filter = filter;
    request.InitialFolder = folder.Path();
    return request;
  }
  TempFolder folder;
};

std::string DesktopType(const char* mimeType) {
  return FromQString(QMimeDatabase().mimeTypeForName(mimeType).comment());
}

// Files of the program's own formats, which the desktop has no name for, show the names the
// program registered; every other file keeps the desktop's name, also where the program
// registered a description of its own ("Bitmap", "Signature", "Jpeg"). The column shows
// every name whole.
TEST_F(OwnFormatFolder, TypeColumnNamesOwnFormatsByTheirDescriptions) {
  const std::map<std::string, std::string> expected{
      {"brush.tbh", "TextBrush"},
      {"LOUD.TBH", "TextBrush"},
      {"drawing.gsp", "Text Picture"},
      {"photo.omi", "Optimised Multiformat Image"},
      {"picture.bmp", DesktopType("image/bmp")},
      {"page.htm", DesktopType("text/html")},
      {"shot.jpg", DesktopType("image/jpeg")},
  };
  ASSERT_NE(DesktopType("image/bmp"), "Bitmap");
  for (const bool preview : {false, true}) {
    TFileDialogRequest request = Request("All (*)|*");
    if (preview) request.Preview = [](const std::string&, TBitmap&) { return false; };
    const TDetailView view = ShowDetails(request);
    EXPECT_TRUE(view.detailsIn) << preview;
    EXPECT_EQ(view.types, expected) << preview;
    EXPECT_EQ(view.narrowColumns, std::vector<std::string>{}) << preview;
  }
}

// Before the folder's details are in, the dialog opens with a Type column as wide as the
// names of the files its filters list, the program's own names among them.
TEST_F(OwnFormatFolder, TypeColumnOpensWideEnoughForTheFiltersOwnNames) {
  int opening = 0, wanted = 0;
  std::string fileName;
  int filterIndex = 1;
  RunAnswered(Request("Pictures|*.bmp;*.omi"), fileName, filterIndex, [&](QFileDialog& dialog) {
    if (auto* list = dialog.findChild<QTreeView*>("treeView")) {
      opening = list->header()->sectionSize(kTypeColumn);
      wanted = list->fontMetrics().horizontalAdvance("Optimised Multiformat Image");
    }
    dialog.reject();
  });
  EXPECT_GT(wanted, 0);
  EXPECT_GE(opening, wanted);
}
}  // namespace
