// A console reporter for the benchmark programs that also notes the best time per
// iteration of every benchmark, so that main can print ratios side by side afterwards, and
// the main that runs the benchmarks through it, inside the program's Qt application.
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/ImageReaderLimits.h"

class BestTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const double time = run.GetAdjustedRealTime();
      auto [it, added] = best_.emplace(run.run_name.function_name, time);
      if (!added && time < it->second) it->second = time;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Per iteration, in each benchmark's own time unit, by benchmark name.
  const std::map<std::string, double>& Best() const { return best_; }

 private:
  std::map<std::string, double> best_;
};

// The body of a benchmark program's main: makes the Qt application (offscreen unless the
// environment names a platform), runs the benchmarks that the command line selects once
// prepare has built what they share (outside every timing), then hands their best times to
// report. 1 when the command line holds arguments that Google Benchmark does not know.
// Benchmarks of widgets name QApplication as the application.
template <typename Application = QGuiApplication, typename Prepare, typename Report>
int RunWithBestTimes(int argc, char** argv, Prepare prepare, Report report) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application application(argc, argv);
  SetImageReaderLimits();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  prepare();
  BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  report(reporter.Best());
  return 0;
}
