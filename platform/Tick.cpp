// The millisecond tick over std::chrono::steady_clock, with a replaceable source for tests.
#include "platform/Tick.h"

#include <chrono>
#include <thread>

namespace {
// A local static is made on first use, so static initialisers elsewhere can call in safely.
std::function<uint32_t()>& TickSource() {
  static std::function<uint32_t()> source;
  return source;
}
}  // namespace

uint32_t GetTickCount() {
  if (TickSource()) return TickSource()();
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The cast keeps the low 32 bits, wrapping after about 49.7 days: from 4294967290 to 4 still
  // gives 10.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SetTickSource(std::function<uint32_t()> source) { TickSource() = std::move(source); }

void Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
