// The other machines' steps: the time of one call of the node-coupled
// synchronous machine (beside the branch-coupled one in the same
// short-circuit fixture), of the five-state machine in both forms (shorted
// at its terminals), of the induction machine in its data-file form with
// two and with five circuits per axis and in its argument form (on a stiff
// bus at 0.98 p.u. speed); the machine's share of a whole step; and the heap
// allocations per step (none expected).
//
//   cmake -B build/bench -DKAVRO_BENCH=ON -DKAVRO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target kavro_bench_other_machines
//   build/bench/bench/kavro_bench_other_machines
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "alloc_count.h"
#include "casefiles/casefiles.h"
#include "machines/machines.h"
#include "network/network.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/fixture_run.h"
#include "support/machine_bus.h"
#include "support/network_fixture.h"
#include "support/terminals.h"

namespace kavro::bench {
namespace {

enum Model { SYNC = 0, NODAL, PM_FILE, PM_ARGS, INDUCTION2, INDUCTION5, INDUCTION_ARGS };

// A data file of tests/data/machines, its lines edited, in a folder of its
// own that becomes the working folder.
void DataFile(const std::string& name,
              const std::vector<std::pair<std::string, std::string>>& edits = {}) {
  static const std::filesystem::path dir = [] {
    const auto d = std::filesystem::temp_directory_path() / "kavro_bench_other_machines";
    std::filesystem::create_directories(d);
    return d;
  }();
  std::filesystem::current_path(dir);
  std::ifstream in(std::string(KAVRO_MACHINE_DATA) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  std::string t = text.str();
  for (const auto& [from, to] : edits) {
    const std::size_t at = t.find(from);
    if (at != std::string::npos) t.replace(at, from.size(), to);
  }
  std::ofstream(dir / test::MACHINE_DATA_FILE) << t;
}

std::function<void()> g_call;  // the model, as the case's dynamics part calls it
std::function<void()> g_bus;   // the network side before it
bool g_file = false;           // the model reads its data on the first step
double g_model_ns = 0.0;

void ResetPointers() {
  NEXC = 0;
  NSTORF = 1;
  NRTCI = 1;
  NRTCF = 1;
}

void Dynamics() {
  ResetPointers();
  if (g_bus) g_bus();
  const bool first = LTEST(FIRSTSTEP);
  if (first && g_file) test::OPEN_MODULE_DATA(test::MACHINE_DATA_FILE);
  const auto t0 = std::chrono::steady_clock::now();
  g_call();
  g_model_ns +=
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  if (first && g_file) CLOSEFILE();
}

SyncmInitArgs g_init;
SyncMachineArgs g_sync;
SyncmNodalArgs g_nodal;
SyncMachineResults g_res;
test::MachineBus g_machine_bus;
test::Terminals g_term;
double g_te = 0.0;

// The five-circuit machine: three cages besides the first rotor circuit,
// with mutual leakages between them.
const std::string X5 = " 3.0 0.1 0.1 0.2 0.3 0.4 0.01 0.02 0.03 0.01 0.02 0.01";
const std::string R5 = " 0.01 0.02 0.05 0.08 0.1";

// Builds the fixture of one model and runs it `warm` steps.
void Build(Model m, int32_t warm) {
  ENGINE_RESET();
  g_file = false;
  g_bus = nullptr;
  g_model_ns = 0.0;
  const double w = 376.99111843077515;
  switch (m) {
    case SYNC:
    case NODAL: {
      g_machine_bus = test::MACHINE_BUS({.steps = 1000000, .fault_step = 2000});
      g_bus = [] { test::MACHINE_BUS_STEP(g_machine_bus); };
      g_init = test::STUDY_MACHINE_INIT();
      g_init.Init = {1.04, 0.75, 0.0, 0.0, 0.0};
      g_sync = test::STUDY_MACHINE_ARGS(1, g_machine_bus.machine[0], g_machine_bus.machine[1],
                                        g_machine_bus.machine[2]);
      g_sync.Release = 1;
      if (m == SYNC) {
        ResetPointers();
        SYNCM_INIT(g_init);
        g_call = [] { SYNC_MACHINE(g_sync, g_res); };
      } else {
        DataFile("study_machine_records.dta");
        g_file = true;
        static_cast<SyncmControls&>(g_nodal) = g_sync;
        g_nodal.NodeA = 1;
        g_nodal.NodeB = 2;
        g_nodal.NodeC = 3;
        g_nodal.E0 = test::MACHINE_VB * 1.04;
        g_nodal.theta0 = 0.75;
        g_call = [] { SYNCM_NODAL(g_nodal, g_res); };
      }
      break;
    }
    case PM_FILE:
    case PM_ARGS: {
      g_term = test::TERMINALS({.steps = 1000000, .fault = true, .model = m == PM_ARGS ? 1 : 0,
                                .damping = 1});
      if (m == PM_FILE) {
        DataFile("five_state_magnet.dta");
        g_file = true;
        g_call = [] {
          const auto& d = g_term.damping[0];
          PM_MACHINE(1, {1, 2, 3}, d[0], d[1], d[2], 1.0, g_te);
        };
      } else {
        ResetPointers();
        const double zb = 1.9044, rm = 2.0 * 0.19 * zb / (w * DELT);
        PM_MACH_ARGS(13.8, 100.0, 60.0, 1.0, 0.6, 1.0, 0.6, 0.1, 0.005, 0.02, 0.02, 1.0, rm, -1.0,
                     10.0);
        g_call = [] {
          const auto& b = g_term.model[0];
          const auto& d = g_term.damping[0];
          PM_MACH_RTCF(1, b[0], b[1], b[2], d[0], d[1], d[2], 1.0, g_te);
        };
      }
      break;
    }
    case INDUCTION2:
    case INDUCTION5:
    case INDUCTION_ARGS: {
      const double vph = 4.16 / std::sqrt(3.0);
      g_term = test::TERMINALS({.steps = 1000000, .emf = std::sqrt(2.0) * vph,
                                .model = m == INDUCTION_ARGS ? 1 : 0,
                                .damping = m == INDUCTION_ARGS ? 1 : 0});
      g_bus = [] { test::TERMINALS_STEP(g_term); };
      if (m == INDUCTION_ARGS) {
        ResetPointers();
        std::array<double, 10> x1{0, 1, -1}, y1{0, 3}, x2{0, 1, -1}, y2{0, 0.1};
        INDUCMC_SET(0, 2.0, 4.16, w, 4.0, 0.0, 1.0, 20.0, 10.0, {0.01, 0.02},
                    {3.0, 0.1, 0.1}, x2, y2, x1, y1);
        g_call = [] {
          const auto& b = g_term.model[0];
          const auto& d = g_term.damping[0];
          INDUCMC_ARG(1, b[0], b[1], b[2], d[0], d[1], d[2], 0, 0, 0, 0, 0, 0, 0.98, 2, 0.0);
        };
      } else {
        if (m == INDUCTION2)
          DataFile("induction_single_cage.dta");
        else
          DataFile("induction_single_cage.dta",
                   {{" 3.0 0.1 0.1 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0", X5},
                    {" 0.01 0.02 0.0 0.0 0.0", R5}});
        g_file = true;
        const int32_t extra = m == INDUCTION5 ? 3 : 0;
        g_call = [extra] { INDUCMC(1, 1, 2, 3, 0, 0, 0, 0, 0.98, 2, 0.0, extra); };
      }
      break;
    }
  }
  for (int32_t k = 0; k < warm; ++k) test::NET_STEP(Dynamics);
}

void BM_MachineCall(benchmark::State& state) {
  Build(static_cast<Model>(state.range(0)), 4000);
  const long allocs = ALLOCATIONS();
  for (auto _ : state) {
    ResetPointers();
    g_call();
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_call"] =
      static_cast<double>(ALLOCATIONS() - allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MachineCall)
    ->Arg(SYNC)->Arg(NODAL)->Arg(PM_FILE)->Arg(PM_ARGS)->Arg(INDUCTION2)->Arg(INDUCTION5)
    ->Arg(INDUCTION_ARGS)->ArgName("model")->Unit(benchmark::kNanosecond);

// Whole steps of the fixture, the network solution included.
void BM_MachineStep(benchmark::State& state) {
  Build(static_cast<Model>(state.range(0)), 4000);
  const long allocs = ALLOCATIONS();
  g_model_ns = 0.0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) test::NET_STEP(Dynamics);
  const double total =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  const double steps = static_cast<double>(state.iterations());
  state.counters["allocs_per_step"] = static_cast<double>(ALLOCATIONS() - allocs) / steps;
  state.counters["machine_ns_per_step"] = g_model_ns / steps;
  state.counters["machine_share"] = g_model_ns / total;
}
BENCHMARK(BM_MachineStep)
    ->Arg(SYNC)->Arg(NODAL)->Arg(PM_FILE)->Arg(PM_ARGS)->Arg(INDUCTION2)->Arg(INDUCTION5)
    ->Arg(INDUCTION_ARGS)->ArgName("model")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kavro::bench

BENCHMARK_MAIN();
