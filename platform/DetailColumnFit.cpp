// Keeping a file dialog's detail columns and its width fitted to what the folder shows.
#include "platform/DetailColumnFit.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <vector>

#include "platform/NameIconProvider.h"

namespace {
// The model's columns in the detail list.
enum { kNameColumn, kSizeColumn, kTypeColumn, kDateColumn };
// Between the model's first report of new rows or details and the refit; later reports within
// it are taken in the same fit, so a large folder is not refitted row by row.
constexpr int kRefitDelayMs = 50;
// A folder with more rows is fitted to this many from the top row shown.
constexpr int kFittedRows = 1000;

// The width of a list cell that shows the text alone, as the list's delegate measures it.
int CellWidth(const QTreeView& list, const QString& text) {
  QStyleOptionViewItem option;
  option.initFrom(&list);
  option.font = list.font();
  option.fontMetrics = QFontMetrics(list.font());
  option.features = QStyleOptionViewItem::HasDisplay;
  option.text = text;
  return list.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &list).width();
}

// The width of the column's widest cell among the listed rows.
int ContentWidth(const QTreeView& list, int column) {
  const QAbstractItemModel& model = *list.model();
  const QModelIndex root = list.rootIndex();
  const int rows = model.rowCount(root);
  const QModelIndex top = list.indexAt(QPoint(0, 0));
  const int first = std::max(0, std::min(top.isValid() ? top.row() : 0, rows - kFittedRows));
  int width = 0;
  for (int row = first; row < std::min(rows, first + kFittedRows); ++row)
    width = std::max(width, list.sizeHintForIndex(model.index(row, column, root)).width());
  return width;
}

// The masks of a name filter as the dialog holds it: the blank-separated list in its last parentheses.
QStringList MasksOf(const QString& nameFilter) {
  const qsizetype open = nameFilter.lastIndexOf('('), close = nameFilter.lastIndexOf(')');
  if (open < 0 || close < open) return {};
  return nameFilter.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts);
}

// Texts that a usual folder shows in the column before its details are in, in the system's
// formats as the model writes them: sizes up to a TiB, a date in every month, the types of
// the files that the filters list, named as the file list names them.
QStringList SampleTexts(int column, const QStringList& nameFilters, const TNameIconProvider& types) {
  const QLocale locale = QLocale::system();
  QStringList texts;
  if (column == kSizeColumn)
    for (qint64 bytes = 1023; bytes < (qint64{1} << 40); bytes = bytes * 1024 + 1023)
      texts << locale.formattedDataSize(bytes);
  if (column == kTypeColumn)
    for (const QString& nameFilter : nameFilters)
      for (QString mask : MasksOf(nameFilter)) texts << types.FileType(mask.replace('*', 'x'));
  if (column == kDateColumn) {
    const int year = QDate::currentDate().year();
    for (int month = 1; month <= 12; ++month)
      texts << locale.toString(QDateTime(QDate(year, month, 28), QTime(20, 58, 58)), QLocale::ShortFormat);
  }
  return texts;
}

// Keeps the detail list's size, type and date columns as wide as their texts and headers, and
// the dialog wide enough to show every column (and the "Look in" box the folder's path) whole,
// within the screen. The columns are fitted again whenever the model reports rows or details
// of the listed folder (its gatherer thread sends the sizes and types after the listing) and
// when the dialog goes to another folder. The dialog opens at a size worked out from sample
// texts and grows to the fitted columns later, unless the user has resized it.
class TDetailFitter : public QObject {
 public:
  TDetailFitter(QFileDialog& dialog, QTreeView& list, const QFileSystemModel& model, const TNameIconProvider& types)
      : QObject(&dialog), dialog_(dialog), list_(list), types_(types), widths_(list.header()->count(), 0) {
    refit_.setSingleShot(true);
    refit_.setInterval(kRefitDelayMs);
    connect(&refit_, &QTimer::timeout, this, [this] { Fit(); });
    const auto inFolder = [this](const QModelIndex& parent) {
      if (parent == list_.rootIndex()) Schedule();
    };
    connect(&model, &QAbstractItemModel::rowsInserted, this, inFolder);
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [inFolder](const QModelIndex& topLeft) { inFolder(topLeft.parent()); });
    connect(&model, &QAbstractItemModel::layoutChanged, this, [this] { Schedule(); });
    connect(&model, &QFileSystemModel::directoryLoaded, this, [this] { Schedule(); });
    connect(&model, &QFileSystemModel::rootPathChanged, this, [this] { Schedule(); });
    dialog.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::Show && !given_.isValid()) SizeForOpening();
    return false;
  }

 private:
  void Schedule() {
    if (!refit_.isActive()) refit_.start();
  }

  int Columns() const { return std::min(list_.header()->count(), static_cast<int>(widths_.size())); }

  // As the dialog first shows (the folder's details are still to come; the dialog centres itself
  // after this): the columns as wide as the sample texts, the dialog wide enough for them and
  // for the folder's path.
  void SizeForOpening() {
    QHeaderView& header = *list_.header();
    for (int column = kSizeColumn; column < Columns(); ++column) {
      int width = std::max(widths_[column], header.sectionSizeHint(column));
      for (const QString& text : SampleTexts(column, dialog_.nameFilters(), types_))
        width = std::max(width, CellWidth(list_, text));
      widths_[column] = width;
      header.resizeSection(column, width);
    }
    Grow(std::max(ListShortfall(), LookInShortfall()));
  }

  void Fit() {
    QHeaderView& header = *list_.header();
    for (int column = kSizeColumn; column < Columns(); ++column) {
      widths_[column] = std::max(ContentWidth(list_, column), header.sectionSizeHint(column));
      header.resizeSection(column, widths_[column]);
    }
    // A dialog that the user has resized keeps the size the user gave it.
    if (!given_.isValid() || dialog_.size() != given_) return;
    Grow(ListShortfall());
    KeepOnScreen();
  }

  // The width that the list's columns lack, with room kept for a vertical scroll bar.
  int ListShortfall() const {
    const QHeaderView& header = *list_.header();
    int wanted = 0;
    for (int column = 0; column < header.count(); ++column)
      if (!header.isSectionHidden(column))
        wanted += column < Columns() && widths_[column] > 0 ? widths_[column] : header.sectionSize(column);
    const QScrollBar& bar = *list_.verticalScrollBar();
    if (!bar.isVisible()) wanted += list_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &bar);
    return wanted - list_.viewport()->width();
  }

  // The width that the "Look in" box lacks for the whole path of the folder.
  int LookInShortfall() const {
    const auto* box = dialog_.findChild<QComboBox*>("lookInCombo");
    if (!box) return 0;
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.iconSize = box->iconSize();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    // The box shortens a path that is wider than its field less the icon and 4 pixels.
    return box->fontMetrics().horizontalAdvance(box->currentText()) - (field.width() - option.iconSize.width() - 4);
  }

  // The free area of the owner's screen (the dialog opens over its owner).
  QRect Room() const {
    const QScreen* screen = Owner() ? Owner()->screen() : dialog_.screen();
    return screen ? screen->availableGeometry() : QRect();
  }
  const QWidget* Owner() const { return dialog_.parentWidget() ? dialog_.parentWidget()->window() : nullptr; }

  // Widens the dialog by the shortfall, up to the room less the window frame (the owner's
  // when the dialog's own is not known before it is on the screen).
  void Grow(int shortfall) {
    const QRect room = Room();
    if (room.isEmpty()) return;
    const auto frameOf = [](const QWidget& window) { return window.frameGeometry().size() - window.size(); };
    const QSize frame = Owner() ? frameOf(*Owner()).expandedTo(frameOf(dialog_)) : frameOf(dialog_);
    const QSize size = QSize(dialog_.width() + std::max(shortfall, 0), dialog_.height()).boundedTo(room.size() - frame);
    if (size != dialog_.size()) dialog_.resize(size);
    given_ = dialog_.size();
  }

  // Moves a dialog that has grown past the edge of the room back into it.
  void KeepOnScreen() {
    const QRect room = Room();
    if (room.isEmpty()) return;
    const QRect outer = dialog_.frameGeometry();
    const QPoint inside(std::clamp(outer.left(), room.left(), std::max(room.left(), room.right() - outer.width() + 1)),
                        std::clamp(outer.top(), room.top(), std::max(room.top(), room.bottom() - outer.height() + 1)));
    if (inside != outer.topLeft()) dialog_.move(inside);
  }

  QFileDialog& dialog_;
  QTreeView& list_;
  const TNameIconProvider& types_;
  QTimer refit_;
  std::vector<int> widths_;  // the fitted width of each column; 0 for the name column
  QSize given_;              // the size the dialog was given last; invalid before it shows
};
}  // namespace

void FitDetailColumns(QFileDialog& dialog, const TNameIconProvider& types) {
  auto* list = dialog.findChild<QTreeView*>("treeView");
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (list && model) new TDetailFitter(dialog, *list, *model, types);
}
