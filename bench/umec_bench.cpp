// The magnetic-core transformer in the network solution of one step: a
// 100-node R-L-C mesh fed by three 50 Hz sources, with a five-limb core
// whose three primaries hang on the mesh and whose secondaries feed loads
// of their own; the mesh alone, the core's windings alone (an
// inverse-inductance record of its winding matrix), the core with its curve
// never reached, and saturating on every step. Each case reports the
// microseconds of a step, the heap allocations per step and the share of
// steps with a saturated core; BM_CoreCost times all four in one run and
// gives the core model's cost (the step with the core less the step with
// its windings alone) over the quiet step of the mesh.
//
//   cmake -B build/bench -DKAVRO_BENCH=ON -DKAVRO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target kavro_bench_umec && build/bench/bench/kavro_bench_umec
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "network/network.h"
#include "runctl/netmodels.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/network_fixture.h"
#include "support/transformer_fixture.h"
#include "transformers/transformers.h"

namespace kavro::bench {
namespace {

using test::NET_BRANCH;
using test::NET_STEP;

// The mesh alone; with the windings of the core as an inverse-inductance
// record of the same winding matrix (the network's share of the cost, no
// core model); with the core, its curve never reached; with the core
// saturating.
enum class Core { NONE, WINDINGS, LINEAR, SATURATING };

int32_t g_sources[3] = {};
bool g_core = false;

// The core's winding matrix, from a build with the core.
std::vector<double> g_gamma;

// The mesh of the network benchmark (10 x 10 nodes) and, with a core, its
// windings: primaries from nodes 5, 50, 95 to ground, secondaries on nodes
// 101 to 103, each loaded with 20 ohm.
void Build(Core core) {
  if (core == Core::WINDINGS && g_gamma.empty()) {
    Build(Core::LINEAR);
    for (int32_t d = 1; d <= 6; ++d)
      for (int32_t k = 1; k <= 6; ++k) g_gamma.push_back(TRFRW06(k, d));
  }
  ENGINE_RESET();
  REGISTER_NET_MODELS(ENGINE_NET_MODELS());
  test::NetDims d;
  d.nodes = 103;
  d.branches = 4 * 103 + 8;
  d.sparsity = 0;  // the windings couple distant nodes: room for their fill-in
  d.windings = 6;
  test::NET_SETUP(d);
  test::NET_MESH(1, 10, 10);
  for (int32_t k = 0; k < 3; ++k)
    g_sources[k] = NET_BRANCH(1, {.from = 0, .to = k * 3 + 1, .R = 1.0, .source = true});
  g_core = core == Core::LINEAR || core == Core::SATURATING;
  if (core == Core::NONE) return;
  for (int32_t k = 0; k < 3; ++k) NET_BRANCH(1, {.from = 101 + k, .to = 0, .R = 20.0});
  test::CoreRecord r;
  r.type = 2;
  r.nodes = {{5, 0}, {101, 0}, {50, 0}, {102, 0}, {95, 0}, {103, 0}};
  r.turns = {1.0, 0.5, 1.0, 0.5, 1.0, 0.5};
  r.leakage = {1.0e-3, 1.0e-3, 1.0e-3, 1.0e-3, 1.0e-3, 1.0e-3};
  r.ay = 1.0;
  r.ly = 1.5;
  r.ao = 0.6;
  r.lo = 1.4;
  r.pz = 1.0e-3;
  r.p0 = 1.0;
  r.saturation = 1;
  // The linear part of the curve on the base permeance; the mesh drives
  // the limbs' fluxes to some 100 to 220, beyond point 1 of the saturating
  // curve.
  if (core == Core::SATURATING)
    r.bh = {{40.0, 40.0}, {200.0, 80.0}, {800.0, 120.0}, {3000.0, 160.0}};
  else
    r.bh = {{1.0e6, 1.0e6}, {2.0e6, 1.5e6}};
  std::string record = test::CORE_RECORD(r);
  if (core == Core::WINDINGS) {
    // The same windings as an inverse-inductance record of the core's
    // matrix.
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os.precision(17);
    os << " -6 0\n";
    for (std::size_t d = 1; d <= 6; ++d) {
      os << ' ' << r.nodes[d - 1].first << " 0";
      for (std::size_t k = 1; k <= d; ++k) os << ' ' << g_gamma[(d - 1) * 6 + k - 1];
      os << '\n';
    }
    record = os.str();
  }
  const std::string file = (std::filesystem::temp_directory_path() / "kavro_umec_bench.dta").string();
  if (test::TRF_READ(record, 0, file) != -1) std::abort();
}

void Models() {
  NEXC = 0;
  const double w = 2.0 * M_PI * 50.0;
  for (int32_t k = 0; k < 3; ++k)
    EBR(g_sources[k], 1) = 1000.0 * std::sin(w * TIME + k * 2.0 * M_PI / 3.0);
  if (g_core) TRF_ENRG(1, 1, 50.0);
}

bool Saturated() {
  for (int32_t j = 1; j <= 19; ++j)
    if (TRFIW01(j, 1) == 1) return true;
  return false;
}

// Microseconds per step over `steps` steps.
double TimeSteps(int steps) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < steps; ++k) NET_STEP(Models);
  const std::chrono::duration<double, std::micro> dt = std::chrono::steady_clock::now() - t0;
  return dt.count() / steps;
}

// A step of each case: its time, its heap allocations, the share of its
// steps with a saturated core.
void BM_CoreStep(benchmark::State& state) {
  const Core core = static_cast<Core>(state.range(0));
  Build(core);
  for (int k = 0; k < 100; ++k) NET_STEP(Models);
  const long allocs = ALLOCATIONS();
  long saturated = 0;
  for (auto _ : state) {
    NET_STEP(Models);
    saturated += g_core && Saturated();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs_per_step"] = static_cast<double>(ALLOCATIONS() - allocs) / n;
  state.counters["saturated_share"] = static_cast<double>(saturated) / n;
}
BENCHMARK(BM_CoreStep)
    ->DenseRange(0, 3)
    ->ArgName("core")
    ->Unit(benchmark::kMicrosecond);

// The cases against the quiet step of the mesh, timed in one run: the
// fastest of alternating blocks of 2000 steps of each. The core model's own
// cost is the step with the core less the step with its windings alone.
void BM_CoreCost(benchmark::State& state) {
  double best[4] = {1e300, 1e300, 1e300, 1e300};
  for (auto _ : state) {
    for (int block = 0; block < 10; ++block)
      for (int c = 0; c < 4; ++c) {
        Build(static_cast<Core>(c));
        for (int k = 0; k < 100; ++k) NET_STEP(Models);
        best[c] = std::min(best[c], TimeSteps(2000));
      }
  }
  const double quiet = best[0];
  state.counters["quiet_us"] = quiet;
  state.counters["windings_us"] = best[1];
  state.counters["linear_us"] = best[2];
  state.counters["saturated_us"] = best[3];
  state.counters["linear_model_over_quiet"] = (best[2] - best[1]) / quiet;
  state.counters["saturated_model_over_quiet"] = (best[3] - best[1]) / quiet;
}
BENCHMARK(BM_CoreCost)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavro::bench

BENCHMARK_MAIN();
