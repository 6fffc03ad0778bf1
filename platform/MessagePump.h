// Letting queued messages run inside a long operation: repaints and timer ticks are handled,
// user input (mouse, keys) waits, so no command can start inside another.
#pragma once

#include <functional>

class TMessagePump {
 public:
  virtual ~TMessagePump() = default;
  virtual void ProcessMessages() = 0;
};

// The pump in use: the Qt event loop's unless a test set another. SetMessagePump(nullptr)
// restores it.
TMessagePump& MessagePump();
void SetMessagePump(TMessagePump* pump);

// Runs the pump in use.
void ProcessMessages();

// Counts the calls and runs an optional hook in place of the event loop.
class TScriptedMessagePump : public TMessagePump {
 public:
  void ProcessMessages() override;
  int Calls = 0;
  std::function<void()> OnProcess;
};
