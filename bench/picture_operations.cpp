// Speed of shade, distort and resize with fit on a 6000 x 4000 picture, each as a ratio to
// copying the picture once into a newly allocated buffer: the pixel passes alone, and the
// canvas operations with their undo snapshot and recompose. A table of the ratios follows
// Google Benchmark's own output.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>

#include "bench/BestTimes.h"
#include "bench/CopyBaseline.h"
#include "bench/NoisePicture.h"
#include "bench/RatioTable.h"
#include "engine/Glintscribe.h"
#include "engine/PixelPasses.h"
#include "platform/Bitmap.h"

namespace {
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
// Multiplying before dividing keeps the integer result exact: 6000 * 5 / 4 is 7500 and 4000 * 5 /
// 4 is 5000, whereas 5 / 4 taken first would give 1.
constexpr int kEnlargedWidth = kWidth * 5 / 4;
constexpr int kEnlargedHeight = kHeight * 5 / 4;
// Three quarters of each side, again multiplied first: 4500 x 3000.
constexpr int kShrunkWidth = kWidth * 3 / 4;
constexpr int kShrunkHeight = kHeight * 3 / 4;
// Must stay equal to the name under which the copying benchmark is registered below, since the
// ratio table looks up its divisor by this text.
constexpr char kBaseline[] = "CopyIntoNewBuffer";

// One picture shared by the copy and by the bare passes. ShadePass and DistortPass change it in
// place, so each round starts from the pixels the previous one left.
TBitmap& Picture() { return SharedNoisePicture<kWidth, kHeight>(); }

void CopyIntoNewBuffer(benchmark::State& state) { CopyPictureOnce(state, Picture()); }

void ShadePass(benchmark::State& state) {
  // The sign flips after each round (80, -80, 80, ...), so the rounds do not all shade the shared
  // picture the same way.
  int percent = 80;
  for (auto _ : state) {
    if (!ShadeBitmap(Picture(), percent)) state.SkipWithError("shade failed");
    percent = -percent;
    // Makes the compiler treat the pixels as read here, so the writes of the pass cannot be
    // dropped as unused.
    benchmark::ClobberMemory();
  }
}

void DistortPass(benchmark::State& state) {
  // The fixed seed gives every run the same random sequence. The generator lives outside the loop,
  // so successive rounds draw different numbers from it.
  std::mt19937 random(1);
  for (auto _ : state) {
    DistortBitmap(Picture(), 30, random);
    benchmark::ClobberMemory();
  }
}

void FitPass(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  for (auto _ : state) {
    // The target is allocated and freed inside the timed loop on purpose: the baseline also pays
    // for a new buffer each time.
    TBitmap resized(width, height);
    StretchInto(Picture(), resized);
    benchmark::DoNotOptimize(resized.Bits());
    benchmark::ClobberMemory();
  }
}

// Each canvas benchmark builds a canvas of its own before its loop, so neither the construction
// nor the painting of the noise is timed, and the shared picture stays untouched.
std::unique_ptr<TGlintscribe> LargeCanvas() {
  auto canvas = std::make_unique<TGlintscribe>();
  PaintNoise(canvas->Picture(), kWidth, kHeight);
  return canvas;
}

void CanvasShade(benchmark::State& state) {
  auto canvas = LargeCanvas();
  std::string error;
  int percent = 80;
  for (auto _ : state) {
    if (!canvas->Shade(percent, error)) state.SkipWithError(error.c_str());
    percent = -percent;
  }
}

void CanvasDistort(benchmark::State& state) {
  auto canvas = LargeCanvas();
  std::string error;
  for (auto _ : state)
    if (!canvas->Distort(30, error)) state.SkipWithError(error.c_str());
}

void CanvasFit(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  auto canvas = LargeCanvas();
  std::string error;
  for (auto _ : state) {
    if (!canvas->ResizePicture(width, height, true, false, error)) state.SkipWithError(error.c_str());
    // Going back to 6000 x 4000 is untimed preparation. Without it the second round would resize a
    // picture that already has the requested size.
    state.PauseTiming();
    canvas->Picture().SetSize(kWidth, kHeight);
    state.ResumeTiming();
  }
}

}  // namespace

// Real time is wall-clock time, so work that an operation hands to other threads is counted too.
BENCHMARK(CopyIntoNewBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ShadePass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DistortPass)->Unit(benchmark::kMillisecond)->UseRealTime();
// FitPass is registered twice with different sizes, which reach it as range(0) and range(1). The
// explicit names tell the two apart and must match the rows listed in main.
BENCHMARK(FitPass)
    ->Name("FitPassEnlarge")
    ->Args({kEnlargedWidth, kEnlargedHeight})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(FitPass)
    ->Name("FitPassShrink")
    ->Args({kShrunkWidth, kShrunkHeight})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(CanvasShade)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CanvasDistort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CanvasFit)
    ->Name("CanvasEnlarge")
    ->Args({kEnlargedWidth, kEnlargedHeight})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(CanvasFit)
    ->Name("CanvasShrink")
    ->Args({kShrunkWidth, kShrunkHeight})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
  // The first callback touches the shared picture ahead of its use: the bare passes call Picture()
  // inside their timed loops, where building it on first use would count as their time.
  return RunWithBestTimes(
      argc, argv, [] { Picture(); },
      [](const std::map<std::string, double>& best) {
        // These rows give a name only and no target, so the table reports ratios without a limit
        // to meet.
        PrintRatioTable("operation (6000 x 4000)", best, kBaseline,
                        {{"ShadePass"},
                         {"DistortPass"},
                         {"FitPassEnlarge"},
                         {"FitPassShrink"},
                         {"CanvasShade"},
                         {"CanvasDistort"},
                         {"CanvasEnlarge"},
                         {"CanvasShrink"}});
      });
}
