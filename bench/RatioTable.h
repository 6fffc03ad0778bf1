// The table that the picture benchmarks print after Google Benchmark's own output: each
// measured benchmark's best time, its ratio to one baseline benchmark, and its target.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>

// A measured benchmark and the highest ratio to the baseline that it may reach (0: no target).
struct TRatioTarget {
  const char* name;
  double most = 0;
};

// Nothing when the baseline did not run; a benchmark that did not run is left out.
inline void PrintRatioTable(const char* title, const std::map<std::string, double>& best, const char* baseline,
                            std::initializer_list<TRatioTarget> measured) {
  const auto base = best.find(baseline);
  if (base == best.end()) return;
  std::printf("\n%-32s %10s %8s %8s\n", title, "ms", "ratio", "target");
  std::printf("%-32s %10.2f %8.2f\n", baseline, base->second, 1.0);
  for (const TRatioTarget& row : measured) {
    const auto found = best.find(row.name);
    if (found == best.end()) continue;
    const double ratio = found->second / base->second;
    if (row.most <= 0) {
      std::printf("%-32s %10.2f %8.2f\n", row.name, found->second, ratio);
      continue;
    }
    char most[24];
    std::snprintf(most, sizeof most, "<= %g", row.most);
    std::printf("%-32s %10.2f %8.2f %8s%s\n", row.name, found->second, ratio, most,
                ratio <= row.most ? "  met" : "  MISSED");
  }
}
