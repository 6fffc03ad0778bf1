// The TextBrush dialog's lists of layer-step directions and rotations: which list entry
// shows a TextBrush's steps or rotation, and which steps an entry stands for.
#pragma once

#include "platform/Types.h"

// The direction list: 45, 90, ... 360 degrees counter-clockwise from pointing right.
constexpr int kDirectionCount = 8;
// The rotation list: none, 90, 180, 270.
constexpr int kRotationCount = 4;

// The entry whose steps have the signs of (stepX, stepY); 0 for (0, 0). The magnitude of a
// step is not shown.
int DirectionIndex(int stepX, int stepY);
// The steps of an entry as (X, Y), Y growing downwards; (0, 0) for any other index.
TPoint DirectionStep(int index);
// The entry that shows a rotation: the quarter turn it comes to once taken into 0..359,
// so a rotation read from a file never names an entry outside the list.
int RotationIndex(int rotation);
