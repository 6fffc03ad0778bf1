// Speed of the image manipulation routines on a 6000 x 4000 picture, each as a ratio to
// copying the same bytes once into a newly allocated buffer. A table of the ratios and
// their targets follows Google Benchmark's own output.
#include "engine/Manipulation.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "bench/BestTimes.h"
#include "bench/CopyBaseline.h"
#include "bench/NoisePicture.h"
#include "bench/RatioTable.h"
#include "platform/Bitmap.h"

namespace {
// Times each operation on one shared noise picture, which is painted before the first benchmark
// starts. RunOnPicture takes the operation as a template argument and hands it the whole picture.
// Nothing here restores the picture between calls, so each call works on what the one before left.
// The best times go to the table by their registered names.
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
// Must equal the name under which the copy benchmark is registered; otherwise the table finds no
// baseline and prints nothing.
constexpr char kBaseline[] = "CopyIntoNewBuffer";

TBitmap& Picture() { return SharedNoisePicture<kWidth, kHeight>(); }

void CopyIntoNewBuffer(benchmark::State& state) { CopyPictureOnce(state, Picture()); }

template <bool (*Operation)(TManipulationInfo&)>
void RunOnPicture(benchmark::State& state) {
  TBitmap& picture = Picture();
  for (auto _ : state) {
    // A fresh record for each call keeps the error text and settings of one call out of the next.
    TManipulationInfo info;
    info.Bitmap = &picture;
    info.Area = ImageBounds(&picture);
    info.Inclusive = true;
    // BestTimes passes over a run marked with an error, so a failed operation adds no time to the
    // table.
    if (!Operation(info)) state.SkipWithError(info.ErrorText.c_str());
    benchmark::ClobberMemory();
  }
}

// These wrappers fix the second argument, because the template accepts only functions that take
// the record alone.
bool Clockwise(TManipulationInfo& info) { return RotateQuarter(info, 0); }
bool CounterClockwise(TManipulationInfo& info) { return RotateQuarter(info, 1); }
bool HalfTurn(TManipulationInfo& info) { return RotateImage(info, 180); }

}  // namespace

BENCHMARK(CopyIntoNewBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
// The name is the key that the table looks up; a row whose name matches no benchmark is silently
// left out.
BENCHMARK(RunOnPicture<Clockwise>)->Name("QuarterTurnClockwise")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RunOnPicture<CounterClockwise>)
    ->Name("QuarterTurnCounterClockwise")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(RunOnPicture<HalfTurn>)->Name("HalfTurn")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RunOnPicture<FlipImage>)->Name("Flip")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RunOnPicture<MirrorImage>)->Name("Mirror")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RunOnPicture<InvertImage>)->Name("Invert")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  return RunWithBestTimes(
      argc, argv, [] { Picture(); },
      [](const std::map<std::string, double>& best) {
        // Each number is the highest allowed multiple of the copy time: with a copy of 10 ms, a
        // Flip of 18 ms gives 1.80 and meets its 2, while 25 ms misses it. HalfTurn has no limit
        // and shows only its ratio.
        PrintRatioTable("operation (6000 x 4000)", best, kBaseline,
                        {{"QuarterTurnClockwise", 4},
                         {"QuarterTurnCounterClockwise", 4},
                         {"HalfTurn"},
                         {"Flip", 2},
                         {"Mirror", 3},
                         {"Invert", 2}});
      });
}
