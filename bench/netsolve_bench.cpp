// The network solution of one step on R-L-C meshes of 100, 1000 and 3000
// nodes in one subsystem: a whole quiet step, the substitution alone, steps
// with a switch near the end or near the start of the node order toggled
// every 20 steps, the refactoring such a switch causes, and the memory of
// the engine arrays in both storage modes.
//
//   cmake -B build/bench -DKAVRO_BENCH=ON -DKAVRO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target kavro_bench_network && build/bench/bench/kavro_bench_network
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "storage/storage.h"
#include "alloc_count.h"
#include "support/network_fixture.h"

namespace kavro::bench {
namespace {

using test::NET_BRANCH;
using test::NET_STEP;

enum class Switch { NONE, END, START };

int32_t g_switch_branch = 0;
test::BenchMesh g_mesh;

// The benchmarks' mesh of n nodes; optionally a switch (0.01 ohm / 1 Mohm)
// between the last two or the first two nodes.
void BuildMesh(int32_t n, Switch sw, bool per_subsystem) {
  ENGINE_RESET();
  g_mesh = test::NET_BENCH_MESH(n, per_subsystem);
  g_switch_branch = 0;
  if (sw == Switch::END) g_switch_branch = NET_BRANCH(1, {.from = n - 1, .to = n, .sw = true});
  if (sw == Switch::START) g_switch_branch = NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
}

// The models of a step: the sources' voltages, the switch set up on the
// first step and toggled every 20 steps.
void Models() {
  test::NET_BENCH_SOURCES(g_mesh);
  if (g_switch_branch == 0) return;
  if (LTEST(FIRSTSTEP)) SWBR_SETUP(1, g_switch_branch, 0.01, 1.0E6, 0.0, 0.0, "BENCH");
  if (NSTEP % 20 == 10) {
    if (LTEST(OPENBR(g_switch_branch, 1)))
      SWBR_ON(1, g_switch_branch, 6, 0.0);
    else
      SWBR_OFF(1, g_switch_branch, 6, 0.0);
  }
}

double FactorNonzeros() {
  const int32_t n = NBUS(1);
  return static_cast<double>(SPINFO2(n, 1) + NETIW09(n, 1) + n);
}

void BM_Step(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const Switch sw = static_cast<Switch>(state.range(1));
  BuildMesh(n, sw, false);
  for (int k = 0; k < 40; ++k) NET_STEP(Models);  // past the first step and a toggle pair
  const int32_t factorings = NETXW04(1);
  const long allocs = ALLOCATIONS();
  for (auto _ : state) NET_STEP(Models);
  state.counters["allocs_per_step"] =
      static_cast<double>(ALLOCATIONS() - allocs) / static_cast<double>(state.iterations());
  state.counters["refactorings"] = NETXW04(1) - factorings;
}
BENCHMARK(BM_Step)
    ->ArgsProduct({{100, 1000, 3000},
                   {static_cast<int>(Switch::NONE), static_cast<int>(Switch::END),
                    static_cast<int>(Switch::START)}})
    ->ArgNames({"N", "switch"})
    ->Unit(benchmark::kMicrosecond);

void BM_Substitute(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  BuildMesh(n, Switch::NONE, false);
  NET_STEP(Models);
  SOLCTX ctx;
  ctx.ISUB = 1;
  for (auto _ : state) {
    SUBSTITUTE(ctx, 0.0, false, false, false);
    benchmark::DoNotOptimize(VSOL(1));
  }
  const double nnz = FactorNonzeros();
  state.counters["factor_nonzeros"] = nnz;
  state.counters["ns_per_nonzero"] = benchmark::Counter(
      nnz * static_cast<double>(state.iterations()) * 1e-9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Substitute)->Arg(100)->Arg(1000)->Arg(3000)->ArgName("N")->Unit(benchmark::kMicrosecond);

// One refactoring from the switch's lower node (the switch closed and opened
// in turn).
void BM_Refactor(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const Switch sw = static_cast<Switch>(state.range(1));
  BuildMesh(n, sw, false);
  NET_STEP(Models);
  SOLCTX ctx;
  ctx.ISUB = 1;
  bool closed = false;
  int32_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    closed = !closed;
    if (closed)
      SWBR_ON(1, g_switch_branch, 6, 0.0);
    else
      SWBR_OFF(1, g_switch_branch, 6, 0.0);
    rows = n - MXINV(1) + 1;
    state.ResumeTiming();
    ITRIANG(ctx);
  }
  state.counters["rows_refactored"] = rows;
}
BENCHMARK(BM_Refactor)
    ->ArgsProduct({{100, 1000, 3000}, {static_cast<int>(Switch::END), static_cast<int>(Switch::START)}})
    ->ArgNames({"N", "switch"})
    ->Unit(benchmark::kMicrosecond);

// The engine arrays and subsystem matrices of a mesh, in both storage modes.
void BM_Memory(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const bool per_subsystem = state.range(1) != 0;
  for (auto _ : state) {
    BuildMesh(n, Switch::END, per_subsystem);
    for (int k = 0; k < 3; ++k) NET_STEP(Models);
  }
  state.counters["engine_MB"] = static_cast<double>(test::NET_MEMORY()) / 1048576.0;
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["process_peak_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_Memory)
    ->ArgsProduct({{100, 1000, 3000}, {0, 1}})
    ->ArgNames({"N", "per_subsystem"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavro::bench

BENCHMARK_MAIN();
