// The product's study case Station, run by the engine main program on its
// own files (copied into a folder of the benchmark's own):
// - BM_StationRun: the whole 11 s run with its output file; steps per second
//   and heap allocations per step;
// - BM_StationSteps: steps before the fault (after the release) and during
//   it; per step the case code (STATIONDYN + STATIONOUT), the whole step,
//   and, at the window's last step, NETSOLVE and SUBSTITUTE alone on the
//   same network; the ratios of the case code to both, and the heap
//   allocations per step. Argument "window": 0 before the fault, 1 during.
//
//   cmake -B build/bench -DKAVRO_BENCH=ON -DKAVRO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target kavro_bench_station && build/bench/bench/kavro_bench_station
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "network/solver.h"
#include "runctl/runctl.h"
#include "storage/storage.h"
#include "alloc_count.h"
#include "support/case_wrap.h"

namespace kavro::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Ns(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::nano>(b - a).count();
}

// The case's files in a folder of their own, the finish time replaced; the
// folder becomes the working folder.
void CopyCase(const std::string& finish) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "kavro_bench_station";
  fs::create_directories(dir);
  for (const char* f : {"Station.map", "Station.dta", "Main.dta"}) {
    std::ifstream in(std::string(KAVRO_CASE_DIR) + "/" + f);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    if (std::string(f) == "Station.map") {
      const std::string key = "FINISH_TIME = 11.0";
      s.replace(s.find(key), key.size(), "FINISH_TIME = " + finish);
    }
    std::ofstream(dir / f) << s;
  }
  fs::current_path(dir);
}

// Runs the engine main program stand-alone on the copied files, its console
// collected and dropped.
void Run(bool output_file) {
  KEYBOARD_SCRIPT(output_file ? "0\n0\nStation.map\n1\n1\nstation\n0\n"
                              : "0\n0\nStation.map\n1\n0\n0\n");
  ConsoleCapture quiet;
  try {
    ENGINE_MAIN(false, false);
  } catch (const EngineExit&) {
  }
}

void BM_StationRun(benchmark::State& state) {
  CopyCase("11.0");
  double seconds = 0.0;
  long allocs = 0, steps = 0;
  for (auto _ : state) {
    ENGINE_RESET();
    test::WrappedCase station(KAVRO_CASE_ENTRIES());
    long at_first = 0;
    station.after = [&](test::Entry e) {
      if (e == test::Entry::DYN && NSTEP == 1) at_first = ALLOCATIONS();
      if (e == test::Entry::OUT && NSTEP == NSTEPFIN) allocs = ALLOCATIONS() - at_first;
    };
    const auto t0 = Clock::now();
    Run(true);
    seconds = Ns(t0, Clock::now()) * 1e-9;
    steps = NSTEPFIN + 1;
  }
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["steps_per_s"] = static_cast<double>(steps) / seconds;
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps - 1);
}
BENCHMARK(BM_StationRun)->Iterations(1)->Unit(benchmark::kMillisecond);

struct Window {
  const char* finish;  // the run ends with the window
  int32_t first;       // the window's first step
};
constexpr Window WINDOWS[2] = {{"0.5", 6000},   // released, before the fault (0.3 to 0.5 s)
                               {"2.5", 30000}};  // in the fault (1.5 to 2.5 s)

void BM_StationSteps(benchmark::State& state) {
  const Window& w = WINDOWS[state.range(0)];
  CopyCase(w.finish);
  constexpr int REPEATS = 20000;
  double case_ns = 0.0, step_ns = 0.0, netsolve_ns = 0.0, substitute_ns = 0.0;
  long allocs = 0, steps = 0;
  for (auto _ : state) {
    ENGINE_RESET();
    test::WrappedCase station(KAVRO_CASE_ENTRIES());
    Clock::time_point entered, step_start;
    long at_first = 0;
    station.before = [&](test::Entry e) {
      if (NSTEP < w.first) return;
      entered = Clock::now();
      if (e != test::Entry::DYN) return;
      if (NSTEP == w.first) {
        at_first = ALLOCATIONS();
      } else {
        step_ns += Ns(step_start, entered);
        ++steps;
      }
      step_start = entered;
    };
    station.after = [&](test::Entry e) {
      if (NSTEP < w.first) return;
      case_ns += Ns(entered, Clock::now());
      if (e != test::Entry::OUT || NSTEP != NSTEPFIN) return;
      allocs = ALLOCATIONS() - at_first;
      // The network alone, as this step left it.
      auto t0 = Clock::now();
      for (int i = 0; i < REPEATS; ++i) NETSOLVE();
      netsolve_ns = Ns(t0, Clock::now()) / REPEATS;
      SOLCTX ctx;
      ctx.ISUB = 1;
      t0 = Clock::now();
      for (int i = 0; i < REPEATS; ++i) {
        SUBSTITUTE(ctx, 0.0, false, false, false);
        benchmark::DoNotOptimize(VSOL(1));
      }
      substitute_ns = Ns(t0, Clock::now()) / REPEATS;
    };
    Run(false);
  }
  const double n = static_cast<double>(steps);
  const double per_step = case_ns / (n + 1.0);
  state.counters["steps"] = n + 1.0;
  state.counters["case_ns"] = per_step;
  state.counters["step_ns"] = step_ns / n;
  state.counters["netsolve_ns"] = netsolve_ns;
  state.counters["substitute_ns"] = substitute_ns;
  state.counters["case_per_netsolve"] = per_step / netsolve_ns;
  state.counters["case_per_substitute"] = per_step / substitute_ns;
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / (n + 1.0);
}
BENCHMARK(BM_StationSteps)->Arg(0)->Arg(1)->ArgName("window")->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavro::bench

BENCHMARK_MAIN();
