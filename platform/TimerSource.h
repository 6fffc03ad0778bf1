// The platform timer behind the shared timer: one repeating timer on the message loop.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class TPlatformTimer {
 public:
  virtual ~TPlatformTimer() = default;
  virtual void SetInterval(int milliseconds) = 0;
  virtual int Interval() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  // Called on every tick, on the message-loop thread.
  std::function<void()> OnTimer;
};

class TTimerSource {
 public:
  virtual ~TTimerSource() = default;
  virtual std::unique_ptr<TPlatformTimer> CreateTimer() = 0;
};

// The source in use: precise Qt timers unless a test set another. SetTimerSource(nullptr)
// restores it. Timers already made keep their source.
TTimerSource& TimerSource();
void SetTimerSource(TTimerSource* source);

// Timers that tick only when a test fires them.
class TManualTimer : public TPlatformTimer {
 public:
  void SetInterval(int milliseconds) override { interval_ = milliseconds; }
  int Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }
  // Runs OnTimer once when enabled.
  void Fire();

 private:
  int interval_ = 1000;
  bool enabled_ = false;
};

class TManualTimerSource : public TTimerSource {
 public:
  std::unique_ptr<TPlatformTimer> CreateTimer() override;
  // The timers made so far, in order (owned by their clients).
  std::vector<TManualTimer*> Timers;
};
