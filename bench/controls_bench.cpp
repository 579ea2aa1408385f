// The control library's cost per step: a converter's control chain (a
// phase-locked loop, the six reference angles and pulses, the frequency
// meter, the sampled RMS meter, two lags, a PI controller and a firing-pulse
// generator) on a three-phase bus, 1, 10 and 100 chains a step, beside the
// quiet step of the 100-node mesh of the network benchmark, all measured in
// one run. The step without chains (the pointer resets and checks of a
// step) is measured too; the summary after the table gives the time of a
// chain per step with that subtracted and its ratio to the quiet step.
//
//   cmake -B build/bench -DKAVRO_BENCH=ON -DKAVRO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target kavro_bench_controls && build/bench/bench/kavro_bench_controls
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "ratios.h"
#include "storage/arrays.h"
#include "storage/dims.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/state.h"
#include "support/control_bench.h"
#include "support/converter_chain.h"
#include "support/network_fixture.h"

namespace kavro::bench {
namespace {

constexpr double VBASE = 13.8, FNOM = 50.0;

// The reference of the ratios.
void BM_QuietMeshStep(benchmark::State& state) { QUIET_MESH_STEP(state); }
BENCHMARK(BM_QuietMeshStep)->Unit(benchmark::kNanosecond);

// n chains on one bus whose node voltages are set before each step (a
// balanced set at the rated voltage), without a network solution.
void BM_Chains(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  test::BenchDims d;
  d.nodes = 3;
  d.storage = 20000;
  test::BENCH_SETUP(d);
  NSS = 0;  // the bus voltages come from the bench, not from a solution
  const test::ChainData data{.vbase = VBASE, .fnom = FNOM, .alpha = 17.0};
  std::vector<test::ChainOut> out(static_cast<std::size_t>(n));
  test::BENCH_INIT([&] {
    for (int32_t k = 0; k < n; ++k) test::CHAIN_INIT(data);
  });
  const double V = std::sqrt(2.0 / 3.0) * VBASE, w = 2.0 * M_PI * FNOM;
  const std::function<void()> blocks = [&] {
    for (test::ChainOut& o : out) test::CHAIN_STEP(data, o);
  };
  auto bus = [&] {
    const double p = w * NSTEP * DELT;
    for (int32_t k = 0; k < 3; ++k) VNODE(k + 1, 1) = V * std::sin(p - k * 2.0 * M_PI / 3.0);
  };
  for (int k = 0; k < 4000; ++k) {  // past the start and the loop's locking
    bus();
    test::BENCH_STEP(blocks);
  }
  const long allocs = ALLOCATIONS();
  for (auto _ : state) {
    bus();
    test::BENCH_STEP(blocks);
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(ALLOCATIONS() - allocs) / static_cast<double>(state.iterations());
  if (n > 0) {
    benchmark::DoNotOptimize(out[0].fire);
    state.counters["freq"] = out[0].freq;
  }
}
BENCHMARK(BM_Chains)->Arg(0)->Arg(1)->Arg(10)->Arg(100)->ArgName("chains")->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace kavro::bench

int main(int argc, char** argv) {
  bool bad = false;
  const auto ns = kavro::bench::RUN_WITH_SUMMARY(argc, argv, bad);
  if (bad) return 1;
  const auto quiet = ns.find("BM_QuietMeshStep");
  const auto empty = ns.find("BM_Chains/chains:0");
  if (quiet != ns.end() && empty != ns.end()) {
    std::printf("\nquiet 100-node step: %.1f ns; a step without chains: %.1f ns\n", quiet->second,
                empty->second);
    std::printf("%8s %18s %24s\n", "chains", "ns per chain-step", "ratio to the quiet step");
    for (int n : {1, 10, 100}) {
      const auto it = ns.find("BM_Chains/chains:" + std::to_string(n));
      if (it == ns.end()) continue;
      const double per = (it->second - empty->second) / n;
      std::printf("%8d %18.1f %24.4f\n", n, per, per / quiet->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
