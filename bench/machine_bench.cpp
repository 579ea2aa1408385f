// The synchronous machine's step: the time of one SYNC_MACHINE call (the
// machine released, with the linear curve and with a five-point curve, and
// before the release behind its start-up source), in the short-circuit
// fixture; and the machines' share of a whole step for three machines on a
// 100-node R-L-C mesh. Also the heap allocations per step (none expected).
// The argument "kind": 0 the linear curve, 1 the five-point curve, 2 before
// the release.
//
//   cmake -B build/bench -DKAVRO_BENCH=ON -DKAVRO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target kavro_bench_machines && build/bench/bench/kavro_bench_machines
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "casefiles/casefiles.h"
#include "machines/machines.h"
#include "network/network.h"
#include "storage/storage.h"
#include "alloc_count.h"
#include "support/machine_bus.h"
#include "support/network_fixture.h"

namespace kavro::bench {
namespace {

using test::MACHINE_W;

enum Kind { LINEAR = 0, CURVE5 = 1, STARTUP = 2 };

// The pointer resets of a step before the case's dynamics part.
void ResetPointers() {
  NEXC = 0;
  NRTCI = 1;
  NRTCF = 1;
}

SyncmInitArgs Machine(Kind kind, double theta) {
  SyncmInitArgs a = test::STUDY_MACHINE_INIT();
  a.Init = {1.0, theta, 0.0, 0.0, 0.0};
  if (kind == CURVE5) {
    a.SatI = {0.0, 1.0, 1.5, 2.0, 3.0, -1.0};
    a.SatV = {0.0, 1.2, 1.5, 1.65, 1.8};
  }
  return a;
}

SyncMachineArgs g_args[3];
SyncMachineResults g_res[3];
int32_t g_machines = 0;
double g_machine_ns = 0.0;  // time spent in the machines' calls
test::MachineBus g_bus;
bool g_on_bus = false;  // the short-circuit fixture's bus side runs

void Machines() {
  ResetPointers();
  if (g_on_bus) test::MACHINE_BUS_STEP(g_bus);
  const auto t0 = std::chrono::steady_clock::now();
  for (int32_t m = 0; m < g_machines; ++m) SYNC_MACHINE(g_args[m], g_res[m]);
  g_machine_ns +=
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
}

// The short-circuit fixture: the machine at open circuit at 1.0 p.u.,
// released on the first step (or left behind its source), the fault closed
// after 0.1 s.
void BuildShortCircuit(Kind kind) {
  ENGINE_RESET();
  g_bus = test::MACHINE_BUS({.steps = 1000000, .fault_step = 2000});
  g_on_bus = true;
  ResetPointers();
  SYNCM_INIT(Machine(kind, 0.0));
  g_machines = 1;
  g_args[0] = test::STUDY_MACHINE_ARGS(1, g_bus.machine[0], g_bus.machine[1], g_bus.machine[2]);
  g_args[0].Release = kind == STARTUP ? 0 : 1;
  for (int k = 0; k < 4000; ++k) test::NET_STEP(Machines);  // past the fault
}

void BM_SyncMachineCall(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  BuildShortCircuit(kind);
  const long allocs = ALLOCATIONS();
  for (auto _ : state) {
    ResetPointers();
    SYNC_MACHINE(g_args[0], g_res[0]);
    benchmark::DoNotOptimize(g_res[0]);
  }
  state.counters["allocs_per_call"] =
      static_cast<double>(ALLOCATIONS() - allocs) / static_cast<double>(state.iterations());
  state.counters["machine_on"] = g_res[0].MachineOn;
}
BENCHMARK(BM_SyncMachineCall)->Arg(LINEAR)->Arg(CURVE5)->Arg(STARTUP)->ArgName("kind")
    ->Unit(benchmark::kNanosecond);

// Whole steps of the short-circuit fixture, the network solution included.
void BM_ShortCircuitStep(benchmark::State& state) {
  BuildShortCircuit(static_cast<Kind>(state.range(0)));
  const long allocs = ALLOCATIONS();
  g_machine_ns = 0.0;
  for (auto _ : state) test::NET_STEP(Machines);
  const double steps = static_cast<double>(state.iterations());
  state.counters["allocs_per_step"] = static_cast<double>(ALLOCATIONS() - allocs) / steps;
  state.counters["machine_ns_per_step"] = g_machine_ns / steps;
}
BENCHMARK(BM_ShortCircuitStep)->Arg(LINEAR)->Arg(STARTUP)->ArgName("kind")
    ->Unit(benchmark::kMicrosecond);

// Three machines on a 10 x 10 mesh (nodes 1-3, 48-50 and 98-100 their
// terminals), released on the first step.
void BM_MeshThreeMachines(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  ENGINE_RESET();
  g_on_bus = false;
  test::NetDims d;
  d.nodes = 100;
  d.branches = 320;
  d.storage = 1200;
  test::NET_SETUP(d);
  test::NET_MESH(1, 10, 10);
  const int32_t first[3] = {1, 48, 98};
  ResetPointers();
  for (int32_t m = 0; m < 3; ++m) {
    int32_t br[3];
    for (int32_t k = 0; k < 3; ++k)
      br[k] = test::NET_BRANCH(1, {.from = first[m] + k, .to = 0, .defined = true});
    SYNCM_INIT(Machine(kind, 0.7 * m));
    g_args[m] = test::STUDY_MACHINE_ARGS(1, br[0], br[1], br[2]);
    g_args[m].Release = kind == STARTUP ? 0 : 1;
  }
  g_machines = 3;
  for (int k = 0; k < 2000; ++k) test::NET_STEP(Machines);
  const long allocs = ALLOCATIONS();
  g_machine_ns = 0.0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) test::NET_STEP(Machines);
  const double total =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  const double steps = static_cast<double>(state.iterations());
  state.counters["allocs_per_step"] = static_cast<double>(ALLOCATIONS() - allocs) / steps;
  state.counters["ns_per_machine_call"] = g_machine_ns / (3.0 * steps);
  state.counters["machines_share"] = g_machine_ns / total;
}
BENCHMARK(BM_MeshThreeMachines)->Arg(LINEAR)->Arg(CURVE5)->Arg(STARTUP)
    ->ArgName("kind")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kavro::bench

BENCHMARK_MAIN();
