// A machine run started from a snapshot goes on as the run that was never
// stopped: the block, the run-time constants and the machine's branches come
// back from the file, and the first step after the restart runs none of the
// first-step routines. A snapshot given another time step rebuilds the
// machine's step coefficients on the restart's first step.
//
// The machine on its bus runs from its case files through the engine main
// program, as a user's case does: the set-up in the initialisation, the bus
// and the machine in the dynamics part.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "machines/machines.h"
#include "network/network.h"
#include "runctl/studycase.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/engine_test.h"
#include "support/machine_bus.h"
#include "support/restart_dialog.h"

namespace kavro::test {
namespace {

using namespace syncm;

constexpr int32_t CHANNELS = 4;

// One step of the machine as the output part sees it: terminal voltages and
// currents, every result of the step and the monitored slots, in this
// order.
struct Sample {
  int32_t step = 0;
  std::vector<double> values;
};
constexpr std::size_t S_V = 0;   // 0-2: terminal voltages, kV
constexpr std::size_t S_I = 3;   // 3-5: terminal currents, kA
constexpr std::size_t S_VN = 7;  // neutral voltage and current
constexpr std::size_t S_IN = 8;

class MachineCase;
MachineCase* active = nullptr;

// The machine on its bus as a registered study case.
class MachineCase {
 public:
  MachineBus bus;
  SyncmInitArgs init = STUDY_MACHINE_INIT();
  SyncMachineArgs args;
  SyncMachineResults res;
  // In this step the dynamics part first does to the network what the
  // start of a run from a snapshot does (SUBSYSTEM_RUNSTART).
  int32_t restart_effects_at = -1;
  std::vector<Sample> samples;
  // The block after each of these steps.
  std::vector<int32_t> keep_block_at;
  std::map<int32_t, std::array<double, BLOCK + 1>> blocks;

  explicit MachineCase(const MachineBus& b) : bus(b) {
    args = STUDY_MACHINE_ARGS(bus.ss, bus.machine[0], bus.machine[1], bus.machine[2]);
    active = this;
    REGISTER_STUDY_CASE({dyni, outi, dyn, out, "machine on a bus"});
  }
  ~MachineCase() {
    REGISTER_STUDY_CASE({});
    active = nullptr;
  }
  MachineCase(const MachineCase&) = delete;
  MachineCase& operator=(const MachineCase&) = delete;

 private:
  static void dyni() {
    MACHINE_PAGE_SHARE(active->bus);
    SYNCM_INIT(active->init);
  }
  static void outi() { MACHINE_PAGE_SHARE(active->bus); }
  static void dyn() {
    MachineCase& c = *active;
    MACHINE_PAGE_SHARE(c.bus);
    if (NSTEP == c.restart_effects_at)
      for (int32_t s = 1; s <= NSS; ++s) SUBSYSTEM_RUNSTART(s);
    MACHINE_BUS_STEP(c.bus);
    SYNC_MACHINE(c.args, c.res);
  }
  static void out() {
    MachineCase& c = *active;
    const int32_t s = MACHINE_PAGE_SHARE(c.bus);
    const SyncMachineResults& r = c.res;
    Sample x{NSTEP, {}};
    for (int32_t k = 0; k < 3; ++k) x.values.push_back(VNODE(c.bus.node[k], s));
    for (int32_t k = 0; k < 3; ++k) x.values.push_back(CBR(c.bus.machine[k], s));
    for (const double v : {r.Ef0, r.Vn, r.In, r.LoadAngle, r.Theta, r.Speed, r.Te, r.P, r.Q, r.Tm0,
                           r.TeF, static_cast<double>(r.MachineOn), static_cast<double>(r.RotorFree)})
      x.values.push_back(v);
    for (const double v : r.Mon) x.values.push_back(v);
    const int32_t p = MODCNT1;
    MODCNT1 += CHANNELS;
    PGB(p + 1) = x.values[0];
    PGB(p + 2) = x.values[3];
    PGB(p + 3) = r.Speed;
    PGB(p + 4) = r.Te;
    c.samples.push_back(std::move(x));
    if (std::find(c.keep_block_at.begin(), c.keep_block_at.end(), NSTEP) != c.keep_block_at.end()) {
      std::array<double, BLOCK + 1>& b = c.blocks[NSTEP];
      for (int32_t k = 1; k <= BLOCK; ++k) b[static_cast<std::size_t>(k)] = STOR(k);
    }
  }
};

class MachineSnapshotStart : public EngineTest {
 protected:
  void NextProgram() {
    ENGINE_RESET();
    ClearConsole();
  }
};

// The samples of the steps after `after`.
std::vector<Sample> After(const std::vector<Sample>& all, int32_t after) {
  std::vector<Sample> out;
  for (const Sample& s : all)
    if (s.step > after) out.push_back(s);
  return out;
}

// The largest difference between two runs over the same steps, relative to
// the range of the quantity in the first: the terminal (and neutral)
// voltages to that of the terminal voltages, the currents likewise, every
// other value to its own.
double RelativeDifference(const std::vector<Sample>& a, const std::vector<Sample>& b) {
  const std::size_t n = a.front().values.size();
  std::vector<double> d(n, 0.0), m(n, 0.0);
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    for (std::size_t k = 0; k < n; ++k) {
      d[k] = std::max(d[k], std::fabs(a[i].values[k] - b[i].values[k]));
      m[k] = std::max(m[k], std::fabs(a[i].values[k]));
    }
  const double vrange = std::max({m[S_V], m[S_V + 1], m[S_V + 2]});
  const double irange = std::max({m[S_I], m[S_I + 1], m[S_I + 2]});
  double worst = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    const bool voltage = k < S_I || k == S_VN, current = (k >= S_I && k < S_I + 3) || k == S_IN;
    const double range = voltage ? vrange : current ? irange : m[k];
    if (range > 0.0) worst = std::max(worst, d[k] / range);
  }
  return worst;
}

// A scenario: the network, the machine's data and inputs, the step after
// which the snapshot is taken, and how far its restart with chatter removal
// on lies from the uninterrupted run (relative, as RelativeDifference
// measures it).
struct Scenario {
  const char* what;
  BusOptions bus;
  std::function<void(MachineCase&)> setup;
  int32_t snap_step;
  double least, most;
};

std::vector<Scenario> Scenarios() {
  return {
      // Released from the start-up source, which hands over in 0.04 s in
      // steps of its conductance; the snapshot falls in the hand-over, a
      // fault follows it.
      {"hand-over from the start-up source, then a fault",
       {.steps = 5000, .fault_step = 4000, .load_R = 5.0, .load_L = 0.005},
       [](MachineCase& c) { c.args.Release = 1; },
       3000, 1.0E-4, 5.0E-4},
      // Released from its load flow on the first step, on the bus; the free
      // rotor swings under a torque above the electrical one.
      {"free rotor swinging on the bus",
       {.steps = 2000, .bus = true, .V = 1.0, .theta = 0.3},
       [](MachineCase& c) {
         c.init.Rsh = 1.0E6;
         c.init.Init = {1.0, 0.3, 0.8, 0.6, 0.0};
         c.args.Release = 1;
         c.args.Ef = 1.79852;
         c.args.FreeRotor = 1;
         c.args.Tm = 0.9;
         c.init.Monitor = {ID, IFD, IQ, SPEED10, SPEED10_REM, PSID};
       },
       1000, 0.0, 1.0E-12},
  };
}

// What the runs of a scenario give: the uninterrupted run (which writes the
// snapshot), the one that also does the restart's network effects at the
// restart's step, and the restart.
struct Runs {
  std::vector<Sample> plain, with_effects, restarted;
};

Runs RunScenario(const Scenario& sc, const std::string& parameters,
                 const std::function<void()>& next_program) {
  Runs r;
  const double delt = sc.bus.delt;
  const double t1 = sc.snap_step * delt;
  for (const bool effects : {false, true}) {
    next_program();
    MachineCase c(MACHINE_BUS_FILES(sc.bus, CHANNELS, parameters));
    sc.setup(c);
    if (effects) c.restart_effects_at = sc.snap_step + 1;
    EXPECT_EQ(RUN_ENGINE(DataStart(effects ? "0" : Timed("1", t1, "snap"), "a")), -1);
    (effects ? r.with_effects : r.plain) = After(c.samples, sc.snap_step);
  }
  next_program();
  MachineCase c(MACHINE_BUS_FILES(sc.bus, CHANNELS, parameters));
  sc.setup(c);
  EXPECT_EQ(RUN_ENGINE(SnapStart("snap.snp", (sc.bus.steps - sc.snap_step) * delt, "0", "b")), -1);
  EXPECT_FALSE(c.samples.empty());
  if (!c.samples.empty()) {
    EXPECT_EQ(c.samples.front().step, sc.snap_step + 1);
  }
  r.restarted = c.samples;
  return r;
}

void ExpectSameRun(const std::vector<Sample>& a, const std::vector<Sample>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].step, b[i].step);
    ASSERT_EQ(a[i].values, b[i].values) << "step " << a[i].step;
  }
}

// With chatter removal off a restart is the uninterrupted run to the last
// digit. With it on, the restart's first step refactors every row, which
// asks for the chatter removal's half step there that the uninterrupted run
// does not take; the restart is then the uninterrupted run that does at
// that step what a run's start does to the network, to the last digit, so
// nothing of the machine differs. Against the plain uninterrupted run the
// half step disturbs the R-L load by 2.7e-4 of the terminal voltage,
// dying away with the load's time constant; on the stiff bus it moves
// nothing beyond rounding.
TEST_F(MachineSnapshotStart, ContinuesTheUninterruptedRun) {
  for (const Scenario& sc : Scenarios()) {
    SCOPED_TRACE(sc.what);
    const Runs off = RunScenario(sc, "REMOVE_CHATTER = NO\n", [this] { NextProgram(); });
    ASSERT_EQ(off.plain.size(), static_cast<std::size_t>(sc.bus.steps - sc.snap_step)) << Console();
    ExpectSameRun(off.plain, off.restarted);

    const Runs on = RunScenario(sc, "", [this] { NextProgram(); });
    ExpectSameRun(on.with_effects, on.restarted);
    const double worst = RelativeDifference(on.plain, on.restarted);
    EXPECT_LE(worst, sc.most);
    EXPECT_GE(worst, sc.least);
    RecordProperty(std::string("largest relative difference, ") + sc.what, LIST_REAL(worst));
  }
}

// The snapshot `from` as it would be with the time step delt and the step
// count step (a restart at the same instant with another time step), in
// the file `to`.
void Retime(const std::string& from, const std::string& to, double delt, int32_t step) {
  std::istringstream in(ReadFile(from));
  std::string text, line;
  for (int32_t n = 1; std::getline(in, line); ++n) {
    if (n == 2) {
      // The header's version, time and time step.
      std::istringstream values(line);
      std::string version, time;
      values >> version >> time;
      line = " " + version + " " + time + " " + LIST_REAL(delt);
    } else if (line.starts_with(" TIME_STEP ")) {
      line = " TIME_STEP = " + LIST_REAL(delt);
    } else if (line.starts_with("  SNAP_IIISNP ")) {
      line = " SNAP_IIISNP = " + std::to_string(step);
    }
    text += line + "\n";
  }
  WriteFile(to, text);
}

// The slots that follow the time step.
constexpr int32_t STEP_SLOTS[] = {DT_MADE, GL_UNIT, ROWT_A, ROWT_A + 1, ROWT_A + 2, ROWT_B,
                                  ROWT_B + 1, ROWT_B + 2, Z0_G, Z0_H, VN_V, VN_I,
                                  F02_A, F02_B, F04_A, F04_B, F06_A, F06_B};

// The largest difference of the terminal voltages (kV) and currents (kA)
// between two runs over the samples of `a` after step `from`, b's step
// being a's times `ratio`.
std::pair<double, double> TerminalDifference(const std::vector<Sample>& a, const std::vector<Sample>& b,
                                             int32_t from, int32_t ratio) {
  double dv = 0.0, di = 0.0;
  for (const Sample& x : a) {
    if (x.step <= from) continue;
    const Sample& y = b.at(static_cast<std::size_t>(x.step * ratio - b.front().step));
    for (std::size_t k = 0; k < 3; ++k) {
      dv = std::max(dv, std::fabs(x.values[S_V + k] - y.values[S_V + k]));
      di = std::max(di, std::fabs(x.values[S_I + k] - y.values[S_I + k]));
    }
  }
  return {dv, di};
}

// A snapshot whose time step was halved: the restart's first step builds
// the machine's step coefficients for the new step, as a run with that
// step from the start has them, and the machine goes on to the steady
// state of the new step. (With the old coefficients kept, its terminal
// voltage would end 0.054 kV from that state, twice as far as the run
// with the old step.)
TEST_F(MachineSnapshotStart, AnotherTimeStepRebuildsTheStepCoefficients) {
  // Released on the first step from its load flow, on a resistive load: the
  // network has no companion values of its own that the time step would
  // change.
  const double R = 3.0, V = 1.0, theta = 0.2;
  const double P = V * V * (MACHINE_VB / MACHINE_IB) / R;
  const double dt = 50.0E-6, half = 25.0E-6;
  const int32_t snap = 1000, steps = 2000;
  // The bus options place the load flow's angle one step before time zero:
  // the run with the half step takes its angle half a step later, so that
  // both runs have the same waves.
  const BusOptions coarse{.delt = dt, .steps = steps, .V = V, .theta = theta, .load_R = R};
  BusOptions fine = coarse;
  fine.delt = half;
  fine.steps = 2 * steps;
  fine.theta = theta + MACHINE_W * (dt - half);
  // The field voltage of the load flow, from the two-reaction diagram.
  const std::complex<double> I(P / V, 0.0);
  const std::complex<double> EQ = V + std::complex<double>(STUDY_MACHINE_INIT().Ra, 0.77) * I;
  const double Ef = std::abs(EQ) + (1.014 - 0.77) * std::abs(I) * std::sin(std::arg(EQ));

  struct Result {
    std::vector<Sample> samples;
    std::map<int32_t, std::array<double, BLOCK + 1>> blocks;
  };
  // The block is kept at the snapshot's step and at the first step after a
  // restart at the same instant.
  const auto run = [&](const BusOptions& o, const std::string& answers) {
    NextProgram();
    MachineCase c(MACHINE_BUS_FILES(o, CHANNELS));
    c.keep_block_at = {0, snap, 2 * snap + 1};
    c.init.Rsh = 1.0E6;
    c.init.Init = {V, o.theta, P, 0.0, 0.0};
    c.args.Release = 1;
    c.args.Ef = Ef;
    EXPECT_EQ(RUN_ENGINE(answers), -1) << Console();
    return Result{c.samples, c.blocks};
  };
  const Result old_step = run(coarse, DataStart(Timed("1", snap * dt, "snap"), "a"));
  Retime("snap.snp", "half.snp", half, 2 * snap);
  const Result new_step = run(fine, DataStart("0", "f"));
  const Result restart = run(fine, SnapStart("half.snp", (steps - snap) * dt, "0", "b"));
  ASSERT_EQ(old_step.samples.size(), static_cast<std::size_t>(steps + 1));
  ASSERT_EQ(new_step.samples.size(), static_cast<std::size_t>(2 * steps + 1));
  ASSERT_EQ(restart.samples.size(), static_cast<std::size_t>(2 * (steps - snap)));
  ASSERT_EQ(restart.samples.front().step, 2 * snap + 1);

  // The snapshot holds the old step's coefficients; the restart's first
  // step has those of a run with the new step.
  const auto& held = old_step.blocks.at(snap);
  const auto& made = new_step.blocks.at(0);
  const auto& rebuilt = restart.blocks.at(2 * snap + 1);
  EXPECT_EQ(held[DT_MADE], dt);
  for (const int32_t k : STEP_SLOTS) {
    const auto slot = static_cast<std::size_t>(k);
    // The neutral's resistance raises the zero-sequence inductance to
    // DELT Rz, which leaves two of these slots the same for every step.
    if (k != Z0_G && k != Z0_H) {
      EXPECT_NE(held[slot], made[slot]) << "slot " << k;
    }
    EXPECT_EQ(rebuilt[slot], made[slot]) << "slot " << k;
  }

  // The restart goes on from the old step's state, which is not quite the
  // new step's steady state (the terminal damping among the rest works per
  // step), and approaches that state in time. Over the last cycle the two steps' own runs
  // differ by discretization (0.029 kV, 0.010 kA); the restart has come to
  // within 0.17 of that of the run with the new step.
  const int32_t cycle = static_cast<int32_t>(std::lround(6.283185307179586 / MACHINE_W / half));
  const int32_t from = 2 * steps - cycle;
  const auto [dv_steps, di_steps] = TerminalDifference(old_step.samples, new_step.samples, from / 2, 2);
  const auto [dv, di] = TerminalDifference(restart.samples, new_step.samples, from, 1);
  EXPECT_GT(dv_steps, 0.01);
  EXPECT_LT(dv, 0.3 * dv_steps);
  EXPECT_LT(di, 0.3 * di_steps);
  RecordProperty("last cycle, old step against new step, kV", LIST_REAL(dv_steps));
  RecordProperty("last cycle, restart against new step, kV", LIST_REAL(dv));
  RecordProperty("last cycle, old step against new step, kA", LIST_REAL(di_steps));
  RecordProperty("last cycle, restart against new step, kA", LIST_REAL(di));
}

}  // namespace
}  // namespace kavro::test
