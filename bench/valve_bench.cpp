// A six-pulse diode bridge of fixture valves fed by a three-phase source
// behind R-L, with an R-L load on its DC side: the valves switch inside the
// step every few steps. Reports the solutions (passes) and refactorings per
// step, the heap allocations per step and the time per step; the valves
// with a resistive on-state (0.001 ohm) or an ideal one (merged into their
// nodes), alone or beside a 1000-node R-L-C mesh that shares the subsystem.
//
//   cmake -B build/bench -DKAVRO_BENCH=ON -DKAVRO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target kavro_bench_valves && build/bench/bench/kavro_bench_valves
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "storage/storage.h"
#include "alloc_count.h"
#include "support/network_fixture.h"
#include "support/valve_fixture.h"

namespace kavro::bench {
namespace {

using test::FixtureValve;
using test::NET_BRANCH;

constexpr double DT = 50.0E-6;
FixtureValve g_valves[6];
int32_t g_sources[3];
double g_omega = 0.0;
long g_passes = 0;
long g_boundary = 0;  // valves switched by their model at a step boundary

long g_changes = 0;  // valve state changes seen from pass to pass
int32_t g_state[6];
void CountPass(const SOLCTX&, double, double, bool) {
  ++g_passes;
  for (int k = 0; k < 6; ++k)
    if (OPENBR(g_valves[k].b, 1) != g_state[k]) {
      g_state[k] = OPENBR(g_valves[k].b, 1);
      ++g_changes;
    }
}

// Mesh nodes 1 to m (a grid of R-L branches with capacitance to ground and
// loads), then the bridge: phases m + 1 to m + 3, DC plus m + 4 and minus
// m + 5. The mesh hangs on the plus node through 100 ohm.
void Build(int32_t mesh, bool ideal, int32_t cycle_steps) {
  ENGINE_RESET();
  const int32_t nx = mesh > 0 ? 40 : 0;
  const int32_t ny = mesh > 0 ? mesh / nx : 0;
  const int32_t m = nx * ny;
  test::NetDims d;
  d.nodes = m + 5;
  d.branches = 4 * m + 24;
  d.sparsity = (m + 5) * (nx + 8) + 64;
  d.delt = DT;
  d.storage = 80;
  test::NET_SETUP(d);
  test::NET_MESH(1, nx, ny);
  const int32_t a = m + 1, p = m + 4, n = m + 5;
  for (int32_t k = 0; k < 3; ++k)
    g_sources[k] = NET_BRANCH(1, {.from = 0, .to = a + k, .R = 0.05, .L = 0.5e-3, .source = true});
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t up = NET_BRANCH(1, {.from = a + k, .to = p, .sw = true});
    const int32_t down = NET_BRANCH(1, {.from = n, .to = a + k, .sw = true});
    g_valves[k] = test::VALVE_AT(1, up, k);
    g_valves[k + 3] = test::VALVE_AT(1, down, k + 3);
  }
  for (FixtureValve& v : g_valves) {
    v.ron = ideal ? 0.0 : 1.0E-3;
    v.roff = 1.0E6;
  }
  NET_BRANCH(1, {.from = p, .to = n, .R = 10.0, .L = 20.0e-3});
  if (m > 0) NET_BRANCH(1, {.from = 1, .to = p, .R = 100.0});
  for (int32_t s = 1; s <= NSS; ++s) {
    INTERPOLATE(s) = LTRUE;
    REMOVE_CHATTER(s) = LTRUE;
  }
  g_omega = 2.0 * M_PI / (cycle_steps * DT);
  NETSOLVE_STATE.PASSHOOK = CountPass;
}

void Models() {
  for (int32_t k = 0; k < 3; ++k)
    EBR(g_sources[k], 1) = 1000.0 * std::sin(g_omega * TIME - k * 2.0 * M_PI / 3.0);
  for (const FixtureValve& v : g_valves) {
    const int32_t was = OPENBR(v.b, 1);
    test::VALVE_STEP(v);
    if (OPENBR(v.b, 1) != was) ++g_boundary;
  }
}

void BM_ValveBridge(benchmark::State& state) {
  const int32_t mesh = static_cast<int32_t>(state.range(0));
  const bool ideal = state.range(1) != 0;
  const int32_t cycle = static_cast<int32_t>(state.range(2));
  Build(mesh, ideal, cycle);
  for (int k = 0; k < 4 * cycle; ++k) test::NET_STEP(Models);  // past the start-up
  const int32_t factorings = NETXW04(1);
  const long allocs = ALLOCATIONS();
  long switchings = 0;
  int32_t open[6];
  for (int k = 0; k < 6; ++k) open[k] = OPENBR(g_valves[k].b, 1);
  g_passes = 0;
  g_boundary = 0;
  g_changes = 0;
  for (int k = 0; k < 6; ++k) g_state[k] = OPENBR(g_valves[k].b, 1);
  for (auto _ : state) {
    test::NET_STEP(Models);
    for (int k = 0; k < 6; ++k)
      if (OPENBR(g_valves[k].b, 1) != open[k]) {
        open[k] = OPENBR(g_valves[k].b, 1);
        ++switchings;
      }
  }
  const long step_allocs = ALLOCATIONS() - allocs;  // before the counters allocate
  const double steps = static_cast<double>(state.iterations());
  state.counters["passes_per_step"] = static_cast<double>(g_passes) / steps;
  state.counters["refactorings_per_step"] = (NETXW04(1) - factorings) / steps;
  state.counters["steps_per_switching"] = switchings > 0 ? steps / static_cast<double>(switchings) : 0.0;
  // Valve changes as the solutions see them, those made by the valves' own
  // rules at the step boundary, and the steps between changes of the state
  // left at the step ends.
  state.counters["valve_changes_per_step"] = static_cast<double>(g_changes) / steps;
  state.counters["boundary_switchings_per_step"] = static_cast<double>(g_boundary) / steps;
  state.counters["allocs_per_step"] = static_cast<double>(step_allocs) / steps;
  state.counters["dc_current"] = CBR(NBRANCH(1) - (mesh > 0 ? 1 : 0), 1);
}
BENCHMARK(BM_ValveBridge)
    ->ArgsProduct({{0, 1000}, {0, 1}, {60, 400}})
    ->ArgNames({"mesh", "ideal", "cycle_steps"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kavro::bench

BENCHMARK_MAIN();
