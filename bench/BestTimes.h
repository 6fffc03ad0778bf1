// A console reporter for the benchmark programs that also notes the best time per
// iteration of every benchmark, so that main can print ratios side by side afterwards.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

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
