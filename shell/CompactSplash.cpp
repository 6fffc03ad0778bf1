// The splash and about box: building the window, the rows and their layout from the bottom
// up, the two ways of showing it, the timed close and the link.
#include "shell/CompactSplash.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <exception>

#include "platform/Forms.h"
#include "platform/MessagePump.h"
#include "platform/QtBridge.h"
#include "platform/Tick.h"
#include "shell/SplashTexts.h"
#include "support/General.h"
#include "support/Language.h"
#include "support/ShellCalls.h"
#include "support/WebPages.h"

namespace {
constexpr TColor kClickedLinkColor = RGB(255, 0, 0);
constexpr int kWaitStepMs = 50;
constexpr int kMaxWaitSeconds = 10;
constexpr int kEscape = Qt::Key_Escape;

std::string RowCaption(const char* word) { return Translate(word) + ": "; }

// The colour is stored in the label's own palette, under the role that LabelColor reads back;
// LabelClick relies on this pair to tell whether the link is still in its normal colour.
void SetLabelColor(QLabel* label, TColor colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ToQColor(colour));
  label->setPalette(palette);
}

TColor LabelColor(const QLabel* label) {
  const QColor colour = label->palette().color(QPalette::WindowText);
  return RGB(colour.red(), colour.green(), colour.blue());
}

// Hands the labels' clicks and the form's keys to the splash.
class TSplashRelay : public QObject {
 public:
  explicit TSplashRelay(TCompactSplash& splash) : splash_(splash) {}

  // Returning true swallows the event, false passes it on to the watched object, so label clicks
  // still reach the label. Exceptions stop here because they must not travel through Qt's event
  // dispatch.
  bool eventFilter(QObject* watched, QEvent* event) override {
    try {
      // A click is the left button's; the others open nothing.
      if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (auto* label = qobject_cast<QLabel*>(watched)) splash_.LabelClick(label);
      }
      if (event->type() == QEvent::KeyPress && watched == splash_.Form.get()) {
        // The splash has no key handler: its keys, Esc among them, do nothing.
        const int key = static_cast<QKeyEvent*>(event)->key();
        // In splash mode the result is true without FormKeyDown being asked, which keeps QDialog's
        // own Esc handling out. In the about box a key that FormKeyDown declines goes on to the
        // dialog.
        return splash_.Mode() == TCompactSplash::kModeSplash || splash_.FormKeyDown(key);
      }
    } catch (...) {
    }
    return false;
  }

 private:
  TCompactSplash& splash_;
};

// The form owns the label as its parent. Plain text format keeps markup characters in a row's text
// from being interpreted, and the relay filter is what brings clicks to LabelClick.
QLabel* NewRowLabel(QDialog* form, QObject* relay) {
  auto* label = new QLabel(form);
  label->setAutoFillBackground(false);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextFormat(Qt::PlainText);
  label->installEventFilter(relay);
  label->show();
  return label;
}
}  // namespace

TCompactSplash::TCompactSplash() {
  Subtitle = "(" + Translate(SplashText::SubtitleWord) + ")";
  Version = SplashText::DefaultVersion;
  DateLine =
      Translate(SplashText::DateLineStart) + IntToText(DisplayYear(SplashText::FirstYear)) + SplashText::DateLineEnd;
  LinkText = TWebAddresses{}.FreeSoftwareSite;
  Form = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Form->setProperty("mode", kModeSplash);
  // The relay has to exist before the rows are made, since NewRowLabel installs it on each label.
  eventRelay_ = std::make_unique<TSplashRelay>(*this);
  Form->installEventFilter(eventRelay_.get());
  Font.SetName("Arial");
  Font.SetSize(7);
  Font.SetStyle(fsBold);
  Font.SetColor(clWhite);
  Image = new QLabel(Form.get());
  Image->move(0, 0);
  Image->show();
  for (int row = 0; row < kRows; ++row) {
    ValueLabels[row] = NewRowLabel(Form.get(), eventRelay_.get());
    CaptionLabels[row] = NewRowLabel(Form.get(), eventRelay_.get());
  }
}

// The form is deleted explicitly, while the relay is still alive: eventRelay_ is declared after
// Form, so plain member destruction would take the relay first. The labels go with the form as its
// children.
TCompactSplash::~TCompactSplash() {
  try {
    if (appCursorSet_) QApplication::restoreOverrideCursor();
    if (Form) Form->hide();
    Form.reset();
  } catch (...) {
  }
}

// The year is taken from the UTC date, so around New Year it can differ from the local one. A
// clock set to 1980 with a floor of 2000 gives 2000.
int TCompactSplash::DisplayYear(int floor) {
  const auto today =
      std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
  return std::max(static_cast<int>(today.year()), floor);
}

int TCompactSplash::Mode() const { return Form ? Form->property("mode").toInt() : kModeSplash; }

void TCompactSplash::DoBeforeShow() { CallHandler(this, OnBeforeShow); }

// The order matters. OnBeforeShow runs first, so its handler can still change the texts, font and
// picture that are read afterwards. The size is fixed and the rows are styled before LayOutRows,
// which works from the form's height and the labels' sizes.
void TCompactSplash::Show(int mode) {
  try {
    DoBeforeShow();
    // Other modes are pulled into range: -3 shows the splash, 5 the about box.
    Form->setProperty("mode", Clamp(mode, kModeSplash, kModeAbout));
    SetWindowStyle(Mode());
    Form->setFixedSize(Picture.Width(), Picture.Height());
    SetRowTexts();
    StyleRows();
    LayOutRows();
    CenterForm(Form.get());
    ShowPicture();
    if (Mode() == kModeSplash) {
      Form->show();
    } else {
      waiting_ = true;
      Form->exec();
      waiting_ = false;
    }
    // Showing a window only queues its painting; running the messages here lets the splash appear
    // although the caller's start-up work goes on without an event loop.
    ProcessMessages();
  } catch (const std::exception&) {
    waiting_ = false;
  }
}

void TCompactSplash::ShowSplash() { Show(kModeSplash); }

void TCompactSplash::ShowAbout() { Show(kModeAbout); }

void TCompactSplash::SetWindowStyle(int mode) {
  if (mode == kModeSplash) {
    Form->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    Form->setWindowTitle(ToQString(Title));
    return;
  }
  Form->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  Form->setWindowTitle(ToQString(Translate(SplashText::AboutWord) + Title));
}

// StyleRows hides a row when its caption or its value is empty. The title and date rows have no
// value of their own, so a single space keeps them visible; an empty InfoText drops the info row.
void TCompactSplash::SetRowTexts() {
  const std::array<std::string, kRows> captions = {ShowTitleRow ? Title : std::string(),
                                                   RowCaption(SplashText::VersionCaption),
                                                   RowCaption(SplashText::SubtitleCaption),
                                                   RowCaption(SplashText::InfoCaption),
                                                   DateLine,
                                                   RowCaption(SplashText::LinkCaption)};
  const std::array<std::string, kRows> values = {" ", Version, Subtitle, InfoText, " ", LinkText};
  for (int row = 0; row < kRows; ++row) {
    CaptionLabels[row]->setText(ToQString(captions[row]));
    ValueLabels[row]->setText(ToQString(values[row]));
  }
}

void TCompactSplash::StyleRows() {
  QFont font = ToQFont(Font);
  font.setStyleStrategy(QFont::PreferAntialias);
  for (int row = 0; row < kRows; ++row) {
    const bool visible = !CaptionLabels[row]->text().isEmpty() && !ValueLabels[row]->text().isEmpty();
    for (QLabel* label : {ValueLabels[row], CaptionLabels[row]}) {
      label->setFont(font);
      SetLabelColor(label, Font.Color());
      label->setVisible(visible);
      label->adjustSize();
    }
  }
  QLabel* link = ValueLabels[kLinkRow];
  QFont underlined = font;
  underlined.setUnderline(true);
  link->setFont(underlined);
  link->setCursor(Qt::PointingHandCursor);
  link->adjustSize();
}

// Works upwards from the lowest row. With a form 200 high, LabelBottom 7 and labels 12 high, the
// link row lands at 193 - 12 = 181 and the next at 169. Hidden rows take up no space.
void TCompactSplash::LayOutRows() {
  const int x = LabelLeft;
  int y = Form->height() - LabelBottom;
  for (int row = kRows - 1; row >= 0; --row) {
    // isHidden is asked because the form is not on screen yet: isVisible would be false for every
    // label.
    if (ValueLabels[row]->isHidden()) continue;
    y -= ValueLabels[row]->height();
    CaptionLabels[row]->move(x, y);
    ValueLabels[row]->move(CaptionLabels[row]->x() + CaptionLabels[row]->width(), CaptionLabels[row]->y());
  }
}

void TCompactSplash::ShowPicture() {
  Image->setPixmap(QPixmap::fromImage(BitmapToImage(Picture)));
  Image->adjustSize();
  // The picture goes beneath its siblings, or it would cover the rows.
  Image->lower();
}

void TCompactSplash::CloseAfter(int seconds) {
  // Elapsed time is an unsigned difference, so it stays right when the tick counter wraps: from
  // 0xFFFFFFF0 to 0x10 is 32 ms.
  const uint32_t start = GetTickCount();
  const uint32_t wait = static_cast<uint32_t>(Clamp(seconds, 0, kMaxWaitSeconds)) * 1000u;
  if (wait != 0) {
    // The about box has already set waiting_ for its modal loop, so the earlier value is put back
    // instead of false.
    const bool wasWaiting = waiting_;
    waiting_ = true;
    do {
      ProcessMessages();
      Sleep(kWaitStepMs);
    } while (GetTickCount() - start <= wait);
    waiting_ = wasWaiting;
  }
  if (Mode() == kModeSplash) {
    Form->hide();
  } else {
    // Ends the exec call in Show, which then clears waiting_.
    Form->done(QDialog::Rejected);
  }
}

bool TCompactSplash::FormKeyDown(int key) {
  if (key != kEscape) return false;
  CloseAfter(0);
  return true;
}

void TCompactSplash::LabelClick(QLabel* sender) {
  try {
    QLabel* link = ValueLabels[kLinkRow];
    // ProcessMessages below can deliver a second click while the first is being handled. The link
    // is red by then, so that click leaves at once, without restoring the cursor or colour too
    // early.
    if (sender == link && LabelColor(link) != Font.Color()) return;
    if (sender == link) {
      QApplication::setOverrideCursor(Qt::BusyCursor);
      appCursorSet_ = true;
      SetLabelColor(link, kClickedLinkColor);
      ProcessMessages();
      const std::string address = FromQString(link->text());
      if (IsWebAddress(address)) ShellOpenWebAddress(address);
    }
  } catch (const std::exception&) {
  }
  RestoreLink();
}

// Override cursors form a stack in Qt; the flag makes sure that each one set is taken off just
// once.
void TCompactSplash::RestoreLink() {
  try {
    if (appCursorSet_) QApplication::restoreOverrideCursor();
    appCursorSet_ = false;
    SetLabelColor(ValueLabels[kLinkRow], Font.Color());
  } catch (const std::exception&) {
  }
}
