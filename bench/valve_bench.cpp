// Converter bridges fed by three-phase sources behind R-L, with an R-L
// load on the DC side, whose valves switch inside the step: the fixture
// valve of the network tests, the engine's diodes, its thyristors fired at
// 30 degrees, and a twelve-pulse bridge of such thyristors (two bridges fed
// 30 degrees apart, DC sides in series); alone or beside a 1000-node R-L-C
// mesh that shares the subsystem; at 60 or 400 steps per cycle; the valves
// with a resistive (0.001 ohm) or an ideal on-state. Reports the time per
// step, the solutions (passes) and refactorings per step, the heap
// allocations per step; and the cost of the engine's diode bridge as a
// ratio to the fixture's, both timed in turns in one run (processor time).
//
//   cmake -B build/bench -DKAVRO_BENCH=ON -DKAVRO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target kavro_bench_valves && build/bench/bench/kavro_bench_valves
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "storage/storage.h"
#include "alloc_count.h"
#include "support/bridge_bench.h"
#include "support/network_fixture.h"

namespace kavro::bench {
namespace {

using test::Bridge;
using test::BridgeSpec;
using test::Valves;

long g_passes = 0;
void CountPass(const SOLCTX&, double, double, bool) { ++g_passes; }

BridgeSpec Spec(int32_t mesh, bool ideal, int32_t cycle, int32_t kind) {
  BridgeSpec s;
  s.mesh = mesh;
  s.ideal = ideal;
  s.cycle_steps = cycle;
  s.valves = kind == 0 ? Valves::FIXTURE : kind == 1 ? Valves::DIODE : Valves::THYRISTOR;
  s.alpha = kind >= 2 ? 30.0 : 0.0;
  s.twelve = kind == 3;
  return s;
}

// One step as a run makes it: the pointers reset, the models, the solution.
void Step(Bridge& b) {
  test::NET_STEP([&] {
    DYNAMICS_RESET();
    test::BRIDGE_DYNAMICS(b);
  });
}

Bridge Start(const BridgeSpec& spec) {
  ENGINE_RESET();
  Bridge b = test::BRIDGE_BUILD(spec);
  for (int k = 0; k < 4 * spec.cycle_steps; ++k) Step(b);
  NETSOLVE_STATE.PASSHOOK = CountPass;
  return b;
}

const char* const KINDS[] = {"fixture", "diodes", "thyristors at 30 degrees", "twelve-pulse"};

void BM_ValveBridge(benchmark::State& state) {
  const BridgeSpec spec = Spec(static_cast<int32_t>(state.range(0)), state.range(1) != 0,
                               static_cast<int32_t>(state.range(2)),
                               static_cast<int32_t>(state.range(3)));
  state.SetLabel(KINDS[state.range(3)]);
  Bridge b = Start(spec);
  const int32_t factorings = NETXW04(1);
  const long allocs = ALLOCATIONS();
  g_passes = 0;
  long switchings = 0;
  std::array<int32_t, 12> open{};
  for (int k = 0; k < b.valves(); ++k) open[k] = OPENBR(b.valve[k], 1);
  for (auto _ : state) {
    Step(b);
    for (int k = 0; k < b.valves(); ++k)
      if (OPENBR(b.valve[k], 1) != open[k]) {
        open[k] = OPENBR(b.valve[k], 1);
        ++switchings;
      }
  }
  const long step_allocs = ALLOCATIONS() - allocs;  // before the counters allocate
  const double steps = static_cast<double>(state.iterations());
  state.counters["passes_per_step"] = static_cast<double>(g_passes) / steps;
  state.counters["refactorings_per_step"] = (NETXW04(1) - factorings) / steps;
  state.counters["switchings_per_step"] = static_cast<double>(switchings) / steps;
  state.counters["allocs_per_step"] = static_cast<double>(step_allocs) / steps;
  state.counters["dc_current"] = CBR(b.load, 1);
  NETSOLVE_STATE.PASSHOOK = nullptr;
}
BENCHMARK(BM_ValveBridge)
    ->ArgsProduct({{0, 1000}, {0, 1}, {60, 400}, {0, 1, 2, 3}})
    ->ArgNames({"mesh", "ideal", "cycle_steps", "valves"})
    ->Unit(benchmark::kMicrosecond);

// The engine's diode bridge against the fixture's, the two timed in turns
// over the same steps: the time ratio, and the passes and refactorings of
// each (the diodes must make the fixture's).
struct Timed {
  double seconds = 0.0;
  long passes = 0;
  long refactorings = 0;
};
// The thread's processor time, s: what a busy machine's other work does
// not add to.
double Cpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1.0E-9 * static_cast<double>(t.tv_nsec);
}

Timed Time(const BridgeSpec& spec, int steps) {
  Bridge b = Start(spec);
  g_passes = 0;
  const int32_t f0 = NETXW04(1);
  const double t0 = Cpu();
  for (int k = 0; k < steps; ++k) Step(b);
  const double t1 = Cpu();
  NETSOLVE_STATE.PASSHOOK = nullptr;
  return {t1 - t0, g_passes, NETXW04(1) - f0};
}

void BM_DiodesOverFixture(benchmark::State& state) {
  const int32_t mesh = static_cast<int32_t>(state.range(0));
  const bool ideal = state.range(1) != 0;
  const int32_t cycle = static_cast<int32_t>(state.range(2));
  const int steps = 4 * cycle;
  Timed fixture, diodes;
  for (auto _ : state) {
    const Timed f = Time(Spec(mesh, ideal, cycle, 0), steps);
    const Timed d = Time(Spec(mesh, ideal, cycle, 1), steps);
    fixture.seconds += f.seconds;
    diodes.seconds += d.seconds;
    fixture.passes = f.passes;
    fixture.refactorings = f.refactorings;
    diodes.passes = d.passes;
    diodes.refactorings = d.refactorings;
  }
  const double n = static_cast<double>(state.iterations()) * steps;
  state.counters["fixture_us_per_step"] = fixture.seconds / n * 1.0E6;
  state.counters["diodes_us_per_step"] = diodes.seconds / n * 1.0E6;
  state.counters["ratio"] = diodes.seconds / fixture.seconds;
  state.counters["same_passes"] = fixture.passes == diodes.passes ? 1.0 : 0.0;
  state.counters["same_refactorings"] = fixture.refactorings == diodes.refactorings ? 1.0 : 0.0;
}
BENCHMARK(BM_DiodesOverFixture)
    ->ArgsProduct({{0, 1000}, {0, 1}, {60, 400}})
    ->ArgNames({"mesh", "ideal", "cycle_steps"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavro::bench

BENCHMARK_MAIN();
