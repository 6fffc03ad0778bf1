// The shared timer's slot table, platform interval and sweep, and its accessor.
#include "shell/MultiTimer.h"

#include <QCoreApplication>
#include <climits>
#include <exception>

#include "platform/Tick.h"
#include "support/General.h"

namespace {
TMultiTimer* gInstance = nullptr;

void FreeInstance() { delete gInstance; }

// Frees the instance when the program ends: with the Qt application when there is one (its
// timer belongs to the application's event loop), else at exit.
void ArrangeFreeing() {
  static const struct TFinaliser {
    ~TFinaliser() { FreeInstance(); }
  } finaliser;
  static bool withApplication = false;
  if (!withApplication && QCoreApplication::instance()) {
    qAddPostRoutine(FreeInstance);
    withApplication = true;
  }
}
}  // namespace

TMultiTimer::TMultiTimer() : timer_(TimerSource().CreateTimer()) {
  timer_->SetEnabled(false);
  timer_->OnTimer = [this] { TimerTick(); };
  Reset();
  SetTimerInterval(INT_MAX);
  timer_->SetEnabled(true);
}

TMultiTimer::~TMultiTimer() {
  try {
    Reset();
    timer_->OnTimer = nullptr;
    timer_->SetEnabled(false);
    timer_.reset();
  } catch (...) {
  }
  if (gInstance == this) gInstance = nullptr;
}

int TMultiTimer::AddTimer(int interval, TNotifyEvent event, bool enabled) {
  const int slot = FindFreeSlot(true);
  if (slot < 0) return -1;
  try {
    slotEvent_[slot] = std::move(event);
    slotInterval_[slot] = interval;
    slotLastFired_[slot] = GetTickCount();
    slotEnabled_[slot] = enabled;
    slotState_[slot] = kInUse;
    if (slot > highest_) RecomputeHighest();
    RecomputeInterval();
    return slot;
  } catch (const std::exception&) {
    ClearSlot(slot);
    return -1;
  }
}

void TMultiTimer::RemoveTimer(int index) {
  try {
    if (!ValidIndex(index) || slotState_[index] == kFree) return;
    ClearSlot(index);
    if (index == highest_) RecomputeHighest();
    RecomputeInterval();
  } catch (const std::exception&) {
  }
}

void TMultiTimer::SetTimerEnabled(int index, bool enabled) {
  try {
    if (!ValidIndex(index) || slotState_[index] == kFree || slotEnabled_[index] == enabled) return;
    slotEnabled_[index] = enabled;
    RecomputeInterval();
  } catch (const std::exception&) {
  }
}

void TMultiTimer::Reset() {
  const uint32_t now = GetTickCount();
  for (int i = 0; i < kSlotCount; ++i) {
    ClearSlot(i);
    slotLastFired_[i] = now;
  }
  highest_ = -1;
}

bool TMultiTimer::ValidIndex(int index) { return index >= 0 && index < kSlotCount; }

int TMultiTimer::FindFreeSlot(bool reserve) {
  for (int i = 0; i < kSlotCount; ++i) {
    if (slotState_[i] != kFree) continue;
    if (reserve) slotState_[i] = kReserved;
    return i;
  }
  return -1;
}

// Leaves the slot's last due point as it was.
void TMultiTimer::ClearSlot(int index) {
  slotEvent_[index] = nullptr;
  slotInterval_[index] = kLongestInterval;
  slotEnabled_[index] = false;
  slotState_[index] = kFree;
}

void TMultiTimer::RecomputeHighest() {
  highest_ = -1;
  for (int i = kSlotCount - 1; i >= 0; --i) {
    if (slotState_[i] == kFree) continue;
    highest_ = i;
    return;
  }
}

int TMultiTimer::EffectiveInterval(int index) const {
  if (!ValidIndex(index) || slotState_[index] == kFree || !slotEnabled_[index] || !slotEvent_[index])
    return kLongestInterval;
  return slotInterval_[index];
}

// The shortest interval among the slots that can fire.
void TMultiTimer::RecomputeInterval() {
  int best = kLongestInterval;
  for (int i = 0; i <= highest_ && best > 1; ++i) {
    if (slotState_[i] != kFree) best = MinOf(best, EffectiveInterval(i));
  }
  SetTimerInterval(best);
}

void TMultiTimer::SetTimerInterval(int value) {
  const int clamped = Clamp(value, 1, kLongestInterval);
  if (clamped != timer_->Interval()) timer_->SetInterval(clamped);
}

// Elapsed time is the 32-bit difference read as signed, so the tick count may wrap.
bool TMultiTimer::IsDue(int index) const {
  if (!ValidIndex(index) || slotState_[index] != kInUse) return false;
  const auto elapsed = static_cast<int32_t>(sweepTick_ - slotLastFired_[index]);
  return elapsed >= slotInterval_[index];
}

// The platform timer stays stopped while the slots are served, so a handler that lets
// messages run gets no nested sweep, and the next sweep starts one full period later.
void TMultiTimer::TimerTick() {
  try {
    timer_->SetEnabled(false);
    ServeDueSlots();
  } catch (...) {
  }
  try {
    timer_->SetEnabled(true);
  } catch (...) {
  }
}

// A disabled slot comes due in silence. An event that raises ends the sweep; the slots after
// it are served in the next one.
void TMultiTimer::ServeDueSlots() {
  sweepTick_ = GetTickCount();
  const int last = highest_;
  for (int i = 0; i <= last; ++i) {
    if (!IsDue(i)) continue;
    slotLastFired_[i] = sweepTick_;
    if (!slotEnabled_[i] || !slotEvent_[i]) continue;
    // A copy, since the event may free its own slot while it runs.
    const TNotifyEvent event = slotEvent_[i];
    event(this);
  }
}

TMultiTimer* MultiTimer() {
  if (gInstance) return gInstance;
  try {
    gInstance = new TMultiTimer();
    ArrangeFreeing();
  } catch (const std::exception&) {
    gInstance = nullptr;
  }
  return gInstance;
}
