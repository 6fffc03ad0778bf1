// The shared timer over a manual platform timer and a scripted tick count: the slot table,
// the platform interval, the due test across the wrap of the tick count, and sweeps whose
// handlers raise, free their own slot or watch the platform timer.
#include "shell/MultiTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Tick.h"
#include "platform/TimerSource.h"

namespace {
// Runs a TMultiTimer without real time passing. The fixture installs a manual platform timer and a
// tick count read from its own field before it makes the timer, so the platform timer the
// constructor creates is the last one in the source. SweepAt moves the tick and fires that timer,
// which makes the shared timer walk its slots and call the events that are due. The tests then
// look at call counts, the Highest slot in use, and the interval and enabled state left on the
// platform timer.
class MultiTimerTest : public testing::Test {
 protected:
  MultiTimerTest() {
    SetTimerSource(&source);
    SetTickSource([this] { return tick; });
    timer = std::make_unique<TMultiTimer>();
    platform = source.Timers.back();
  }
  ~MultiTimerTest() override {
    // The timer goes first, while both sources are still installed; the tick source captures this
    // fixture and must not stay registered after it.
    timer.reset();
    SetTickSource({});
    SetTimerSource(nullptr);
  }

  void SweepAt(uint32_t at) {
    tick = at;
    platform->Fire();
  }
  // A slot whose event counts its calls in calls[slot number].
  int AddCounting(int interval, bool enabled = true) {
    // The event's number n is the size of calls before the push below, not the slot AddTimer
    // returns. The two agree only while calls holds one entry for each slot handed out so far, so
    // tests that add a slot by hand push a 0 themselves before they call this.
    const int slot = timer->AddTimer(
        interval, [this, n = static_cast<int>(calls.size())](TObject*) { ++calls[n]; }, enabled);
    calls.push_back(0);
    return slot;
  }

  TManualTimerSource source;
  uint32_t tick = 1000;
  std::unique_ptr<TMultiTimer> timer;
  TManualTimer* platform = nullptr;
  std::vector<int> calls;
};

TEST_F(MultiTimerTest, ThousandSlotsThenNoneAndFreedNumbersComeBackLowestFirst) {
  for (int i = 0; i < TMultiTimer::kSlotCount; ++i) ASSERT_EQ(timer->AddTimer(100, nullptr, true), i);
  const TNotifyEvent noop = [](TObject*) {};
  // The refused slot has an event and an interval of 50, so it would pull the platform interval
  // down to 50 if it were counted. The thousand slots before it have no event and leave the
  // interval at its longest.
  EXPECT_EQ(timer->AddTimer(50, noop, true), -1);
  EXPECT_EQ(timer->Highest(), 999);
  EXPECT_EQ(platform->Interval(), TMultiTimer::kLongestInterval) << "the refused slot must change nothing";

  // Freed as 17 then 5 but handed out as 5 then 17: the lowest free number wins, not the one freed
  // first.
  timer->RemoveTimer(17);
  timer->RemoveTimer(5);
  EXPECT_EQ(timer->AddTimer(100, nullptr, true), 5);
  EXPECT_EQ(timer->AddTimer(100, nullptr, true), 17);
  timer->RemoveTimer(999);
  timer->RemoveTimer(998);
  EXPECT_EQ(timer->Highest(), 997);
  // Removing upwards leaves 997 as the last slot in use, so the final removal has to bring Highest
  // from 997 straight to -1 over a table of free slots.
  for (int i = 0; i <= 997; ++i) timer->RemoveTimer(i);
  EXPECT_EQ(timer->Highest(), -1);
}

TEST_F(MultiTimerTest, NumbersOutsideTheTableOrOfFreeSlotsDoNothing) {
  const int kept = AddCounting(100, false);
  const int freed = AddCounting(100);
  timer->RemoveTimer(freed);
  // Just below the table, just past its last slot 999, a slot already freed, and one not used in
  // this test. If enabling the freed slot revived it, its event and interval of 100 would show in
  // the platform interval.
  for (const int index : {-1, 1000, freed, 500}) {
    SCOPED_TRACE(index);
    timer->SetTimerEnabled(index, true);
    timer->RemoveTimer(index);
    EXPECT_EQ(timer->Highest(), kept);
    EXPECT_EQ(platform->Interval(), TMultiTimer::kLongestInterval);
  }
  EXPECT_EQ(timer->AddTimer(100, nullptr, true), freed) << "a no-op removal must not free or reserve anything";
}

TEST_F(MultiTimerTest, PlatformIntervalIsTheShortestAmongSlotsThatCanFire) {
  struct TSlot {
    int interval;
    bool enabled;
    bool withEvent;
  };
  struct TCase {
    const char* name;
    std::vector<TSlot> slots;
    int expected;
  };
  const TCase cases[] = {
      {"none", {}, 10000},
      {"100 and 500", {{500, true, true}, {100, true, true}}, 100},
      {"a disabled slot does not count", {{500, true, true}, {100, false, true}}, 500},
      {"a slot without event does not count", {{500, true, true}, {100, true, false}}, 500},
      {"zero or less runs at 1 ms", {{0, true, true}, {-20, true, true}}, 1},
      {"above the limit runs at 10000 ms", {{25000, true, true}}, 10000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the table between cases; numbers that are already free are ignored.
    for (int i = 0; i < TMultiTimer::kSlotCount; ++i) timer->RemoveTimer(i);
    for (const TSlot& s : c.slots)
      timer->AddTimer(s.interval, s.withEvent ? [](TObject*) {} : TNotifyEvent{}, s.enabled);
    EXPECT_EQ(platform->Interval(), c.expected);
  }
}

TEST_F(MultiTimerTest, SwitchingAndRemovingSlotsMovesThePlatformInterval) {
  const int fast = AddCounting(100);
  const int slow = AddCounting(500);
  EXPECT_EQ(platform->Interval(), 100);
  timer->SetTimerEnabled(fast, false);
  EXPECT_EQ(platform->Interval(), 500);
  timer->SetTimerEnabled(fast, true);
  EXPECT_EQ(platform->Interval(), 100);
  // With both slots gone the platform timer falls back to 10000 ms but keeps running.
  timer->RemoveTimer(fast);
  timer->RemoveTimer(slow);
  EXPECT_EQ(platform->Interval(), 10000);
  EXPECT_TRUE(platform->Enabled());
}

TEST_F(MultiTimerTest, SlotsAreServedInOrderWithTheTimerAsSenderAndTheTimerStopped) {
  std::vector<int> order;
  for (const int n : {0, 1, 2}) {
    timer->AddTimer(
        100,
        [&, n](TObject* sender) {
          EXPECT_EQ(sender, timer.get());
          EXPECT_FALSE(platform->Enabled()) << "no nested sweep while a handler runs";
          order.push_back(n);
        },
        true);
  }
  // Elapsed time equal to the interval already counts as due.
  SweepAt(tick + 100);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(platform->Enabled());
}

TEST_F(MultiTimerTest, LongSlotComesDueEveryThirdSweepAndDisabledSlotsComeDueInSilence) {
  const int longSlot = AddCounting(25000);
  const int silent = AddCounting(10000, false);
  const uint32_t start = tick;
  // The platform interval is capped at 10000 ms, so a 25000 ms slot is only looked at every 10 s.
  // It is due at 30 s, counts afresh from there, is too early at 40 s and 50 s with 10 s and 20 s
  // elapsed, and is due again at 60 s.
  for (int sweep = 1; sweep <= 6; ++sweep) SweepAt(start + 10000u * sweep);
  EXPECT_EQ(calls[longSlot], 2);  // at 30 s and 60 s

  // The disabled slot's due point moved on without a call, last at 60 s. At 65 s only 5 s have
  // passed; at 70 s the full 10 s have.
  timer->SetTimerEnabled(silent, true);
  SweepAt(start + 65000);
  EXPECT_EQ(calls[silent], 0) << "switching a slot on must not fire it before its interval";
  SweepAt(start + 70000);
  EXPECT_EQ(calls[silent], 1);
}

TEST_F(MultiTimerTest, ElapsedTimeSurvivesTheWrapOfTheTickCount) {
  struct TCase {
    uint32_t registered;
    uint32_t sweep;
    int interval;
    bool due;
  };
  // In the last case plain unsigned subtraction of 500 from 400 gives 2^32 - 100, which would
  // exceed any interval, yet the slot must not fire.
  const TCase cases[] = {
      {4294967246u, 60, 110, true},                                                   // 2^32 - 50 to 60: 110 ms
      {4294967246u, 60, 111, false},          {2147483638u, 2147483738u, 100, true},  // 2^31 - 10 to 2^31 + 90: 100 ms
      {2147483638u, 2147483737u, 100, false}, {500, 400, 0, false},  // a sweep before the registration is not after it
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.registered << " -> " << c.sweep);
    for (int i = 0; i < TMultiTimer::kSlotCount; ++i) timer->RemoveTimer(i);
    calls.clear();
    // The tick must be set before the slot is added, since registration is where its elapsed time
    // starts.
    tick = c.registered;
    const int slot = AddCounting(c.interval);
    SweepAt(c.sweep);
    EXPECT_EQ(calls[slot], c.due ? 1 : 0);
  }
}

TEST_F(MultiTimerTest, RaisingHandlerEndsTheSweepAndTheRestAreServedNext) {
  int raised = 0;
  timer->AddTimer(
      100,
      [&](TObject*) {
        // Only the first call throws; the counter is raised before the throw, so later calls would
        // still be counted.
        if (raised++ == 0) throw std::runtime_error("handler failed");
      },
      true);
  calls.push_back(0);
  const int after = AddCounting(100);
  // The exception must not come out of the sweep, or this line would fail the test.
  SweepAt(tick + 100);
  EXPECT_EQ(calls[after], 0);
  EXPECT_TRUE(platform->Enabled()) << "a raising handler must not stop the timer";
  SweepAt(tick + 50);  // the raising slot took its new due point, the skipped one did not
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(calls[after], 1);
}

TEST_F(MultiTimerTest, HandlerFreeingItsOwnSlotRunsOnceAndTheSweepGoesOn) {
  int selfCalls = 0;
  int self = -1;
  const std::string captured(64, 'x');  // read after the removal: a freed event would show here
  self = timer->AddTimer(
      100,
      [&, captured](TObject*) {
        ++selfCalls;
        timer->RemoveTimer(self);
        EXPECT_EQ(captured.size(), 64u);
      },
      true);
  // Keeps calls in step with the slot numbers, as slot 0 was added by hand.
  calls.push_back(0);
  const int after = AddCounting(100);
  SweepAt(tick + 100);
  SweepAt(tick + 100);
  EXPECT_EQ(selfCalls, 1);
  EXPECT_EQ(calls[after], 2);
  EXPECT_EQ(timer->Highest(), after);
}

TEST_F(MultiTimerTest, SlotAddedDuringASweepIsNotServedInIt) {
  int addedCalls = 0;
  const auto counted = [&](TObject*) { ++addedCalls; };
  bool added = false;
  timer->AddTimer(
      100,
      [&](TObject*) {
        if (added) return;
        added = true;
        EXPECT_EQ(timer->AddTimer(1, counted, true), 1) << "visited, but not due yet";
        EXPECT_EQ(timer->AddTimer(0, counted, true), 3) << "above the Highest read at the sweep's start";
      },
      true);
  const int gap = timer->AddTimer(100, nullptr, true);
  timer->AddTimer(100, nullptr, true);
  // Leaves slot 1 free below slot 2, so the handler's first new slot lands inside the range being
  // swept and its second lands at 3, beyond it.
  timer->RemoveTimer(gap);
  SweepAt(tick + 100);
  EXPECT_EQ(addedCalls, 0);
  SweepAt(tick + 1);
  EXPECT_EQ(addedCalls, 2);
}

TEST(MultiTimerAccessor, OneInstanceUntilItIsFreed) {
  TManualTimerSource source;
  SetTimerSource(&source);
  TMultiTimer* first = MultiTimer();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(MultiTimer(), first);
  // A new instance may get the address of the freed one, so comparing pointers would prove
  // nothing. The count of platform timers does: two were created, one for each instance.
  delete first;
  TMultiTimer* second = MultiTimer();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(source.Timers.size(), 2u);
  delete second;
  SetTimerSource(nullptr);
}
}  // namespace
