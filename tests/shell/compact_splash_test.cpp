// The splash and about box headless: the rows and their layout from the bottom up, the timed
// close, Esc in either mode, and the link that only opens web addresses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "common/ScriptedDesktop.h"
#include "platform/Tick.h"
#include "shell/CompactSplash.h"

namespace {

// The splash as the main window sets it up, over a plain 438 x 239 picture.
void SetUpAsMainWindow(TCompactSplash& splash) {
  splash.Title = "Glintscribe";
  splash.Font.SetColor(RGB(50, 50, 100));
  splash.LabelLeft = 15;
  // Measured up from the lower edge of the picture: with a height of 239 the lowest row ends at y
  // = 199.
  splash.LabelBottom = 40;
  splash.Version = "1.00.571";
  // The picture stays blank; its size is what matters, because the form takes it over when shown.
  splash.Picture.SetSize(438, 239);
}

// Returns the indexes of the rows on screen in ascending order. Qt counts a child widget as
// visible only while its window is shown, so call this after ShowSplash; before that the list is
// empty.
std::vector<int> VisibleRows(const TCompactSplash& splash) {
  std::vector<int> rows;
  for (int row = 0; row < TCompactSplash::kRows; ++row) {
    const bool value = splash.ValueLabels[row]->isVisible();
    // A row is a caption and value pair, so a row with just one half showing fails here, whichever
    // test asked for the list.
    EXPECT_EQ(splash.CaptionLabels[row]->isVisible(), value) << "row " << row;
    if (value) rows.push_back(row);
  }
  return rows;
}

TEST(CompactSplash, StacksFourRowsUpFromTheBottomWithTheLinkLowest) {
  TScriptedDesktop desktop;
  TCompactSplash splash;
  SetUpAsMainWindow(splash);
  splash.ShowSplash();
  ASSERT_TRUE(splash.Form->isVisible());
  EXPECT_EQ(splash.Form->size(), QSize(438, 239));
  // Rows 0 and 3 stay out because SetUpAsMainWindow neither turns on the title row nor sets
  // InfoText.
  EXPECT_EQ(VisibleRows(splash), (std::vector<int>{1, 2, 4, 5}));
  // The lower edge expected of the next row. It starts at 199 and moves up to the top of each row
  // checked, so a gap or an overlap between two rows fails.
  int bottom = 239 - 40;
  for (int row : {5, 4, 2, 1}) {
    const QLabel* caption = splash.CaptionLabels[row];
    const QLabel* value = splash.ValueLabels[row];
    EXPECT_EQ(caption->x(), 15) << "row " << row;
    EXPECT_EQ(caption->y() + value->height(), bottom) << "row " << row;
    EXPECT_EQ(value->pos(), QPoint(caption->x() + caption->width(), caption->y())) << "row " << row;
    bottom = caption->y();
  }
  EXPECT_EQ(splash.ValueLabels[5]->text().toStdString(), splash.LinkText);
  EXPECT_TRUE(splash.ValueLabels[5]->font().underline());
  EXPECT_EQ(splash.ValueLabels[1]->text(), "1.00.571");
  EXPECT_TRUE(splash.Form->windowFlags() & Qt::FramelessWindowHint);
}

TEST(CompactSplash, ShowsARowOnlyWhenCaptionAndValueAreSet) {
  TScriptedDesktop desktop;
  TCompactSplash splash;
  SetUpAsMainWindow(splash);
  splash.ShowTitleRow = true;  // row 0: the title with a blank value
  splash.InfoText = "extra";
  // With an empty link, row 5 has a caption but no value and has to disappear.
  splash.LinkText.clear();
  splash.ShowSplash();
  EXPECT_EQ(VisibleRows(splash), (std::vector<int>{0, 1, 2, 3, 4}));
  // Hidden rows take no room: the date line is now the lowest.
  EXPECT_EQ(splash.CaptionLabels[4]->y() + splash.ValueLabels[4]->height(), 239 - 40);
}

TEST(CompactSplash, CloseAfterWaitsTheLimitedSecondsLettingMessagesRun) {
  struct Case {
    int seconds;
    uint32_t tickPerMessageRun;
    int expectedRuns;
  };
  // The clock moves only while messages run, so the number of runs shows the wait.
  for (const Case& c : {Case{0, 50, 0}, Case{1, 50, 21}, Case{25, 1000, 11}, Case{-3, 50, 0}}) {
    TScriptedDesktop desktop;
    uint32_t now = 4000000000u;  // the tick count wraps during the longer waits
    SetTickSource([&] { return now; });
    desktop.MessagePump.OnProcess = [&] { now += c.tickPerMessageRun; };
    TCompactSplash splash;
    SetUpAsMainWindow(splash);
    splash.ShowSplash();
    // Taken after ShowSplash, so that message runs made while showing the form do not count as
    // waiting.
    const int runsBefore = desktop.MessagePump.Calls;
    splash.CloseAfter(c.seconds);
    // One second at 50 ms a run takes 21 runs, not 20, since the wait still goes on at exactly
    // 1000 ms. 25 seconds are cut to 10, which at 1000 ms a run gives 11. Zero and negative values
    // close without a single run.
    EXPECT_EQ(desktop.MessagePump.Calls - runsBefore, c.expectedRuns) << c.seconds << " s";
    EXPECT_FALSE(splash.Form->isVisible()) << c.seconds << " s";
    EXPECT_FALSE(splash.Waiting());
    // The tick source refers to this round's local clock, so it has to be removed before that
    // variable goes out of scope.
    SetTickSource({});
  }
}

TEST(CompactSplash, EscClosesTheAboutBoxButNotTheSplash) {
  TScriptedDesktop desktop;
  TCompactSplash splash;
  SetUpAsMainWindow(splash);
  splash.ShowSplash();
  QTest::keyClick(splash.Form.get(), Qt::Key_Escape);
  EXPECT_TRUE(splash.Form->isVisible());
  // Closes the splash at once, so that the about box below starts from a hidden form.
  splash.CloseAfter(0);

  bool waitingInside = false;
  // ShowAbout does not return until the box closes, so the key press is queued beforehand and runs
  // inside its modal loop.
  QTimer::singleShot(0, [&] {
    waitingInside = splash.Waiting();
    QTest::keyClick(splash.Form.get(), Qt::Key_Escape);
    if (!splash.Form->isVisible()) return;
    // Closes the box another way, so that a failing Esc is reported instead of leaving ShowAbout
    // blocked.
    splash.Form->reject();
    ADD_FAILURE() << "Esc left the about box open";
  });
  splash.ShowAbout();
  EXPECT_FALSE(splash.Form->isVisible());
  EXPECT_TRUE(waitingInside);
  EXPECT_FALSE(splash.Waiting());
  EXPECT_EQ(splash.Form->windowTitle(), "About Glintscribe");
  EXPECT_FALSE(splash.Form->windowFlags() & Qt::FramelessWindowHint);
}

TEST(CompactSplash, OnlyTheLinkOpensAndOnlyAWebAddress) {
  struct Case {
    const char* link;
    bool clickLink;
    bool opens;
    // Last and with a default, so that a case naming no button clicks with the left one.
    Qt::MouseButton button = Qt::LeftButton;
  };
  for (const Case& c : {Case{"https://example.org/page", true, true}, Case{"HTTP://example.org/", true, true},
                        Case{"https://example.org/page", false, false}, Case{"file:///etc/passwd", true, false},
                        Case{"/usr/bin/env", true, false}, Case{"www.example.org", true, false},
                        Case{"https://example.org/right", true, false, Qt::RightButton}}) {
    TScriptedDesktop desktop;
    TCompactSplash splash;
    SetUpAsMainWindow(splash);
    splash.LinkText = c.link;
    splash.ShowSplash();
    // Both labels belong to the link row, but a click on the caption must do nothing.
    QLabel* target = c.clickLink ? splash.ValueLabels[5] : splash.CaptionLabels[5];
    QTest::mouseClick(target, c.button);
    EXPECT_EQ(desktop.Shell.Opened, c.opens ? std::vector<std::string>{c.link} : std::vector<std::string>{}) << c.link;
    EXPECT_TRUE(desktop.Shell.Started.empty()) << c.link;
    // Cursor and link colour are back whatever was clicked.
    EXPECT_EQ(splash.ValueLabels[5]->palette().color(QPalette::WindowText), QColor(50, 50, 100)) << c.link;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.link;
  }
}

TEST(CompactSplash, ALinkTheDesktopCannotOpenIsShownWithTheCause) {
  TScriptedDesktop desktop;
  desktop.Shell.OpenSucceeds = false;
  TCompactSplash splash;
  SetUpAsMainWindow(splash);
  splash.LinkText = "https://example.org/page";
  splash.ShowSplash();
  QTest::mouseClick(splash.ValueLabels[5], Qt::LeftButton);
  ASSERT_EQ(desktop.Dialogs.Boxes.size(), 1u);
  EXPECT_EQ(desktop.Dialogs.Boxes[0].Text, "Task failed\n" + desktop.Shell.OpenFailureCause);
}

TEST(CompactSplash, TheDateLineNeverGoesBelowItsFloor) {
  EXPECT_GE(TCompactSplash::DisplayYear(2002), 2002);
  // The argument is a lower bound: a year this far ahead comes back unchanged, while 2002 may come
  // back as a later one.
  EXPECT_EQ(TCompactSplash::DisplayYear(99999), 99999);
  TCompactSplash splash;
  // DateLine is already filled by the constructor, so it can be read without showing the form.
  EXPECT_NE(splash.DateLine.find(std::to_string(TCompactSplash::DisplayYear(2002))), std::string::npos);
}

}  // namespace
