// Mouse buttons and the shift state that mouse events carry.
#pragma once

#include <cstdint>

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = uint8_t;
