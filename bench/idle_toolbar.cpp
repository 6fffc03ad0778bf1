// What an idle program costs: a toolbar of 15 buttons on a shown form, its hover poll and
// update tick running on the real shared timer, the update tick refreshing every button's
// state as the owner does, over 10 s of event loop. Prints the process's CPU time as a
// ratio of the wall time; the target is at most 0.01.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "formats/TextPicture.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Stream.h"
#include "shell/Toolbars.h"

namespace {
constexpr int kIdleMilliseconds = 10000;
constexpr double kTarget = 0.01;
double gRatio = -1;

// A 16 x 16 glyph: a dark square on a white key.
std::string Glyph() {
  TBitmap glyph(16, 16);
  glyph.Canvas().Brush.Color = clWhite;
  glyph.Canvas().FillRect(Rect(0, 0, 16, 16));
  glyph.Canvas().Brush.Color = RGB(40, 60, 120);
  glyph.Canvas().FillRect(Rect(3, 3, 13, 13));
  TTextPicture picture;
  picture.Assign(glyph);
  TMemoryStream stream;
  picture.SaveToStream(stream);
  return stream.Bytes();
}

double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The owner's refresh on every update tick: all states set again, one repaint.
void Refresh(TToolbars& toolbar) {
  toolbar.BeginUpdate();
  for (int i = 0; i < toolbar.Count(); ++i) {
    toolbar.SetButtonVisible(i, true);
    toolbar.SetButtonEnabled(i, i % 3 != 0);
  }
  toolbar.EndUpdate();
  toolbar.Invalidate();
}

void IdleToolbar(benchmark::State& state) {
  QWidget host;
  host.resize(500, 430);
  auto toolbar = std::make_unique<TToolbars>();
  const std::string glyph = Glyph();
  for (int i = 0; i < 14; ++i) toolbar->AddButton("", "button", glyph, i + 1, i % 4 == 3 ? 8 : 0);
  toolbar->AddButton("Apply", "apply", "", 31, 0);
  toolbar->OnUpdate = [&](TObject*) { Refresh(*toolbar); };
  toolbar->Form()->setParent(&host);
  toolbar->Form()->resize(500, toolbar->Form()->height());
  toolbar->Form()->show();
  host.show();
  for (auto _ : state) {
    const double cpuBefore = ProcessSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    QEventLoop loop;
    QTimer::singleShot(kIdleMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
    gRatio = (ProcessSeconds() - cpuBefore) / wall.count();
  }
  state.counters["cpu_per_wall"] = gRatio;
}

void PrintRatio() {
  if (gRatio < 0) return;
  std::printf("\n%-40s %8s %8s\n", "idle program, 10 s of event loop", "ratio", "target");
  std::printf("%-40s %8.4f %8s%s\n", "CPU time / wall time", gRatio, "<= 0.01",
              gRatio <= kTarget ? "  met" : "  MISSED");
}
}  // namespace

BENCHMARK(IdleToolbar)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatio();
  return 0;
}
