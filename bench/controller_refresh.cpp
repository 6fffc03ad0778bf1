// The cost of one refresh of the view controller (caption, both queries of each of the 14
// toolbar buttons, the Apply query's colouring of the text box, one repaint of the bar) as a
// ratio to one repaint of the toolbar alone (target: at most 3).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "bench/BestTimes.h"
#include "bench/RatioTable.h"
#include "shell/GSGUI.h"
#include "shell/Toolbars.h"

namespace {
TGSGUI& ShownController() {
  static TGSGUI* controller = [] {
    auto* gui = new TGSGUI;
    gui->HostForm()->resize(500, 430);
    gui->HostForm()->show();
    (void)QTest::qWaitForWindowExposed(gui->HostForm());
    gui->Refresh(false);
    return gui;
  }();
  return *controller;
}

void ToolbarRepaint(benchmark::State& state) {
  TToolbars& toolbar = ShownController().Toolbar();
  for (auto _ : state) {
    toolbar.Invalidate();
    toolbar.Form()->repaint();
  }
}

void ControllerRefresh(benchmark::State& state) {
  TGSGUI& gui = ShownController();
  for (auto _ : state) {
    gui.Refresh(false);
    gui.Toolbar().Form()->repaint();
  }
}
}  // namespace

BENCHMARK(ToolbarRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ControllerRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  return RunWithBestTimes<QApplication>(
      argc, argv, [] { ShownController(); },
      [](const auto& best) {
        PrintRatioTable("Controller refresh", best, "ToolbarRepaint", {{"ControllerRefresh", 3}});
      });
}
