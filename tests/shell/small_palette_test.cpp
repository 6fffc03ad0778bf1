// The colour pair picker and its eye dropper: layout, swap, the colour dialog and the
// screen-colour drag, through the scripted desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>

#include "common/ScriptedDesktop.h"
#include "shell/EyeDropper.h"
#include "shell/SmallPalette.h"
#include "shell/Swatch.h"

namespace {
// Drives the colour pair control by sending mouse events straight to its swatches, with a scripted
// screen and colour dialog behind it. Two states are followed separately: the committed pair, and
// the colours the swatches show, which run ahead of the pair during a drag. Leaving a swatch with
// the left button held shows the colour under the screen cursor, releasing commits it, and a
// release inside opens the colour dialog.
constexpr TColor kRed = RGB(255, 0, 0);
constexpr TColor kGreen = RGB(0, 200, 0);
constexpr TColor kChosen = RGB(10, 20, 30);

void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
  // Qt reports the buttons still held after the event, so a release carries none.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  // Delivered directly to the widget even when the point lies outside it, as a real drag is while
  // the widget holds the mouse.
  QApplication::sendEvent(widget, &event);
}
void Press(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) { Mouse(w, QEvent::MouseButtonPress, at, b); }
void Move(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) { Mouse(w, QEvent::MouseMove, at, b); }
void Release(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
  Mouse(w, QEvent::MouseButtonRelease, at, b);
}

class SmallPaletteTest : public testing::Test {
 protected:
  // The scripted cursor stays at one red pixel, so a drag picks red wherever the events themselves
  // are aimed.
  SmallPaletteTest() {
    desktop.Screen.Cursor = TPoint{700, 500};
    desktop.Screen.Pixels[{700, 500}] = kRed;
  }
  // Declared before the palette so that the scripted desktop is there when the palette is built
  // and outlives it.
  TScriptedDesktop desktop;
  TSmallPalette palette;
};

QRect Geometry(const QWidget* w) { return w->geometry(); }
}  // namespace

TEST(EyeDropperTest, ReadsThroughTheScreenAndKeepsTheLastColourWhereItCannot) {
  TScriptedDesktop desktop;
  desktop.Screen.Pixels[{3, 4}] = kGreen;
  desktop.Screen.Cursor = TPoint{3, 4};
  TEyeDropper dropper;
  // This pixel is not scripted, so the read fails and the dropper answers with its last colour,
  // black at the start. After the green read the same kind of failure gives green.
  EXPECT_EQ(dropper.PixelAt(99, 99), clBlack) << "nothing read yet";
  EXPECT_EQ(dropper.ColorUnderCursor(), kGreen);
  EXPECT_EQ(dropper.PixelAt(INT32_MAX, INT32_MAX), kGreen);
  desktop.Screen.HasCursor = false;
  // The pixel changes as well, so a dropper that still read the old position would answer red.
  desktop.Screen.Pixels[{3, 4}] = kRed;
  EXPECT_EQ(dropper.ColorUnderCursor(), kGreen) << "no pointer position: the last colour";
}

TEST_F(SmallPaletteTest, StartsWhiteOverBlackAndSixtyPixelsWide) {
  EXPECT_EQ(palette.Foreground(), clWhite);
  EXPECT_EQ(palette.Background(), clBlack);
  EXPECT_EQ(palette.ForePanel()->Color(), clWhite);
  EXPECT_EQ(palette.BackPanel()->Color(), clBlack);
  EXPECT_EQ(Geometry(palette.ForePanel()), QRect(0, 0, 21, 21));
  // Two pixels separate the parts: 21 + 2 = 23, and 23 + 14 + 2 = 39. The back panel then ends at
  // 39 + 21 = 60, the width of the form.
  EXPECT_EQ(Geometry(palette.SwapButton()), QRect(23, 5, 14, 14));
  EXPECT_EQ(Geometry(palette.BackPanel()), QRect(39, 4, 21, 21));
  EXPECT_EQ(palette.Form()->width(), 60);
}

TEST_F(SmallPaletteTest, HeightFortyLaysTheControlOutAgainAndANegativeHeightIsIgnored) {
  // The panels are 4 less than the height, 36, and the button two thirds of that, 24, centred at
  // (40 - 24) / 2 = 8. The width follows: 36 + 2 + 24 + 2 + 36 = 100.
  palette.SetHeight(40);
  EXPECT_EQ(Geometry(palette.ForePanel()), QRect(0, 0, 36, 36));
  EXPECT_EQ(Geometry(palette.SwapButton()), QRect(38, 8, 24, 24));
  EXPECT_EQ(Geometry(palette.BackPanel()), QRect(64, 4, 36, 36));
  EXPECT_EQ(palette.Form()->size(), QSize(100, 40));
  palette.SetHeight(-1);
  EXPECT_EQ(palette.Form()->size(), QSize(100, 40));
}

TEST_F(SmallPaletteTest, SwapExchangesThePairAndTwiceGivesItBack) {
  palette.SetColors(kRed, kGreen);
  palette.SwapButton()->click();
  EXPECT_EQ(palette.Foreground(), kGreen);
  EXPECT_EQ(palette.Background(), kRed);
  EXPECT_EQ(palette.ForePanel()->Color(), kGreen);
  palette.SwapButton()->click();
  EXPECT_EQ(palette.Foreground(), kRed);
  EXPECT_EQ(palette.Background(), kGreen);
}

TEST_F(SmallPaletteTest, SettingThePairItHoldsLeavesAPickedColourShowing) {
  // PaintPanels changes what the swatches show and not the pair. The pair is still white and
  // black, so the next SetColors finds nothing new and leaves the green; once one colour differs,
  // both panels are painted again.
  palette.PaintPanels(kGreen, clBlack);
  palette.SetColors(clWhite, clBlack);
  EXPECT_EQ(palette.ForePanel()->Color(), kGreen);
  palette.SetColors(clWhite, kRed);
  EXPECT_EQ(palette.ForePanel()->Color(), clWhite);
  EXPECT_EQ(palette.BackPanel()->Color(), kRed);
}

TEST_F(SmallPaletteTest, DraggingOutOfASwatchShowsTheScreenColourAndCommitsItOnRelease) {
  struct Case {
    const char* name;
    bool background;
  };
  for (const Case& c : {Case{"foreground", false}, Case{"background", true}}) {
    SCOPED_TRACE(c.name);
    palette.SetColors(clWhite, clBlack);
    TSwatch* swatch = c.background ? palette.BackPanel() : palette.ForePanel();
    TSwatch* other = c.background ? palette.ForePanel() : palette.BackPanel();
    const TColor before = c.background ? clBlack : clWhite;
    Press(swatch, QPoint(5, 5));
    // This point is one past the last pixel in both directions and still does not start the
    // picking.
    Move(swatch, QPoint(swatch->width(), swatch->height()));
    EXPECT_EQ(swatch->Color(), before) << "the right and bottom edge count as inside";
    Move(swatch, QPoint(-3, 8));
    EXPECT_EQ(swatch->Color(), kRed);
    // The pair keeps its old colour until the release, although the swatch already shows red.
    EXPECT_EQ(c.background ? palette.Background() : palette.Foreground(), before);
    EXPECT_EQ(other->Color(), c.background ? clWhite : clBlack);
    Release(swatch, QPoint(-3, 8));
    EXPECT_EQ(c.background ? palette.Background() : palette.Foreground(), kRed);
    EXPECT_TRUE(desktop.Dialogs.ColorRequests.empty()) << "a release outside is no click";
  }
}

TEST_F(SmallPaletteTest, AReleaseBackInsideAfterADragOpensTheDialogOnThePickedColour) {
  struct Case {
    const char* name;
    bool confirm;
    TColor committed;
  };
  for (const Case& c : {Case{"cancelled: the picked colour stays", false, kRed}, Case{"confirmed", true, kChosen}}) {
    SCOPED_TRACE(c.name);
    palette.SetColors(clWhite, clBlack);
    desktop.Dialogs.ColorRequests.clear();
    // Without a queued colour the dialog counts as cancelled.
    if (c.confirm) desktop.Dialogs.Colors.push_back(kChosen);
    TSwatch* swatch = palette.ForePanel();
    Press(swatch, QPoint(5, 5));
    // The swatch is 21 wide, so x = 50 is outside and picks red. Coming back inside does not undo
    // that: the dialog opens on red, and cancelling it commits red rather than the white from
    // before the drag.
    Move(swatch, QPoint(50, 5));
    Move(swatch, QPoint(6, 6));
    Release(swatch, QPoint(6, 6));
    ASSERT_EQ(desktop.Dialogs.ColorRequests.size(), 1u);
    EXPECT_EQ(desktop.Dialogs.ColorRequests[0], kRed);
    EXPECT_EQ(palette.Foreground(), c.committed);
    EXPECT_FALSE(palette.Dragging());
  }
}

TEST_F(SmallPaletteTest, ARightButtonDragPicksNothingAndOpensNoDialog) {
  TSwatch* swatch = palette.ForePanel();
  Press(swatch, QPoint(5, 5), Qt::RightButton);
  Move(swatch, QPoint(-5, -5), Qt::RightButton);
  // With the left button, a release at this inside point would open the dialog.
  Release(swatch, QPoint(5, 5), Qt::RightButton);
  EXPECT_EQ(swatch->Color(), clWhite);
  EXPECT_EQ(palette.Foreground(), clWhite);
  EXPECT_TRUE(desktop.Dialogs.ColorRequests.empty());
}

TEST_F(SmallPaletteTest, ThePaletteLeavesItsOwnersFormWhenFreed) {
  QWidget owner;
  auto owned = std::make_unique<TSmallPalette>();
  owned->Form()->setParent(&owner);
  // A parent widget deletes the children it still has, so a freed palette must not leave its form
  // in the owner's list.
  owned.reset();
  EXPECT_TRUE(owner.findChildren<QWidget*>().isEmpty());
}
