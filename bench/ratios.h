// What the benchmarks that give their costs as ratios to the network's quiet
// step share: that step, of the 100-node mesh of the network benchmark, and
// a console reporter that keeps each benchmark's time per iteration for the
// summary after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "storage/state.h"
#include "support/network_fixture.h"

namespace kavro::bench {

// The quiet step of the 100-node mesh with its sources, past its start.
inline void QUIET_MESH_STEP(benchmark::State& state) {
  ENGINE_RESET();
  const test::BenchMesh mesh = test::NET_BENCH_MESH(100);
  const std::function<void()> models = [&] { test::NET_BENCH_SOURCES(mesh); };
  for (int k = 0; k < 40; ++k) test::NET_STEP(models);
  const long allocs = ALLOCATIONS();
  for (auto _ : state) test::NET_STEP(models);
  state.counters["allocs_per_step"] =
      static_cast<double>(ALLOCATIONS() - allocs) / static_cast<double>(state.iterations());
}

// The time per iteration (ns) of each benchmark: the median of the
// repetitions when there are some, else the one run.
class Summary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const std::string name = r.run_name.str();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medians[name] = r.GetAdjustedRealTime();
      if (r.run_type == Run::RT_Iteration) ns[name] = r.GetAdjustedRealTime();
    }
    for (const auto& [name, t] : medians) ns[name] = t;
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
  std::map<std::string, double> ns;
};

// Runs the benchmarks the command line names with a Summary; returns the
// times by name, or nothing when an argument is not understood (bad set).
inline std::map<std::string, double> RUN_WITH_SUMMARY(int& argc, char** argv, bool& bad) {
  benchmark::Initialize(&argc, argv);
  bad = benchmark::ReportUnrecognizedArguments(argc, argv);
  if (bad) return {};
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  return summary.ns;
}

}  // namespace kavro::bench
