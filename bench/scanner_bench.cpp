// The frequency scanner, the transfer function and the filter block per
// step, beside the quiet step of the 100-node mesh of the network benchmark,
// all measured in one run: the radix-2 transform for 16 to 512 samples (with
// its time over n log2 n), the scanner with 63 harmonics behind its filter
// at 50 Hz and 50 us (the mean step, and a sampling step), the transfer
// function of order 10 on a step without a design, and a design of the
// order-10 filter block. The summary after the table gives the ratios to
// the quiet step.
//
//   cmake -B build/bench -DKAVRO_BENCH=ON -DKAVRO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target kavro_bench_scanner && build/bench/bench/kavro_bench_scanner
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "ratios.h"
#include "controls/controls.h"
#include "storage/arrays.h"
#include "storage/dims.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/state.h"
#include "storage/storptrs.h"
#include "support/network_fixture.h"

namespace kavro::bench {
namespace {

constexpr double PI = 3.14159265358979323846;

// The reference of the ratios.
void BM_QuietMeshStep(benchmark::State& state) { QUIET_MESH_STEP(state); }
BENCHMARK(BM_QuietMeshStep)->Unit(benchmark::kNanosecond);

// An engine with storage for the blocks and no network.
void BlocksEngine(double delt) {
  ENGINE_RESET();
  test::NetDims d;
  d.nodes = 1;
  d.branches = 1;
  d.delt = delt;
  d.storage = 4096;
  test::NET_SETUP(d);
  NSS = 0;
}

// One step of the blocks' own: the pointers reset, TIME, then the flags of a
// later step.
template <class F>
void Step(int64_t& n, F&& call) {
  NEXC = 0;
  NSTORF = 1;
  TIME = static_cast<double>(n) * DELT;
  call();
  FIRSTSTEP = LFALSE;
  RUNSTEP1 = LFALSE;
  ++n;
}

void BM_Radix2(benchmark::State& state) {
  const int32_t np = static_cast<int32_t>(state.range(0));
  const int32_t n = np / 2 - 1;
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> x(static_cast<std::size_t>(np)), mag(static_cast<std::size_t>(n)),
      phase(static_cast<std::size_t>(n));
  for (double& v : x) v = u(rng);
  double dc = 0.0;
  const long allocs = ALLOCATIONS();
  for (auto _ : state) {
    FFT_RADIX2(x, n, mag, phase, dc);
    benchmark::DoNotOptimize(dc);
  }
  state.counters["allocs"] = static_cast<double>(ALLOCATIONS() - allocs);
  state.counters["ns_per_nlog2n"] = benchmark::Counter(
      np * std::log2(np) * static_cast<double>(state.iterations()) * 1e-9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Radix2)->RangeMultiplier(2)->Range(16, 512)->ArgName("n")->Unit(benchmark::kNanosecond);

// The scanner with 63 harmonics behind its filter on a 50 Hz wave with
// harmonics, at 50 us: the mean of its steps (one in about three samples),
// or a sampling step each time (its schedule set to the present instant).
void BM_Scanner(benchmark::State& state) {
  const bool sampling = state.range(0) != 0;
  BlocksEngine(50.0E-6);
  constexpr int32_t N = 63;
  std::vector<double> mag(N), phase(N);
  double dc = 0.0;
  int32_t index = 0;
  int64_t step = 0;
  auto call = [&] {
    const double t = TIME, w = 2.0 * PI * 50.0;
    const double x = std::cos(w * t) + 0.2 * std::cos(5.0 * w * t + 1.0) + 0.1 * std::cos(11.0 * w * t);
    ON_LINE_FFT(1, 0, N, 1, 0, 50.0, x, index, mag, phase, dc);
  };
  for (int k = 0; k < 2000; ++k) Step(step, call);
  const long allocs = ALLOCATIONS();
  int64_t samples = 0;
  const int32_t next = 49 + 1;  // the scanner's first slot, after the filter's
  for (auto _ : state) {
    if (sampling) STOR(next) = TIME;
    Step(step, call);
    samples += index != 0;
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(ALLOCATIONS() - allocs) / static_cast<double>(state.iterations());
  state.counters["sampling_share"] =
      static_cast<double>(samples) / static_cast<double>(state.iterations());
  state.counters["mag1"] = mag[0];
}
BENCHMARK(BM_Scanner)->Arg(0)->Arg(1)->ArgName("sampling")->Unit(benchmark::kNanosecond);

// The transfer function of order 10 (five second-order sections) on a step
// without a design.
void BM_Tfdn10(benchmark::State& state) {
  BlocksEngine(50.0E-6);
  std::array<double, 11> num{}, den{};
  const std::array<double, 10> x0{};
  // (s^2 + 2 z w s + w^2) for w = 200, 500, 800, 1200, 2000 rad/s.
  std::array<double, 11> p{1.0};
  int32_t deg = 0;
  for (double w : {200.0, 500.0, 800.0, 1200.0, 2000.0}) {
    const std::array<double, 3> q{w * w, 2.0 * 0.5 * w, 1.0};
    std::array<double, 11> r{};
    for (int32_t i = 0; i <= deg; ++i)
      for (int32_t j = 0; j < 3; ++j) r[static_cast<std::size_t>(i + j)] += p[static_cast<std::size_t>(i)] * q[static_cast<std::size_t>(j)];
    p = r;
    deg += 2;
  }
  int64_t step = 0;
  double y = 0.0;
  auto call = [&] {
    num = {};
    num[0] = p[0];
    den = p;
    TFDN10(10, num, den, x0, 1, LTEST(RUNSTEP1) ? 1 : 0, std::sin(300.0 * TIME), y);
  };
  for (int k = 0; k < 100; ++k) Step(step, call);
  const long allocs = ALLOCATIONS();
  for (auto _ : state) {
    Step(step, call);
    benchmark::DoNotOptimize(y);
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(ALLOCATIONS() - allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Tfdn10)->Unit(benchmark::kNanosecond);

// The order-10 Chebyshev band-pass block designed again on every step (its
// centre frequency moving by 1e-3 Hz), and the same block on steps without
// a design.
void BM_Filn15(benchmark::State& state) {
  const bool redesign = state.range(0) != 0;
  BlocksEngine(50.0E-6);
  int64_t step = 0;
  double y = 0.0, f = 50.0;
  auto call = [&] { FILN15_RUN(10, f, 2.0, 0.5, 2, 3, 1, std::sin(2.0 * PI * 50.0 * TIME), y); };
  for (int k = 0; k < 100; ++k) Step(step, call);
  const long allocs = ALLOCATIONS();
  for (auto _ : state) {
    if (redesign) f = f == 50.0 ? 50.001 : 50.0;
    Step(step, call);
    benchmark::DoNotOptimize(y);
  }
  state.counters["allocs_per_step"] =
      static_cast<double>(ALLOCATIONS() - allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Filn15)->Arg(0)->Arg(1)->ArgName("redesign")->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace kavro::bench

int main(int argc, char** argv) {
  bool bad = false;
  const auto ns = kavro::bench::RUN_WITH_SUMMARY(argc, argv, bad);
  if (bad) return 1;
  const auto quiet = ns.find("BM_QuietMeshStep");
  if (quiet != ns.end()) {
    std::printf("\nquiet 100-node step: %.1f ns\n", quiet->second);
    std::printf("%-28s %12s %24s\n", "", "ns", "ratio to the quiet step");
    const char* rows[][2] = {
        {"BM_Radix2/n:16", "transform, 16 samples"},     {"BM_Radix2/n:32", "transform, 32 samples"},
        {"BM_Radix2/n:64", "transform, 64 samples"},     {"BM_Radix2/n:128", "transform, 128 samples"},
        {"BM_Radix2/n:256", "transform, 256 samples"},   {"BM_Radix2/n:512", "transform, 512 samples"},
        {"BM_Scanner/sampling:0", "scanner N = 63, mean step"},
        {"BM_Scanner/sampling:1", "scanner N = 63, sampling"},
        {"BM_Tfdn10", "transfer function, order 10"},
        {"BM_Filn15/redesign:0", "filter block 10, no design"},
        {"BM_Filn15/redesign:1", "filter block 10, design"}};
    for (const auto& r : rows) {
      const auto it = ns.find(r[0]);
      if (it == ns.end()) continue;
      std::printf("%-28s %12.1f %24.4f\n", r[1], it->second, it->second / quiet->second);
    }
  }
  benchmark::Shutdown();
  return 0;
}
