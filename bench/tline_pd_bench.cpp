// The phase-domain and MFDTD lines per step: one three-conductor line
// between two subsystems of three nodes (50 Hz sources behind 1 ohm at one
// end, 100-ohm loads at the other).
//   "FRE-PHASE": two delay groups of 10 poles each, 10 admittance poles per
//   column, 50 us steps. Reported: the time of the lines' part of a step
//   (TLINE_STEP and TLINE_VOLTS) per packed entry (propagation residues,
//   admittance residues, direct terms) and end.
//   MFDTD: 333 segments of 300 m, 4 poles, 1 us steps. Reported: the time
//   per segment.
// Both with the line's part as a ratio to the quiet step of its two end
// subsystems, measured in the same run, and the allocations of a step.
//
//   cmake -B build/bench -DKAVRO_BENCH=ON -DKAVRO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target kavro_bench_lines && build/bench/bench/kavro_bench_lines
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <filesystem>
#include <string>

#include "alloc_count.h"
#include "lines/lines.h"
#include "storage/storage.h"
#include "support/line_fixture.h"
#include "support/line_models.h"
#include "support/network_fixture.h"

namespace kavro::bench {
namespace {

using C = std::complex<double>;

// The phase-domain line: d with a little coupling; per column 10 real poles
// from 100 rad/s to 1E6 rad/s; two groups of 1.0 and 1.2 ms, each with 10
// real poles whose residue matrices sum to a propagation of 0.3 (M at DC).
std::string PhaseLine() {
  test::PhaseModel m;
  m.n = 3;
  const double M[3][3] = {{1.0, 0.3, 0.3}, {0.3, 1.0, 0.3}, {0.3, 0.3, 1.0}};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) m.d.push_back(i == j ? 1.0 / 400.0 : 1.0 / 4000.0);
  for (int j = 0; j < 3; ++j) {
    test::PhaseModel::Column col;
    for (int k = 0; k < 10; ++k) {
      const double q = 100.0 * std::pow(10.0, 4.0 * k / 9.0);
      col.poles.push_back(C(-q, 0.0));
      std::vector<C> r;
      for (int i = 0; i < 3; ++i) r.push_back(C(q * 1.0E-5 * M[i][j], 0.0));
      col.residues.push_back(r);
    }
    m.yc.push_back(col);
  }
  for (double tau : {1.0E-3, 1.2E-3}) {
    test::PhaseModel::Group g;
    g.tau = tau;
    for (int k = 0; k < 10; ++k) g.poles.push_back(C(-300.0 * std::pow(2.0, k), 0.0));
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 10; ++k) g.residues.push_back(C(0.03 * 300.0 * std::pow(2.0, k) * M[i][j] / 3.0, 0.0));
    m.groups.push_back(g);
  }
  return test::PHASE_MODEL(m);
}

// The MFDTD line: L' with mutual terms, C' = L'^-1 / v^2 (every mode at v),
// a little R', 99.9 km; four poles from 1E3 to 1E6 rad/s, each adding
// 1E-5 ohm/m at DC.
std::string MfdtdLine() {
  test::MfdtdModel m;
  m.n = 3;
  m.v = 3.0E8;
  m.length = 99900.0;
  const double a = 1.2E-6, b = 0.4E-6;
  // [[a, b, b], [b, a, b], [b, b, a]]^-1 = [[x, y, y], [y, x, y], [y, y, x]].
  const double det = (a - b) * (a + 2.0 * b);
  const double x = (a + b) / det, y = -b / det, v2 = 9.0E16;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      m.R.push_back(i == j ? 2.0E-5 : 0.0);
      m.L.push_back(i == j ? a : b);
      m.G.push_back(0.0);
      m.C.push_back((i == j ? x : y) / v2);
    }
  for (double p : {-1.0E3, -1.0E4, -1.0E5, -1.0E6}) {
    m.poles.push_back(C(p, 0.0));
    std::vector<C> r(9, C(0.0, 0.0));
    for (int i = 0; i < 3; ++i) r[static_cast<std::size_t>(i * 4)] = C(-p * 1.0E-5, 0.0);
    m.residues.push_back(r);
  }
  return test::MFDTD_MODEL(m);
}

void Build(bool mfdtd) {
  ENGINE_RESET();
  test::LineCase c;
  c.delt = mfdtd ? 1.0E-6 : 50.0E-6;
  c.nodes = {3, 3};
  c.branches = {" 0 1 RE 1.0 0.0\n 0 2 RE 1.0 0.0\n 0 3 RE 1.0 0.0\n",
                " 1 0 R 100.0\n 2 0 R 100.0\n 3 0 R 100.0\n"};
  const std::string file = mfdtd ? "mf.clo" : "pd.tlo";
  c.global_lines = test::LINE_HEADER(3, file);
  c.files = {{file, mfdtd ? MfdtdLine() : PhaseLine()}};
  test::LINE_CASE_READ(c);
}

void Sources() {
  const double w = 2.0 * M_PI * 50.0;
  for (int k = 0; k < 3; ++k) EBR(k + 1, 1) = 1.0E5 * std::cos(w * TIME - k * 2.0 * M_PI / 3.0);
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_PhaseAndMfdtd(benchmark::State& state) {
  const bool mfdtd = state.range(0) != 0;
  std::filesystem::path dir = std::filesystem::temp_directory_path();
  dir /= "kavro_tline_pd_bench_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  Build(mfdtd);
  std::filesystem::current_path(here);
  std::filesystem::remove_all(dir);

  test::NET_STARTRUN();
  for (int k = 0; k < 200; ++k) test::NET_STEP(Sources);

  // The allocations of whole steps; then the quiet step of the two end
  // subsystems: the same steps with the line left out of the solution (its
  // conductance stays stamped), the line counters put back after.
  const int reps = 20000;
  const long allocs = ALLOCATIONS();
  for (int k = 0; k < 200; ++k) test::NET_STEP(Sources);
  const long made = ALLOCATIONS() - allocs;
  const int32_t phase = NTLPHASE, mf = NTLMFDTD, rows = NTLTERM;
  NTLPHASE = NTLMFDTD = NTLTERM = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < reps; ++k) test::NET_STEP(Sources);
  const auto t1 = std::chrono::steady_clock::now();
  NTLPHASE = phase;
  NTLMFDTD = mf;
  NTLTERM = rows;
  const double quiet = Seconds(t1 - t0) / reps;

  const auto l0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    TLINE_STEP();
    TLINE_VOLTS();
  }
  const auto l1 = std::chrono::steady_clock::now();
  const double line = Seconds(l1 - l0) / static_cast<double>(state.iterations());
  state.counters["line_step_ns"] = line * 1e9;
  state.counters["quiet_step_ns"] = quiet * 1e9;
  state.counters["ratio"] = line / quiet;
  state.counters["allocs_per_step"] = static_cast<double>(made) / 200.0;
  if (mfdtd) {
    state.counters["segments"] = TLIW02(1);
    state.counters["ns_per_segment"] = line * 1e9 / TLIW02(1);
  } else {
    const int32_t entries = NTLPHHRES + NTLPHYRES + NTLPHHDIR;
    state.counters["entries"] = entries;
    state.counters["ns_per_entry_and_end"] = line * 1e9 / (2.0 * entries);
  }
  // The line still carries finite waves.
  if (!std::isfinite(VNODE(1, 2))) state.SkipWithError("the line's waves are not finite");
}
BENCHMARK(BM_PhaseAndMfdtd)->Arg(0)->Arg(1)->ArgName("mfdtd")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kavro::bench
