// The main window's start-up up to the splash's last second, in an empty data folder (the
// example TextBrushes unpacked, the program copied) and in the full folder that a first
// run leaves, each as a ratio to creating, showing and painting an empty Qt main window in
// the same process (target: at most 5). Both sides end once their window is exposed and
// painted, so the numbers mean something only on a real X server: run it under
// `xvfb-run -a`, where it takes the X server; offscreen "show" paints nothing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/BestTimes.h"
#include "bench/RatioTable.h"
#include "shell/MainWindow.h"

namespace fs = std::filesystem;

namespace {
// XDG_DATA_HOME points at a folder of this program's own for the whole run.
const fs::path& DataHome() {
  static const fs::path home = [] {
    std::string pattern = (fs::temp_directory_path() / "glintscribe-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    return fs::path(pattern);
  }();
  return home;
}

void EmptyDataFolder() {
  std::error_code ignored;
  fs::remove_all(DataHome() / "Corvandelworkshop", ignored);
}

// Waits until the shown window is on the screen, then paints it once more and flushes it
// there, so that neither side of a ratio ends before its pixels reach the server.
void WaitUntilPainted(QWidget& window) {
  (void)QTest::qWaitForWindowExposed(&window);
  window.repaint();
}

void EmptyMainWindow(benchmark::State& state) {
  for (auto _ : state) {
    auto window = std::make_unique<QMainWindow>();
    window->resize(500, 450);
    window->show();
    WaitUntilPainted(*window);
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}

void StartUp(benchmark::State& state) {
  const bool empty = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (empty) EmptyDataFolder();
    state.ResumeTiming();
    auto form = std::make_unique<TForm1>();
    if (!form->StartUp()) state.SkipWithError("the start-up failed");
    WaitUntilPainted(*form);
    state.PauseTiming();
    form->ExitSystem();
    form.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(EmptyMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StartUp)->Name("StartUpEmptyFolder")->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StartUp)->Name("StartUpFullFolder")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintRatios(const std::map<std::string, double>& best) {
  PrintRatioTable("start-up to the splash's last second", best, "EmptyMainWindow",
                  {{"StartUpEmptyFolder", 5}, {"StartUpFullFolder", 5}});
  std::error_code ignored;
  fs::remove_all(DataHome(), ignored);
}
}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "xcb", 0);
  DataHome();
  return RunWithBestTimes<QApplication>(
      argc, argv, [] {}, PrintRatios);
}
