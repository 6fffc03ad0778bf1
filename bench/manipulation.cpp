// Speed of the image manipulation routines on a 6000 x 4000 picture, each as a ratio to
// copying the same bytes once into a newly allocated buffer. A table of the ratios and
// their targets follows Google Benchmark's own output.
#include "engine/Manipulation.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "bench/BestTimes.h"
#include "platform/Bitmap.h"

namespace {
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr char kBaseline[] = "CopyIntoNewBuffer";

TBitmap& Picture() {
  static TBitmap picture(kWidth, kHeight);
  static const bool painted = [] {
    const size_t bytes = static_cast<size_t>(picture.RowBytes()) * picture.Height();
    for (size_t i = 0; i < bytes; ++i) picture.Bits()[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    return true;
  }();
  (void)painted;
  return picture;
}

void CopyIntoNewBuffer(benchmark::State& state) {
  const TBitmap& picture = Picture();
  const size_t bytes = static_cast<size_t>(picture.RowBytes()) * picture.Height();
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes]);
    std::memcpy(copy.get(), picture.Bits(), bytes);
    benchmark::DoNotOptimize(copy.get());
    benchmark::ClobberMemory();
  }
}

template <bool (*Operation)(TManipulationInfo&)>
void RunOnPicture(benchmark::State& state) {
  TBitmap& picture = Picture();
  for (auto _ : state) {
    TManipulationInfo info;
    info.Bitmap = &picture;
    info.Area = ImageBounds(&picture);
    info.Inclusive = true;
    if (!Operation(info)) state.SkipWithError(info.ErrorText.c_str());
    benchmark::ClobberMemory();
  }
}

bool Clockwise(TManipulationInfo& info) { return RotateQuarter(info, 0); }
bool CounterClockwise(TManipulationInfo& info) { return RotateQuarter(info, 1); }
bool HalfTurn(TManipulationInfo& info) { return RotateImage(info, 180); }

struct Target {
  const char* name;
  double most;  // 0: no target
};
const Target kTargets[] = {{"QuarterTurnClockwise", 4},
                           {"QuarterTurnCounterClockwise", 4},
                           {"HalfTurn", 0},
                           {"Flip", 2},
                           {"Mirror", 3},
                           {"Invert", 2}};

void PrintRatios(const std::map<std::string, double>& best) {
  const auto baseline = best.find(kBaseline);
  if (baseline == best.end()) return;
  std::printf("\n%-28s %10s %8s %8s\n", "operation (6000 x 4000)", "ms", "ratio", "target");
  std::printf("%-28s %10.2f %8.2f %8s\n", kBaseline, baseline->second, 1.0, "");
  for (const Target& target : kTargets) {
    const auto found = best.find(target.name);
    if (found == best.end()) continue;
    const double ratio = found->second / baseline->second;
    const std::string most = target.most > 0 ? "<= " + std::to_string(static_cast<int>(target.most)) : "";
    const char* verdict = target.most <= 0 ? "" : ratio <= target.most ? "  met" : "  MISSED";
    std::printf("%-28s %10.2f %8.2f %8s%s\n", target.name, found->second, ratio, most.c_str(), verdict);
  }
}
}  // namespace

BENCHMARK(CopyIntoNewBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Picture();
  BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintRatios(reporter.Best());
  return 0;
}
