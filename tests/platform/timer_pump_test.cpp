// The Qt timer and message pump: a precise repeating timer that calls its handler from the
// message loop (an exception in the handler stays there), and the pump that lets queued work run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <stdexcept>

#include "platform/MessagePump.h"
#include "platform/TimerSource.h"

namespace {
void PumpUntil(const std::function<bool()>& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < 10000) ProcessMessages();
}

TEST(QtTimer, TicksRepeatedlyWhileEnabledAndHandlerExceptionsStayInside) {
  std::unique_ptr<TPlatformTimer> timer = TimerSource().CreateTimer();
  int ticks = 0;
  timer->OnTimer = [&ticks] {
    ++ticks;
    throw std::runtime_error("handler failed");
  };
  timer->SetInterval(1);
  EXPECT_FALSE(timer->Enabled());
  timer->SetEnabled(true);
  EXPECT_TRUE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 1);
  PumpUntil([&ticks] { return ticks >= 3; });
  EXPECT_GE(ticks, 3);

  timer->SetEnabled(false);
  EXPECT_FALSE(timer->Enabled());
  const int stoppedAt = ticks;
  for (int i = 0; i < 20; ++i) ProcessMessages();
  EXPECT_EQ(ticks, stoppedAt);
}

TEST(QtMessagePump, RunsQueuedWork) {
  bool ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  PumpUntil([&ran] { return ran; });
  EXPECT_TRUE(ran);
}
}  // namespace
