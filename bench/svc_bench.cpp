// The static var compensator's cost: SVC_RUN called alone on a rotating
// balanced set (no network solution), and whole steps of a 100-node R-L-C
// mesh with the compensator on three of its nodes, against the quiet step
// of the same mesh without it, measured in one run; 10 and 20 sub-steps a
// step, 4 refinement steps, firing at 120 degrees. Reports the time per
// call, the passes per call (sub-steps, and the refining passes of the
// sub-steps in which a valve turns off), the time per pass and the heap
// allocations per step.
//
//   cmake -B build/bench -DKAVRO_BENCH=ON -DKAVRO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target kavro_bench_svc && build/bench/bench/kavro_bench_svc
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "ratios.h"
#include "devices/svc.h"
#include "storage/arrays.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/state.h"
#include "storage/storptrs.h"
#include "support/model_bench.h"
#include "support/network_fixture.h"
#include "support/svc_bench.h"

namespace kavro::bench {
namespace {

constexpr double ALPHA = 2.0943951023931953;  // 120 degrees

// The mesh of the network benchmark (10 by 10, sources behind 1 ohm at
// nodes 1, 4 and 7, a balanced 1000 kV 50 Hz set), with the compensator
// on the source nodes when asked; the engine sized for both.
struct Mesh {
  int32_t sources[3] = {};
  test::SvcData svc;
  bool with = false;
};
Mesh BuildMesh(bool with, int32_t nsub) {
  ENGINE_RESET();
  test::NetDims d;
  d.nodes = 100;
  d.branches = 4 * 100 + 16;
  d.sparsity = 100 * 12 + 1;
  d.storage = 600;
  test::NET_SETUP(d);
  test::NET_MESH(1, 10, 10);
  Mesh m;
  m.with = with;
  for (int32_t k = 0; k < 3; ++k)
    m.sources[k] = test::NET_BRANCH(1, {.from = 0, .to = 3 * k + 1, .R = 1.0, .source = true});
  if (with) {
    m.svc.V1 = 1225.0;
    m.svc.V2 = 100.0;
    m.svc.f = 50.0;
    m.svc.NSUB = nsub;
    m.svc.NREP = 4;
    m.svc.NC0 = 2;
    m.svc.b = {};
    // Branches at nodes 1, 4, 7: one compensator phase each.
    for (int32_t k = 0; k < 3; ++k)
      m.svc.b[static_cast<std::size_t>(k)] =
          test::NET_BRANCH(1, {.from = 0, .to = 3 * k + 1, .defined = true});
    const double R = test::SVC_DAMPING_R(m.svc), C = test::SVC_DAMPING_C(m.svc);
    for (int32_t k = 0; k < 3; ++k)
      m.svc.r[static_cast<std::size_t>(k)] =
          test::NET_BRANCH(1, {.from = 3 * k + 1, .to = 0, .R = R, .C = C});
    test::MODEL_INIT([&] { test::SVC_SETUP(m.svc); });
  }
  return m;
}
void MeshSources(const Mesh& m) {
  const double w = 2.0 * M_PI * 50.0;
  for (int32_t k = 0; k < 3; ++k)
    EBR(m.sources[k], 1) = 1000.0 * std::sin(w * TIME - k * 2.0 * M_PI / 3.0);
}

// The reference of the ratios.
void BM_QuietMeshStep(benchmark::State& state) { QUIET_MESH_STEP(state); }
BENCHMARK(BM_QuietMeshStep)->Unit(benchmark::kMicrosecond);

// Passes per call of each benchmark, for the summary.
std::map<std::string, double> g_passes;

void BM_SvcBesideMesh(benchmark::State& state) {
  Mesh m = BuildMesh(true, static_cast<int32_t>(state.range(0)));
  test::SvcControls c;
  c.alpha = ALPHA;
  long passes = 0;
  const std::function<void()> models = [&] {
    MeshSources(m);
    test::SVC_STEP(m.svc, c);
    passes += SVCWORK.NPASS;
  };
  for (int k = 0; k < 4000; ++k) test::MODEL_STEP(models);  // past the start and the locking
  passes = 0;
  const long allocs = ALLOCATIONS();
  for (auto _ : state) test::MODEL_STEP(models);
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs_per_step"] = static_cast<double>(ALLOCATIONS() - allocs) / n;
  state.counters["passes"] = static_cast<double>(passes) / n;
  g_passes["mesh" + std::to_string(state.range(0))] = static_cast<double>(passes) / n;
}
BENCHMARK(BM_SvcBesideMesh)->Arg(10)->Arg(20)->ArgName("nsub")->Unit(benchmark::kMicrosecond);

// SVC_RUN alone: the branches' node voltages set to a rotating balanced
// set before each call, the storage pointers as a step leaves them.
void BM_SvcAlone(benchmark::State& state) {
  ENGINE_RESET();
  test::NET_SETUP({.nodes = 3, .branches = 8, .storage = 600});
  test::SvcData d;
  d.NSUB = static_cast<int32_t>(state.range(0));
  d.NREP = 4;
  d.NC0 = 2;
  d = test::SVC_BRANCHES(d, 1);
  test::MODEL_INIT([&] { test::SVC_SETUP(d); });
  const double V = d.V1 * std::sqrt(2.0 / 3.0), w = 2.0 * M_PI * 60.0;
  test::SvcControls c;
  c.alpha = ALPHA;
  long passes = 0;
  auto call = [&] {
    const double p = w * NSTEP * DELT;
    for (int32_t k = 0; k < 3; ++k) VNODE(k + 1, 1) = V * std::sin(p - k * 2.0 * M_PI / 3.0);
    NEXC = 0;
    NRTCF = 1;
    NRTCI = 1;
    test::SVC_STEP(d, c);
    FIRSTSTEP = LFALSE;
    ++NSTEP;
    TIME += DELT;
    passes += SVCWORK.NPASS;
  };
  for (int k = 0; k < 4000; ++k) call();
  passes = 0;
  const long allocs = ALLOCATIONS();
  for (auto _ : state) call();
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs_per_call"] = static_cast<double>(ALLOCATIONS() - allocs) / n;
  state.counters["passes"] = static_cast<double>(passes) / n;
  g_passes["alone" + std::to_string(state.range(0))] = static_cast<double>(passes) / n;
}
BENCHMARK(BM_SvcAlone)->Arg(10)->Arg(20)->ArgName("nsub")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kavro::bench

int main(int argc, char** argv) {
  using kavro::bench::g_passes;
  // (every benchmark here reports in microseconds)
  bool bad = false;
  std::map<std::string, double> ns = kavro::bench::RUN_WITH_SUMMARY(argc, argv, bad);
  if (bad) return 1;
  const auto quiet = ns.find("BM_QuietMeshStep");
  if (quiet != ns.end()) {
    std::printf("\nquiet 100-node step: %.2f us\n", quiet->second);
    std::printf("%6s %12s %8s %12s %14s %14s %16s\n", "nsub", "us per call", "passes",
                "us per pass", "mesh step, us", "its share, us", "share / quiet");
    for (int n : {10, 20}) {
      const std::string alone = "BM_SvcAlone/nsub:" + std::to_string(n);
      const std::string mesh = "BM_SvcBesideMesh/nsub:" + std::to_string(n);
      if (!ns.count(alone) || !ns.count(mesh)) continue;
      const double call = ns[alone], p = g_passes["alone" + std::to_string(n)];
      const double step = ns[mesh], share = step - quiet->second;
      std::printf("%6d %12.2f %8.2f %12.3f %14.2f %14.2f %16.2f\n", n, call, p, call / p, step,
                  share, share / quiet->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
