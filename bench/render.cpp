// Speed of the TextBrush renderer: a 40-character text at 72 pt with depth 255 and step
// (1, 1), as a ratio to filling its result bitmap 256 times (the memory floor of drawing
// every layer). The ratio and its target follow Google Benchmark's own output.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/BestTimes.h"
#include "engine/TextBrush.h"
#include "platform/Canvas.h"

namespace {
constexpr int kLayers = 256;
constexpr double kTarget = 2;
// Two texts of one length, so that every render has something new to draw.
const std::string kTexts[2] = {"The quick brown fox jumps over a lazy dog",
                               "Pack my box with five dozen liquor jugs!!"};

TTextBrush& Brush() {
  static TTextBrush* brush = [] {
    auto* b = new TTextBrush;
    b->SetAutoRender(false);
    b->Font().SetSize(72);
    b->SetDepth(255);
    b->SetStepX(1);
    b->SetStepY(1);
    b->SetText(kTexts[0].substr(0, 40));
    b->Render();
    return b;
  }();
  return *brush;
}

void RenderText(benchmark::State& state) {
  TTextBrush& brush = Brush();
  int turn = 0;
  for (auto _ : state) {
    turn ^= 1;
    brush.SetText(kTexts[turn].substr(0, 40));
    brush.Render();
    benchmark::DoNotOptimize(brush.Bitmap().Bits());
  }
  state.counters["width"] = brush.Bitmap().Width();
  state.counters["height"] = brush.Bitmap().Height();
}

void FillResult256Times(benchmark::State& state) {
  const TBitmap& result = Brush().Bitmap();
  TBitmap target(result.Width(), result.Height());
  for (auto _ : state) {
    for (int layer = 0; layer < kLayers; ++layer) {
      target.Canvas().Brush.Color = RGB(layer, layer, layer);  // grey: the fill is one memset a row
      target.Canvas().FillRect(Rect(0, 0, target.Width(), target.Height()));
    }
    benchmark::DoNotOptimize(target.Bits());
    benchmark::ClobberMemory();
  }
}

void PrintRatio(const std::map<std::string, double>& best) {
  const auto floor = best.find("FillResult256Times");
  const auto render = best.find("RenderText");
  if (floor == best.end() || render == best.end()) return;
  const double ratio = render->second / floor->second;
  std::printf("\n%-30s %10s %8s %8s\n", "render (40 chars, 72 pt, 256 layers)", "ms", "ratio", "target");
  std::printf("%-30s %10.2f %8.2f\n", "fill result 256 times", floor->second, 1.0);
  std::printf("%-30s %10.2f %8.2f %8s%s\n", "render", render->second, ratio, "<= 2",
              ratio <= kTarget ? "  met" : "  MISSED");
}
}  // namespace

BENCHMARK(FillResult256Times)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RenderText)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  return RunWithBestTimes(
      argc, argv, [] { Brush(); }, PrintRatio);
}
