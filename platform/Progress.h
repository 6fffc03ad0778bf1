// The progress event that picture classes raise while they read or write a stream.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Types.h"

enum class TProgressStage { psStarting = 0, psRunning = 1, psEnding = 2 };

// Sender, stage, percent done (0..100), whether to redraw now, the picture's rectangle, message.
using TProgressEvent = std::function<void(TObject* Sender, TProgressStage Stage, uint8_t PercentDone, bool RedrawNow,
                                          const TRect& R, const std::string& Msg)>;
