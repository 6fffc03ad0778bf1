// Precise Qt timers on the message loop, the manual timers of the tests and the current switch.
#include "platform/TimerSource.h"

#include <QTimer>

namespace {
class TQtTimer : public TPlatformTimer {
 public:
  TQtTimer() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(false);
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }

  void SetInterval(int milliseconds) override { timer_.setInterval(milliseconds); }
  int Interval() const override { return timer_.interval(); }
  void SetEnabled(bool enabled) override {
    if (!enabled)
      timer_.stop();
    else if (!timer_.isActive())
      timer_.start();
  }
  bool Enabled() const override { return timer_.isActive(); }

 private:
  // A tick is a Qt event handler: nothing may leave it.
  void Tick() {
    try {
      if (OnTimer) OnTimer();
    } catch (...) {
    }
  }

  QTimer timer_;
};

class TQtTimerSource : public TTimerSource {
 public:
  std::unique_ptr<TPlatformTimer> CreateTimer() override { return std::make_unique<TQtTimer>(); }
};

TTimerSource* current = nullptr;
}  // namespace

TTimerSource& TimerSource() {
  static TQtTimerSource qtSource;
  return current ? *current : qtSource;
}

void SetTimerSource(TTimerSource* source) { current = source; }

void TManualTimer::Fire() {
  if (enabled_ && OnTimer) OnTimer();
}

std::unique_ptr<TPlatformTimer> TManualTimerSource::CreateTimer() {
  auto timer = std::make_unique<TManualTimer>();
  Timers.push_back(timer.get());
  return timer;
}
