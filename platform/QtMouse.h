// The mouse button of a Qt event as the program's TMouseButton.
#pragma once

#include <QtCore/qnamespace.h>

#include <optional>

#include "platform/Mouse.h"

// None for the buttons the program has no name for (back, forward and the like).
std::optional<TMouseButton> ToMouseButton(Qt::MouseButton button);
