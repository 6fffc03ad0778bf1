// The direction and rotation tables of the TextBrush dialog.
#include "shell/BrushDirections.h"

#include <array>

namespace {
// Entry n points (n + 1) * 45 degrees counter-clockwise, and both direction functions read this
// one table.
constexpr std::array<TPoint, kDirectionCount> kDirections = {
    {{1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}}};

constexpr int Sign(int value) { return (value > 0) - (value < 0); }
}  // namespace

int DirectionIndex(int stepX, int stepY) {
  for (int index = 0; index < kDirectionCount; ++index) {
    const TPoint step = kDirections[static_cast<size_t>(index)];
    // Only signs count: (5, -3) matches (1, -1), entry 0.
    if (step.X == Sign(stepX) && step.Y == Sign(stepY)) return index;
  }
  return 0;
}

TPoint DirectionStep(int index) {
  if (index < 0 || index >= kDirectionCount) return TPoint{0, 0};
  return kDirections[static_cast<size_t>(index)];
}

int RotationIndex(int rotation) {
  // Adding 360 lifts a negative remainder: -90 becomes 270, entry 3.
  const int turned = ((rotation % 360) + 360) % 360;
  return turned / 90;
}
