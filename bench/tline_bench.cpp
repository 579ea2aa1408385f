// The travelling-wave lines per step: K = 10, 100 and 1000 three-phase
// lines in a ring of 6-node subsystems (each subsystem holds the sending
// end of one line and the receiving end of the one before), Bergeron with
// losses and smoothing, or frequency-dependent with 8 poles in each mode's
// surge impedance and propagation function. Reported: the time of the
// lines' part of a step (TLINE_STEP and TLINE_VOLTS) per line, its ratio to
// the quiet step of one end subsystem, and the allocations of a step.
//
//   cmake -B build/bench -DKAVRO_BENCH=ON -DKAVRO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target kavro_bench_lines && build/bench/bench/kavro_bench_lines
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "casefiles/casefiles.h"
#include "lines/lines.h"
#include "storage/storage.h"
#include "alloc_count.h"
#include "support/line_fixture.h"
#include "support/line_models.h"
#include "support/network_fixture.h"

namespace kavro::bench {
namespace {

std::string Num(double v) { return test::REAL_TEXT(v); }

// The default transformation of three conductors, T(mode, conductor).
double T3(int m, int c) {
  const double r3 = 1.0 / std::sqrt(3.0), r6 = 1.0 / std::sqrt(6.0), r2 = 1.0 / std::sqrt(2.0);
  const double t[3][3] = {{r3, r3, r3}, {2.0 * r6, -r6, -r6}, {0.0, r2, -r2}};
  return t[m - 1][c - 1];
}

// A list of values, six to a record.
void Records(std::ostringstream& o, const double* v, int n) {
  for (int k = 0; k < n; ++k) o << ' ' << Num(v[k]) << (k % 6 == 5 || k == n - 1 ? "\n" : "");
}

// Line from subsystem s (nodes 1 to 3) to subsystem r (nodes 4 to 6).
std::string Line(int32_t s, int32_t r, bool fredep) {
  const double tau[3] = {1.2, 1.0, 1.0};
  const double zc[3] = {600.0, 300.0, 300.0};
  std::ostringstream o;
  if (!fredep) {
    o << " 3 0 " << s << ' ' << r << " 10 1000 300 0.5 0.5\n";
    for (int k = 1; k <= 3; ++k)
      o << ' ' << k << ' ' << k + 3 << ' ' << Num(tau[k - 1]) << ' ' << Num(zc[k - 1])
        << " 0.05 0.02 0 0 0\n";
    return o.str();
  }
  // Eight real poles in each function; the surge impedance's zeros a
  // little above its poles, the propagation function strictly proper.
  double p[8], zs[8], zh[7];
  for (int j = 0; j < 8; ++j) {
    p[j] = 300.0 * std::pow(3.0, j);
    zs[j] = 1.3 * p[j];
    if (j < 7) zh[j] = 2.0 * p[j];
  }
  o << "FRE-DEP 3 0 " << s << ' ' << r << '\n';
  for (int k = 1; k <= 3; ++k) {
    o << ' ' << k << ' ' << k + 3 << ' ' << Num(tau[k - 1]) << '\n';
    o << " 8 8 " << Num(zc[k - 1]) << '\n';
    Records(o, zs, 8);
    Records(o, p, 8);
    o << " 7 8 1.0\n";
    Records(o, zh, 7);
    Records(o, p, 8);
    for (int m = 1; m <= 3; ++m) o << " 0 0 " << Num(T3(m, k)) << '\n';
  }
  return o.str();
}

// The ring of K lines, each end on 100-ohm loads, three 50 Hz sources
// behind 1 ohm in subsystem 1.
void BuildRing(int32_t K, bool fredep) {
  ENGINE_RESET();
  test::LineCase c;
  c.nodes.assign(static_cast<std::size_t>(K), 6);
  std::ostringstream loads;
  for (int k = 1; k <= 6; ++k) loads << ' ' << k << " 0 R 100.0\n";
  c.branches.assign(static_cast<std::size_t>(K), loads.str());
  c.branches[0] += " 0 1 RE 1.0 0.0\n 0 2 RE 1.0 0.0\n 0 3 RE 1.0 0.0\n";
  for (int32_t s = 1; s <= K; ++s) c.global_lines += Line(s, s % K + 1, fredep);
  test::LINE_CASE_READ(c);
}

void Sources() {
  const double w = 2.0 * M_PI * 50.0;
  const int32_t b = NBRANCH(1);
  for (int k = 0; k < 3; ++k)
    EBR(b - 2 + k, 1) = 1.0E5 * std::cos(w * TIME - k * 2.0 * M_PI / 3.0);
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_Lines(benchmark::State& state) {
  const auto K = static_cast<int32_t>(state.range(0));
  const bool fredep = state.range(1) != 0;
  // The case files go to a folder of their own.
  std::filesystem::path dir = std::filesystem::temp_directory_path();
  dir /= "kavro_tline_bench_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  BuildRing(K, fredep);
  std::filesystem::current_path(here);
  std::filesystem::remove_all(dir);

  test::NET_STARTRUN();
  for (int k = 0; k < 50; ++k) test::NET_STEP(Sources);

  // The whole step and the lines' part of it, timed apart in this run, and
  // the allocations of both.
  const int reps = std::max(20, 20000 / K);
  const long allocs = ALLOCATIONS();
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < reps; ++k) test::NET_STEP(Sources);
  const auto t1 = std::chrono::steady_clock::now();
  for (int k = 0; k < reps; ++k) {
    TLINE_STEP();
    TLINE_VOLTS();
  }
  const auto t2 = std::chrono::steady_clock::now();
  const long made = ALLOCATIONS() - allocs;
  const double step = Seconds(t1 - t0) / reps;
  const double subsystem = (step - Seconds(t2 - t1) / reps) / K;

  const auto l0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    TLINE_STEP();
    TLINE_VOLTS();
  }
  const auto l1 = std::chrono::steady_clock::now();
  const double per_line = Seconds(l1 - l0) / static_cast<double>(state.iterations()) / K;
  state.counters["line_step_ns"] = per_line * 1e9;
  state.counters["subsystem_step_ns"] = subsystem * 1e9;
  state.counters["ratio"] = per_line / subsystem;
  state.counters["allocs_per_step"] = static_cast<double>(made) / (2 * reps);
}
BENCHMARK(BM_Lines)
    ->ArgsProduct({{10, 100, 1000}, {0, 1}})
    ->ArgNames({"K", "fredep"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kavro::bench

BENCHMARK_MAIN();
