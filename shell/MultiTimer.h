// TMultiTimer: every periodic job of the program over one platform timer. Up to 1000 slots,
// each with its own interval in milliseconds, event and enabled flag; on each tick of the
// platform timer the slots whose interval has elapsed are served in slot order. Everything
// runs on the message-loop thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/TimerSource.h"
#include "platform/Types.h"

class TMultiTimer : public TObject {
 public:
  static constexpr int kSlotCount = 1000;
  // The platform interval while no slot can fire, and its upper limit.
  static constexpr int kLongestInterval = 10000;

  // Makes the platform timer from the timer source in use and starts it at 10000 ms.
  // Throws when the platform timer cannot be made.
  TMultiTimer();
  // Frees every slot and the platform timer; the accessor forgets this instance.
  ~TMultiTimer() override;
  TMultiTimer(const TMultiTimer&) = delete;
  TMultiTimer& operator=(const TMultiTimer&) = delete;

  // Registers a slot in the lowest free number and returns it (0..999); -1 when every slot is
  // in use or the registration fails. The interval is kept as given; the event gets this
  // timer as its sender.
  int AddTimer(int interval, TNotifyEvent event, bool enabled);
  // Frees a slot; nothing for a number outside 0..999 or a free slot.
  void RemoveTimer(int index);
  // Nothing for a number outside 0..999, a free slot or an unchanged flag.
  void SetTimerEnabled(int index, bool enabled);

  // The highest slot number in use; -1 when every slot is free.
  int Highest() const { return highest_; }

 private:
  enum : uint8_t { kFree = 0, kReserved = 1, kInUse = 2 };

  void Reset();
  static bool ValidIndex(int index);
  int FindFreeSlot(bool reserve);
  void ClearSlot(int index);
  void RecomputeHighest();
  int EffectiveInterval(int index) const;
  void RecomputeInterval();
  void SetTimerInterval(int value);
  bool IsDue(int index) const;
  void TimerTick();
  void ServeDueSlots();

  std::array<uint8_t, kSlotCount> slotState_{};
  std::array<TNotifyEvent, kSlotCount> slotEvent_;
  std::array<int32_t, kSlotCount> slotInterval_{};
  std::array<bool, kSlotCount> slotEnabled_{};
  std::array<uint32_t, kSlotCount> slotLastFired_{};
  std::unique_ptr<TPlatformTimer> timer_;
  uint32_t sweepTick_ = 0;
  int highest_ = -1;
};

// The one shared timer, created on first use and freed at the end of the program (when the
// Qt application ends, or at exit); nullptr when it cannot be created. Deleting it makes the
// next call create a new one.
TMultiTimer* MultiTimer();
