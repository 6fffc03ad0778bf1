// The toolbar's slots, layout and free area, hot tracking by the hover poll and the leave
// event, hints and cursor, the update tick, and clicks with one, two or three mouse buttons.
#include <QCursor>
#include <QPalette>

#include "ToolbarFixture.h"

namespace {
// Works on the form, toolbar and scripted screen of ToolbarFixture. The positions expected in
// these tests follow from the three buttons added here, so changing a glyph size or gap shifts
// most of the numbers below.
class ToolbarTest : public ToolbarFixture {
 protected:
  // Glyphs of 10 x 8, 20 x 12 and 6 x 8 with gaps 0, 5 and 0: cells 16, 26 and 12 wide.
  void AddThree() {
    // Each cell is its glyph's width plus 6. The ASSERTs also pin the slot numbers, since the
    // tests address the buttons as 0, 1 and 2.
    ASSERT_EQ(toolbar->AddButton("", "first", GlyphCode(10, 8), 11, 0), 0);
    ASSERT_EQ(toolbar->AddButton("", "second", GlyphCode(20, 12), 12, 5), 1);
    ASSERT_EQ(toolbar->AddButton("", "third", GlyphCode(6, 8), 13, 0), 2);
  }
  std::vector<int> Lefts() const { return {toolbar->Item(0).Left, toolbar->Item(1).Left, toolbar->Item(2).Left}; }
};

TEST_F(ToolbarTest, ButtonsLieLeftToRightWithTheirGapsAndTheFreeAreaAfterThem) {
  std::vector<TRect> seenOnResize;
  toolbar->OnResize = [&](TObject* sender) {
    EXPECT_EQ(sender, toolbar.get());
    seenOnResize.push_back(toolbar->FreeArea());
  };
  AddThree();
  // The third button starts at 16 + 26 + 5 = 47: the cells before it plus the second one's gap.
  EXPECT_EQ(Lefts(), (std::vector<int>{0, 16, 47}));
  EXPECT_EQ(toolbar->Item(1).Width, 26);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(toolbar->Item(i).Height, 18) << "every cell takes the row height";
  EXPECT_EQ(form->height(), 22);  // the tallest cell and two lines of 2
  EXPECT_EQ(toolbar->TallestGlyph(), 12);
  // The last cell ends at 47 + 12 = 59 and the free area starts 3 further on, at 62. It runs to
  // the form's right edge.
  EXPECT_EQ(toolbar->FreeArea(), Rect(62, 3, 200, 19));
  EXPECT_EQ(toolbar->Buffer().Width(), 200);
  EXPECT_EQ(toolbar->Buffer().Height(), 18);
  EXPECT_FALSE(seenOnResize.empty()) << "the first button changed the form's height";
  form->resize(250, form->height());
  EXPECT_EQ(seenOnResize.back(), Rect(62, 3, 250, 19)) << "OnResize sees the new layout";

  toolbar->SetButtonVisible(1, false);
  // A hidden button gives up its cell and its gap, so the third moves to 16 and the free area
  // starts at 16 + 12 + 3 = 31.
  EXPECT_EQ(toolbar->Item(2).Left, 16);
  EXPECT_EQ(toolbar->FreeArea().Left, 31);
  EXPECT_EQ(form->height(), 22) << "the laid-out row height stays when the tallest is hidden";
  EXPECT_EQ(toolbar->TallestGlyph(), 8);
  toolbar->SetSizeByVisibleOnly(false);
  EXPECT_EQ(toolbar->TallestGlyph(), 12) << "hidden buttons count once the owner says so";

  toolbar->SetShowTopLine(false);
  toolbar->SetShowBottomLine(false);
  // Each line takes 2 from the form's height: 22 - 2 - 2 = 18, the bare row. Without the top line
  // the buffer starts at 0.
  EXPECT_EQ(form->height(), 18);
  EXPECT_EQ(toolbar->BufferTop(), 0);
}

TEST_F(ToolbarTest, ZeroWidthFormKeepsAOnePixelBuffer) {
  AddThree();
  form->resize(0, form->height());
  toolbar->Invalidate();
  // The buffer keeps at least one column so that painting has a bitmap to work on. The layout does
  // not shrink with the form, so the free area still starts at 62, beyond its edge.
  EXPECT_EQ(toolbar->Buffer().Width(), 1);
  EXPECT_EQ(toolbar->FreeArea().Left, 62);
}

TEST_F(ToolbarTest, CaptionGlyphIsTheTextOnItsKeyColour) {
  // With an empty glyph code the button draws its picture from the caption.
  const int plain = toolbar->AddButton("Apply", "apply", "", 31, 0);
  TFont* font = toolbar->GetButtonFont(plain);
  ASSERT_NE(font, nullptr);
  const TBitmap& glyph = *toolbar->Item(plain).Glyph;
  // Text is measured through a canvas, so a 1 x 1 bitmap with the button's font gives the expected
  // size without drawing anything.
  TBitmap measure(1, 1);
  measure.Canvas().Font().Assign(*font);
  EXPECT_EQ(glyph.Width(), measure.Canvas().TextWidth("Apply") + 10);
  EXPECT_EQ(glyph.Height(), measure.Canvas().TextHeight("Apply"));
  EXPECT_EQ(glyph.Canvas().Pixel(0, 0), clWhite);
  EXPECT_EQ(toolbar->Item(plain).Width, glyph.Width() + 6);

  // The corner pixel carries the key colour, which is left out when the button is painted. A white
  // caption on a white key would vanish with it, so the key changes to black.
  font->SetColor(clWhite);
  toolbar->SetButtonFont(plain, font);
  EXPECT_EQ(toolbar->Item(plain).Glyph->Canvas().Pixel(0, 0), clBlack) << "a white caption stands on black";
}

TEST_F(ToolbarTest, FortyButtonsAtMostAndClearingBelowTheCountKeepsIt) {
  for (int i = 0; i < TToolbars::kButtonCount; ++i) ASSERT_EQ(toolbar->AddButton("", "", GlyphCode(2, 2), i, 0), i);
  EXPECT_EQ(toolbar->AddButton("", "", GlyphCode(2, 2), 99, 0), -1);
  EXPECT_EQ(toolbar->Count(), 40);

  // The count reaches up to the highest slot in use, so emptying slots 0 and 1 leaves it at 40.
  // The next button then takes the lowest empty slot, 0.
  toolbar->ClearButtons(0, 1);
  EXPECT_EQ(toolbar->Count(), 40);
  EXPECT_EQ(toolbar->AddButton("", "", GlyphCode(2, 2), 7, 0), 0);
  EXPECT_EQ(toolbar->Count(), 40) << "a button in a lower slot must not shrink the count";
  // Here the cleared range reaches the end, so the count falls to the first cleared slot, 30.
  toolbar->ClearButtons(30, 39);
  EXPECT_EQ(toolbar->Count(), 30);
  // A start of -1 empties the bar whatever the end is: the count goes to 0 although slots 6 to 29
  // lie outside -1 to 5.
  toolbar->ClearButtons(-1, 5);
  EXPECT_EQ(toolbar->Count(), 0);
  EXPECT_FALSE(toolbar->IsAssigned(0));
}

TEST_F(ToolbarTest, IndicesOutsideTheSlotsGiveNeutralAnswers) {
  AddThree();
  // -1 and 40 lie outside the slots, while 3 is a valid slot with no button in it. All three must
  // answer alike, and the setters must leave the layout as it was.
  for (const int index : {-1, 40, 3}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(toolbar->GetButtonTag(index), 0);
    EXPECT_EQ(toolbar->GetButtonHint(index), "");
    EXPECT_FALSE(toolbar->IsAssigned(index));
    EXPECT_EQ(toolbar->GetButtonFont(index), nullptr);
    toolbar->SetButtonVisible(index, false);
    toolbar->SetButtonEnabled(index, false);
    toolbar->SetButtonFont(index, nullptr);
  }
  EXPECT_EQ(Lefts(), (std::vector<int>{0, 16, 47}));
}

TEST_F(ToolbarTest, HoverPollFollowsThePointerOverEnabledButtonsOnly) {
  AddThree();
  toolbar->SetButtonEnabled(2, false);
  screen.HasCursor = true;
  struct TCase {
    QPoint at;
    int hot;
  };
  for (const TCase& c : {TCase{Centre(1), 1}, {Centre(2), -1}, {Centre(0), 0}, {QPoint(150, 8), -1}}) {
    // The scripted pointer is in screen coordinates, as a real one would be, so the point on the
    // form is mapped first.
    screen.Cursor = TPoint{form->mapToGlobal(c.at).x(), form->mapToGlobal(c.at).y()};
    Elapse(100);
    EXPECT_EQ(toolbar->HotIndex(), c.hot) << c.at.x();
  }
  screen.Cursor = TPoint{form->mapToGlobal(Centre(1)).x(), form->mapToGlobal(Centre(1)).y()};
  // The loop ended off the buttons after whole poll intervals, so the hot index starts at -1 and
  // the next poll is a full 100 ms away.
  Elapse(99);
  EXPECT_EQ(toolbar->HotIndex(), -1) << "the poll runs every 100 ms";
  Elapse(1);
  EXPECT_EQ(toolbar->HotIndex(), 1);
  Leave();
  EXPECT_EQ(toolbar->HotIndex(), 1) << "with a pointer position the poll, not the leave event, clears it";
}

TEST_F(ToolbarTest, WithoutAPointerPositionLeavingTheFormClearsTheHotButton) {
  AddThree();
  // The scripted screen is given no pointer position here, so the mouse event is the one source of
  // the hot button, and the leave event has to clear it.
  Mouse(QEvent::MouseMove, Centre(1), Qt::NoButton, Qt::NoButton);
  ASSERT_EQ(toolbar->HotIndex(), 1);
  Elapse(100);
  EXPECT_EQ(toolbar->HotIndex(), 1) << "a poll without a position keeps the hot button";
  Leave();
  EXPECT_EQ(toolbar->HotIndex(), -1);
}

TEST_F(ToolbarTest, HintFollowsEveryButtonWhileHotAndHandCursorFollowEnabledOnes) {
  AddThree();
  toolbar->SetButtonEnabled(2, false);
  // A disabled button still explains itself through its hint, but it does not become hot and keeps
  // the arrow cursor.
  Mouse(QEvent::MouseMove, Centre(2), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(form->toolTip(), "third");
  EXPECT_EQ(toolbar->HotIndex(), -1);
  EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
  Mouse(QEvent::MouseMove, Centre(1), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(form->toolTip(), "second");
  EXPECT_EQ(form->cursor().shape(), Qt::PointingHandCursor);
  Mouse(QEvent::MouseMove, QPoint(150, 8), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(form->toolTip(), "");
  EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ToolbarTest, UpdateTickFiresEvery500Ms) {
  int updates = 0;
  toolbar->OnUpdate = [&](TObject* sender) {
    EXPECT_EQ(sender, toolbar.get());
    ++updates;
  };
  for (int i = 0; i < 10; ++i) Elapse(100);
  // Ten steps of 100 ms make 1000 ms, which holds two periods of 500.
  EXPECT_EQ(updates, 2);
}

TEST_F(ToolbarTest, ChangedFormColourRepaintsAtTheNextPoll) {
  AddThree();
  QPalette palette = form->palette();
  palette.setColor(QPalette::Window, QColor(10, 90, 170));
  form->setPalette(palette);
  Elapse(100);
  // Column 150 lies in the free area behind the last button, so this pixel is plain background. No
  // resize or Invalidate call is made, which leaves the repaint to the poll.
  EXPECT_EQ(toolbar->Buffer().Canvas().Pixel(150, 8), RGB(10, 90, 170));
}

class ToolbarClickTest : public ToolbarTest {
 protected:
  void SetUp() override {
    AddThree();
    toolbar->SetButtonEnabled(2, false);
    // Records the hot index at the moment of the click, because the event passes just the sender.
    // An owner finds the clicked button in the same way.
    toolbar->OnClick = [this](TObject*) { clicks.push_back(toolbar->HotIndex()); };
  }
  std::vector<int> clicks;
};

TEST_F(ToolbarClickTest, ReleaseAnywhereClicksTheButtonThePressBeganOn) {
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(button);
    clicks.clear();
    Mouse(QEvent::MouseButtonPress, Centre(1), button, button);
    EXPECT_TRUE(toolbar->MouseHeld());
    // The pointer passes over button 0 and is let go in the free area, yet the click belongs to
    // button 1, where the press began.
    Mouse(QEvent::MouseMove, Centre(0), Qt::NoButton, button);
    EXPECT_EQ(toolbar->HotIndex(), 1) << "the hot button stays while held";
    Mouse(QEvent::MouseButtonRelease, QPoint(150, 8), button, Qt::NoButton);
    EXPECT_EQ(clicks, std::vector<int>{1});
    EXPECT_FALSE(toolbar->MouseHeld());
  }
}

TEST_F(ToolbarClickTest, PressOffAnEnabledButtonClicksWithNoHotButton) {
  for (const QPoint at : {QPoint(150, 8), Centre(2)}) {
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  // The click event comes even when the press hit the free area or a disabled button, so a handler
  // must be ready for an index of -1.
  EXPECT_EQ(clicks, (std::vector<int>{-1, -1}));
}

TEST_F(ToolbarClickTest, SecondMouseButtonDuringAPressNeitherMovesNorClicks) {
  Mouse(QEvent::MouseButtonPress, Centre(0), Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonPress, Centre(1), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
  EXPECT_EQ(toolbar->HotIndex(), 0);
  // The left button is still down, so this release does not end the press. The click comes when
  // the last button goes up, and it goes to button 0 where the first press began.
  Mouse(QEvent::MouseButtonRelease, Centre(1), Qt::RightButton, Qt::LeftButton);
  EXPECT_TRUE(clicks.empty());
  Mouse(QEvent::MouseButtonRelease, Centre(1), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(clicks, std::vector<int>{0}) << "one click per press";
}

TEST_F(ToolbarClickTest, HoverPollLeavesAHeldButtonAloneAndFollowsAgainInsideOnClick) {
  screen.HasCursor = true;
  screen.Cursor = TPoint{form->mapToGlobal(Centre(0)).x(), form->mapToGlobal(Centre(0)).y()};
  Mouse(QEvent::MouseButtonPress, Centre(1), Qt::LeftButton, Qt::LeftButton);
  // The pointer position says button 0 while button 1 is held. The poll must not move the hot
  // button, or the release would click the wrong one.
  Elapse(100);
  EXPECT_EQ(toolbar->HotIndex(), 1);
  // A modal dialog opened by the click runs the shared timer inside OnClick.
  toolbar->OnClick = [this](TObject*) {
    // The index is read before time passes. The press has already ended when OnClick runs, so the
    // poll inside Elapse moves the hot button from 1 to 0, and a handler that opens a dialog first
    // would read the wrong index.
    clicks.push_back(toolbar->HotIndex());
    Elapse(100);
  };
  Mouse(QEvent::MouseButtonRelease, Centre(1), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(clicks, std::vector<int>{1});
  EXPECT_EQ(toolbar->HotIndex(), 0);
}
}  // namespace
