// The Qt message pump (repaints and timers, no user input), the scripted stand-in and the
// current switch.
#include "platform/MessagePump.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {
class TQtMessagePump : public TMessagePump {
 public:
  void ProcessMessages() override {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
};

TMessagePump* current = nullptr;
}  // namespace

TMessagePump& MessagePump() {
  static TQtMessagePump qtPump;
  return current ? *current : qtPump;
}

void SetMessagePump(TMessagePump* pump) { current = pump; }

void ProcessMessages() { MessagePump().ProcessMessages(); }

void TScriptedMessagePump::ProcessMessages() {
  ++Calls;
  if (OnProcess) OnProcess();
}
