// The cost of one mouse move while dragging a 300 x 100 TextBrush bitmap over a 6000 x 4000
// picture, as a ratio to the same move over a 600 x 400 picture (target: at most 2), with
// the whole recompose of the large picture beside them for comparison.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/BestTimes.h"
#include "engine/Glintscribe.h"
#include "platform/Canvas.h"

namespace {
// Sets up a canvas in mid-drag: a blank picture of the given size, a patterned brush bitmap and
// the left button pressed at the centre, so that later mouse moves continue a drag. Both
// benchmarks build their own canvas this way before their timed loop, so the setup is not
// measured. The best times then reach PrintRatios by benchmark name.
std::unique_ptr<TGlintscribe> DraggingCanvas(int width, int height) {
  auto canvas = std::make_unique<TGlintscribe>();
  std::string error;
  canvas->NewPicture(width, height, error);
  TBitmap& brush = canvas->TextBrush().Bitmap();
  brush.SetSize(300, 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 300; ++x) brush.Canvas().SetPixel(x, y, (x / 7 + y / 5) % 3 ? RGB(x, y, 90) : clBlack);
  canvas->SurfaceMouseDown(TMouseButton::mbLeft, 0, width / 2, height / 2);
  return canvas;
}

void DragMove(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  auto canvas = DraggingCanvas(width, height);
  int step = 0;
  for (auto _ : state) {
    // The offset runs through 16 places and wraps, so every move changes the position. At 600 x
    // 400 the first goes to (303, 202), the fifteenth to (345, 230) and the next back to (300,
    // 200). Both picture sizes use the same offsets, which leaves the size as the difference
    // between them.
    step = (step + 1) % 16;
    canvas->SurfaceMouseMove(0, width / 2 + 3 * step, height / 2 + 2 * step);
    benchmark::DoNotOptimize(canvas->Display().Bits());
  }
}

void WholeRecompose(benchmark::State& state) {
  auto canvas = DraggingCanvas(6000, 4000);
  for (auto _ : state) {
    canvas->Compose();
    benchmark::DoNotOptimize(canvas->Display().Bits());
  }
}

// BestTimes keys its map by function name without the arguments. Without separate names both sizes
// would share one entry, and the smaller time would win.
BENCHMARK(DragMove)->Name("DragMove600x400")->Args({600, 400})->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(DragMove)->Name("DragMove6000x4000")->Args({6000, 4000})->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(WholeRecompose)->Name("WholeRecompose6000x4000")->Unit(benchmark::kMicrosecond)->UseRealTime();

void PrintRatios(const std::map<std::string, double>& best) {
  const auto small = best.find("DragMove600x400");
  const auto large = best.find("DragMove6000x4000");
  const auto whole = best.find("WholeRecompose6000x4000");
  // A filter on the command line can leave benchmarks out. The target needs both drag times; the
  // recompose row is optional.
  if (small == best.end() || large == best.end()) return;
  std::printf("\n%-44s %8s %8s\n", "ratio", "measured", "target");
  std::printf("%-44s %8.2f %8s\n", "drag move 6000x4000 / drag move 600x400", large->second / small->second, "<= 2");
  if (whole != best.end())
    std::printf("%-44s %8.2f %8s\n", "whole recompose 6000x4000 / drag move 600x400", whole->second / small->second,
                "-");
}
}  // namespace

int main(int argc, char** argv) {
  return RunWithBestTimes(
      argc, argv, [] {}, PrintRatios);
}
