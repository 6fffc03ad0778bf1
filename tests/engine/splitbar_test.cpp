// The resize bars without windows: thickness and limits, clamping, the linked geometry of a
// set while each bar is dragged, scroll offsets and the forwarding of events.
#include "engine/SplitBar.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// The downcast is unchecked, so it holds only while the bar's grip really is a THeadlessGrip; with
// another grip class behind the bar, using Cursor or Scroll through it would be undefined.
THeadlessGrip& HeadlessGrip(TSplitBar& bar) { return static_cast<THeadlessGrip&>(bar.Grip()); }

// A linked set as the canvas makes it: thickness 10, limits 1..32766, corner at 450 x 350.
struct BarSet {
  TSplitBar bottom, right, corner;
  int moves = 0;
  int releases = 0;
  TObject* lastSender = nullptr;

  // The handlers capture this, so a BarSet must stay where it was built. They are in place before
  // Link and SetLimits, which may already fire them, so a test that counts moves zeroes the
  // counter first.
  BarSet() {
    bottom.SetKind(TSplitBar::kBottom);
    right.SetKind(TSplitBar::kRight);
    corner.SetKind(TSplitBar::kCorner);
    for (TSplitBar* bar : {&bottom, &right, &corner}) {
      bar->OnMove = [this](TObject* sender) {
        ++moves;
        lastSender = sender;
      };
      bar->OnRelease = [this](TObject* sender) {
        ++releases;
        lastSender = sender;
      };
    }
    bottom.Link(nullptr, &bottom, &right, &corner, 10);
    // The values run MinX, X, MaxX, MinY, Y, MaxY.
    const TSplitBarLimits limits{1, 200, 32766, 1, 200, 32766};
    for (TSplitBar* bar : {&bottom, &right, &corner}) bar->SetLimits(limits);
    // Starting from the corner's own limits changes the position alone; the other two bars follow
    // through the link.
    TSplitBarLimits size = corner.Limits();
    size.X = 450;
    size.Y = 350;
    corner.SetLimits(size);
  }

  // One complete drag. The press point 3, 3 is just an anchor: the bar moves by the difference
  // from it, which is dx and dy.
  void Drag(TSplitBar& bar, int dx, int dy) {
    bar.GripMouseDown(3, 3);
    bar.GripMouseMove(3 + dx, 3 + dy);
    bar.GripMouseUp();
  }
};

TEST(SplitBar, ThicknessIsLimitedAndOnlyAChangeRepositions) {
  TSplitBar bar;
  int moves = 0;
  bar.OnMove = [&](TObject*) { ++moves; };
  bar.SetThickness(2);
  EXPECT_EQ(bar.Thickness(), 4);
  bar.SetThickness(500);
  EXPECT_EQ(bar.Thickness(), 128);
  // The clamping calls above may have counted too. From here 128 to 20 is a change, and 20 to 20
  // is not.
  moves = 0;
  bar.SetThickness(20);
  bar.SetThickness(20);
  EXPECT_EQ(moves, 1);
}

TEST(SplitBar, ReversedLimitsAreSwappedBeforeClamping) {
  TSplitBar bar;
  bar.SetKind(TSplitBar::kCorner);
  // The ranges 50..10 and 60..20 are first turned round to 10..50 and 20..60. The upper bound then
  // leaves room for the bar's thickness of 7, so X 100 ends at 43, while Y 0 rises to the plain
  // minimum of 20.
  bar.SetLimits(TSplitBarLimits{50, 100, 10, 60, 0, 20});
  const TSplitBarLimits& limits = bar.Limits();
  EXPECT_EQ(limits.MinX, 10);
  EXPECT_EQ(limits.MaxX, 50);
  EXPECT_EQ(limits.MinY, 20);
  EXPECT_EQ(limits.MaxY, 60);
  EXPECT_EQ(limits.X, 50 - 7);
  EXPECT_EQ(limits.Y, 20);
}

TEST(SplitBar, KindSetsTheSizingCursor) {
  const std::pair<uint8_t, TCursor> cases[] = {{TSplitBar::kBottom, TCursor::crSizeNS},
                                               {TSplitBar::kRight, TCursor::crSizeWE},
                                               {TSplitBar::kCorner, TCursor::crSizeNWSE},
                                               {TSplitBar::kBottom | TSplitBar::kCorner, TCursor::crSizeNS},
                                               {0, TCursor::crDefault}};
  for (const auto& [kind, cursor] : cases) {
    TSplitBar bar;
    // Setting every bit first shows that the next call replaces the kind instead of adding to it,
    // and that kind 0 really puts the default cursor back.
    bar.SetKind(TSplitBar::kRight | TSplitBar::kCorner | TSplitBar::kBottom);
    bar.SetKind(kind);
    EXPECT_EQ(HeadlessGrip(bar).Cursor, cursor) << int(kind);
  }
}

TEST(SplitBar, LinkedSetOutlinesTheCornerPosition) {
  BarSet set;
  EXPECT_EQ(set.bottom.Grip().Bounds(), Rect(0, 350, 450, 360));
  EXPECT_EQ(set.right.Grip().Bounds(), Rect(450, 0, 460, 350));
  EXPECT_EQ(set.corner.Grip().Bounds(), Rect(450, 350, 460, 360));
}

TEST(SplitBar, EachBarMovesTheOthersOnlyAlongItsOwnAxis) {
  struct Case {
    const char* name;
    TSplitBar BarSet::*bar;
    TPoint corner;
  };
  // From 450, 350 a drag of -20, -20 moves the bottom bar in y alone and the right bar in x alone;
  // the corner takes both parts.
  const Case cases[] = {{"bottom", &BarSet::bottom, {450, 330}},
                        {"right", &BarSet::right, {430, 350}},
                        {"corner", &BarSet::corner, {430, 330}}};
  for (const Case& c : cases) {
    BarSet set;
    set.releases = 0;
    set.Drag(set.*c.bar, -20, -20);
    const TSplitBarLimits& corner = set.corner.Limits();
    EXPECT_EQ(TPoint(corner.X, corner.Y), c.corner) << c.name;
    EXPECT_EQ(set.bottom.Grip().Bounds(), Rect(0, c.corner.Y, c.corner.X, c.corner.Y + 10)) << c.name;
    EXPECT_EQ(set.right.Grip().Bounds(), Rect(c.corner.X, 0, c.corner.X + 10, c.corner.Y)) << c.name;
    EXPECT_EQ(set.corner.Grip().Bounds(), Rect(c.corner.X, c.corner.Y, c.corner.X + 10, c.corner.Y + 10)) << c.name;
    EXPECT_EQ(set.releases, 1) << c.name;
    EXPECT_FALSE((set.*c.bar).Dragging()) << c.name;
  }
}

TEST(SplitBar, DragStopsAtTheLimits) {
  // The highest position is 32766 less the thickness of 10. In the last case 450 + INT32_MAX does
  // not fit 32 bits, and the result must still be the upper limit, not a wrapped negative number.
  const std::pair<TPoint, TPoint> cases[] = {
      {{40000, 50000}, {32756, 32756}}, {{-1000, -1000}, {1, 1}}, {{INT32_MAX, INT32_MIN}, {32756, 1}}};
  for (const auto& [delta, expected] : cases) {
    BarSet set;
    set.corner.GripMouseDown(0, 0);
    set.corner.GripMouseMove(delta.X, delta.Y);
    const TSplitBarLimits& limits = set.corner.Limits();
    EXPECT_EQ(TPoint(limits.X, limits.Y), expected) << delta.X << "," << delta.Y;
  }
}

TEST(SplitBar, MovesAreOnlyFollowedWhileDragging) {
  BarSet set;
  set.corner.GripMouseMove(50, 50);
  set.corner.GripMouseUp();
  EXPECT_EQ(set.corner.Limits().X, 450);
  EXPECT_EQ(set.releases, 0);
}

TEST(SplitBar, ScrolledParentShiftsTheWindowButNotThePosition) {
  TSplitBar bar;
  bar.SetKind(TSplitBar::kCorner);
  // The scroll offset has to be there before SetLimits places the window: 300 - 100 gives 200 and
  // 200 - 50 gives 150. GetGripRect adds the offset back.
  HeadlessGrip(bar).Scroll = TPoint{100, 50};
  bar.SetLimits(TSplitBarLimits{1, 300, 32766, 1, 200, 32766});
  EXPECT_EQ(bar.Grip().Bounds().Left, 200);
  EXPECT_EQ(bar.Grip().Bounds().Top, 150);
  EXPECT_EQ(bar.GetGripRect(), TPoint(300, 200));
  EXPECT_EQ(bar.Limits().X, 300);
  EXPECT_EQ(bar.Limits().Y, 200);
}

TEST(SplitBar, EventsGoToTheFirstLinkedBarWithAHandlerWithTheBarAsSender) {
  TSplitBar bottom, right, corner;
  bottom.SetKind(TSplitBar::kBottom);
  right.SetKind(TSplitBar::kRight);
  corner.SetKind(TSplitBar::kCorner);
  std::vector<TObject*> senders;
  corner.OnMove = [&](TObject* sender) { senders.push_back(sender); };
  corner.OnRelease = [&](TObject* sender) { senders.push_back(sender); };
  bottom.Link(nullptr, &bottom, &right, &corner, 10);
  senders.clear();
  right.DoMove();
  right.DoRelease();
  EXPECT_EQ(senders, (std::vector<TObject*>{&right, &right}));
  // The bottom bar comes before the corner in the search, so its new handler now takes the event.
  // Its exception stays inside DoMove, and the corner's handler is not tried as a substitute,
  // which keeps the count at 2.
  bottom.OnMove = [](TObject*) { throw std::runtime_error("handler failed"); };
  EXPECT_NO_THROW(right.DoMove());
  EXPECT_EQ(senders.size(), 2u);
}

TEST(SplitBar, RepositionAtTheSamePlaceStillFiresOnce) {
  BarSet set;
  set.moves = 0;
  // The count is one for the whole set, not one for each linked bar.
  set.corner.Reposition();
  EXPECT_EQ(set.moves, 1);
}

TEST(SplitBar, UnlinkFromAnyMemberUnlinksTheWholeSet) {
  BarSet set;
  set.right.Unlink();
  for (TSplitBar* bar : {&set.bottom, &set.right, &set.corner}) {
    EXPECT_EQ(bar->LinkBottom(), nullptr);
    EXPECT_EQ(bar->LinkRight(), nullptr);
    EXPECT_EQ(bar->LinkCorner(), nullptr);
  }
}
}  // namespace
