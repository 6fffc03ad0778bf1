// The cost of one tick of the open TextBrush dialog when nothing has changed (the stripes
// moved, the preview composed and painted, every control compared with the brush), as a
// ratio to painting the 300 x 250 preview on the window once (target: at most 3).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "bench/BestTimes.h"
#include "bench/RatioTable.h"
#include "shell/BrushDialogWindow.h"
#include "shell/TextBrushDialog.h"

namespace {
TTextBrushDialog& OpenDialog() {
  static TTextBrushDialog* dialog = [] {
    auto* d = new TTextBrushDialog;
    d->Form()->show();
    (void)QTest::qWaitForWindowExposed(d->Form());
    d->LoadControls();
    d->TimerTick();
    d->TimerTick();
    return d;
  }();
  return *dialog;
}

void PaintPreview(benchmark::State& state) {
  TBrushDialogWindow& form = *OpenDialog().Form();
  for (auto _ : state) form.repaint(form.PreviewRect());
}

void IdleTick(benchmark::State& state) {
  TTextBrushDialog& dialog = OpenDialog();
  TBrushDialogWindow& form = *dialog.Form();
  for (auto _ : state) {
    dialog.TimerTick();
    form.repaint(form.PreviewRect());
  }
  if (dialog.TextBrush().Dirty()) state.SkipWithError("the tick found a change");
}
}  // namespace

BENCHMARK(PaintPreview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IdleTick)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  return RunWithBestTimes<QApplication>(
      argc, argv, [] { OpenDialog(); },
      [](const auto& best) { PrintRatioTable("TextBrush dialog", best, "PaintPreview", {{"IdleTick", 3}}); });
}
