// SYNC_MACHINE through the time-step loop: its storage on every path, its
// first step, the machine at open circuit, the start-up source and its hand
// over, and the free rotor.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/cycle_fit.h"
#include "machine_test.h"

namespace kavro::test {
namespace {

using namespace syncm;
constexpr double ZB = MACHINE_VB / MACHINE_IB;
constexpr double TD1O = 6.55;

// The model storage that a call took: the pointers after less before.
Pointers Took(const Pointers& before, const Pointers& after) {
  Pointers d;
  d.NEXC = after.NEXC - before.NEXC;
  d.NSTORL = after.NSTORL - before.NSTORL;
  d.NSTORI = after.NSTORI - before.NSTORI;
  d.NSTORF = after.NSTORF - before.NSTORF;
  d.NSTORC = after.NSTORC - before.NSTORC;
  d.NRTCL = after.NRTCL - before.NRTCL;
  d.NRTCI = after.NRTCI - before.NRTCI;
  d.NRTCF = after.NRTCF - before.NRTCF;
  d.NRTCC = after.NRTCC - before.NRTCC;
  d.NSTXFRL = after.NSTXFRL - before.NSTXFRL;
  d.NSTXFRI = after.NSTXFRI - before.NSTXFRI;
  d.NSTXFRF = after.NSTXFRF - before.NSTXFRF;
  d.NSTXFRC = after.NSTXFRC - before.NSTXFRC;
  d.NSTOL = after.NSTOL - before.NSTOL;
  d.NSTOI = after.NSTOI - before.NSTOI;
  d.NSTOF = after.NSTOF - before.NSTOF;
  d.NSTOC = after.NSTOC - before.NSTOC;
  d.NBRCH1 = after.NBRCH1 - before.NBRCH1;
  return d;
}

class TimeStepTest : public MachineTest {};

TEST_F(TimeStepTest, TakesTheSameStorageOnEveryPath) {
  struct Case {
    const char* name;
    int32_t release_step;  // step from which the release input is 1
    int32_t free;
    double units;
  };
  const Case cases[] = {{"release after the start-up", 400, 0, 1.0},
                        {"release on the first step", 0, 0, 1.0},
                        {"free rotor", 0, 1, 1.0},
                        {"free rotor after the start-up", 400, 1, 1.0},
                        {"no unit", 400, 0, 0.0}};
  Pointers step_takes, setup_takes;
  step_takes.NEXC = BLOCK;
  step_takes.NRTCF = setup_takes.NRTCF = NRTCF_MACHINE;
  step_takes.NRTCI = setup_takes.NRTCI = NRTCI_MACHINE;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENGINE_RESET();
    // A load keeps the terminals grounded where the machine takes nothing.
    Build({.steps = 4000, .load_R = 100.0, .load_L = 0.1});
    Pointers at;
    setup = [&] {
      at = Pointers::Now();
      SYNCM_INIT(init);
      EXPECT_EQ(Took(at, Pointers::Now()), setup_takes) << PointerText(Took(at, Pointers::Now()));
    };
    int32_t bad = 0, on = 0;
    std::string first_bad;
    before = [&] {
      args.Release = NSTEP >= c.release_step ? 1 : 0;
      args.FreeRotor = c.free;
      args.Units = c.units;
      at = Pointers::Now();
    };
    behind = [&] {
      const Pointers d = Took(at, Pointers::Now());
      if (!(d == step_takes) && bad++ == 0) first_bad = PointerText(d);
      on += res.MachineOn;
    };
    ASSERT_EQ(Run(), -1) << Console();
    EXPECT_EQ(bad, 0) << first_bad;
    EXPECT_GT(on, 100);
  }
}

TEST_F(TimeStepTest, FirstStepMarksTheBranchesAndListsThem) {
  for (const double units : {1.0, 2.0, 0.0, -1.0}) {
    SCOPED_TRACE(units);
    ENGINE_RESET();
    Build({.steps = 2, .load_R = 100.0});
    args.Units = units;
    std::vector<double> first_ccbr;
    after = [&] {
      if (NSTEP == 0)
        for (int32_t k = 0; k < 3; ++k) first_ccbr.push_back(CCBR(bus.machine[k], 1));
    };
    ASSERT_EQ(Run(), -1) << Console();
    // Before the release with the source ramping up from zero, the histories
    // are the least that the network takes.
    for (const double h : first_ccbr) EXPECT_EQ(h, -1.0E-9);
    for (int32_t k = 0; k < 3; ++k) EXPECT_TRUE(LTEST(DEFRDBR(bus.machine[k], 1)));
    // Per phase the subtransient inductance and the shunt resistance of the
    // units, then the branch; with no unit only the branch.
    const bool some = units > 0.0;
    ASSERT_EQ(NHARM, some ? 9 : 3);
    int32_t n = 1;
    for (int32_t k = 0; k < 3; ++k) {
      if (some) {
        EXPECT_EQ(HARMTYPE(n), 1);
        EXPECT_EQ(HARMINT2(n), bus.node[k]);
        EXPECT_EQ(HARMINT8(n), 1);
        EXPECT_NEAR(HARMVAL1(n), 0.28 * ZB / MACHINE_W / units, 1.0E-12);
        ++n;
        EXPECT_EQ(HARMTYPE(n), 0);
        EXPECT_NEAR(HARMVAL1(n), 300.0 * ZB / units, 1.0E-9);
        ++n;
      }
      EXPECT_EQ(HARMTYPE(n), 9);
      EXPECT_EQ(HARMINT2(n), bus.machine[k]);
      EXPECT_EQ(HARMINT3(n), 0);
      EXPECT_EQ(HARMINT8(n), 1);
      ++n;
    }
  }
}

// The amplitude of each cycle of a waveform.
struct Amplitudes {
  explicit Amplitudes(double t0) : fit(MACHINE_W, t0) {}
  CycleFitter fit;
};

TEST_F(TimeStepTest, OpenCircuitVoltageAndFieldStep) {
  // Released on the first step at 1.0 p.u. with Ef 1.0, the field voltage
  // stepped to 1.1 at 2 s.
  const double t0 = 2.0, dt = 50.0E-6;
  Build({.delt = dt, .steps = static_cast<int32_t>(8.0 / dt), .V = 1.0, .theta = 0.2});
  init.Rsh = 1.0E6;
  init.Init = {1.0, 0.2, 0.0, 0.0, 0.0};
  args.Release = 1;
  CycleFitter va(MACHINE_W, 0.0);
  std::vector<double> rising;  // upward zero crossings of phase a
  double last = 0.0;
  before = [&] { args.Ef = TIME >= t0 ? 1.1 : 1.0; };
  after = [&] {
    const double v = V(0);
    if (NSTEP > 0 && last < 0.0 && v >= 0.0 && TIME < t0)
      rising.push_back(TIME - DELT * v / (v - last));
    last = v;
    va.Add(TIME, v);
  };
  ASSERT_EQ(Run(), -1) << Console();

  // 60 Hz; sqrt2 Ef Vb peak, the terminal damping raising it by about 1 %.
  ASSERT_GT(rising.size(), 100u);
  const double period = (rising.back() - rising.front()) / static_cast<double>(rising.size() - 1);
  EXPECT_NEAR(period * 60.0, 1.0, 1.0E-6);
  EXPECT_NEAR(std::sqrt(2.0) * MACHINE_VB, 11.27, 0.005);
  std::vector<std::pair<double, double>> pre, post;
  for (const CycleFit& c : va.Fits()) {
    if (c.t > 0.1 && c.t < t0) {
      EXPECT_NEAR(c.a1, 11.27, 0.015 * 11.27) << c.t;
      pre.emplace_back(c.t, c.a1);
    }
    if (c.t > t0 + 0.1) post.emplace_back(c.t - t0, c.a1);
  }
  // The field step moves the voltage by 10 % with the open-circuit
  // transient time constant (both approaches share it).
  const double T = BestExpOffsetFit(post, 1.0, 20.0).T;
  EXPECT_NEAR(T, TD1O, 0.02 * TD1O);
  const double A1 = ExpOffsetFit(post, T).a;
  std::vector<std::pair<double, double>> shifted;
  for (const auto& [t, y] : pre) shifted.emplace_back(t - t0, y);
  const double A0 = ExpOffsetFit(shifted, T).a;
  EXPECT_NEAR(A1 / A0, 1.1, 0.001);
}

TEST_F(TimeStepTest, StartUpSourceHandsOver) {
  // No load, Ef = V; the release asked for from 0.02 s, before the ramp
  // (0.1 s) and the settling are over.
  const double dt = 50.0E-6;
  Build({.delt = dt, .steps = 6000, .V = 1.0, .theta = 0.0});
  init.Init = {1.0, 0.0, 0.0, 0.0, 0.0};
  args.Ef = 1.0;
  std::vector<double> t, g;
  std::vector<int32_t> on;
  before = [&] { args.Release = TIME >= 0.02 ? 1 : 0; };
  CycleFitter va(MACHINE_W, 0.0);
  after = [&] {
    t.push_back(TIME);
    g.push_back(GEQ(bus.machine[0], 1));
    on.push_back(res.MachineOn);
    va.Add(TIME, V(0));
  };
  ASSERT_EQ(Run(), -1) << Console();

  // The release counts once 0.04 s after the ramp.
  size_t r = 0;
  while (r < on.size() && on[r] == 0) ++r;
  ASSERT_LT(r, on.size());
  EXPECT_GT(t[r], 0.14);
  EXPECT_LE(t[r], 0.14 + dt + 1.0E-12);
  for (size_t i = r; i < on.size(); ++i) ASSERT_EQ(on[i], 1);

  // Before: the source's 0.01 p.u. After: the source conductance in levels of
  // 0.05/Zb, from 1/Zb down to 0.05/Zb, one level each 2 ms, gone after
  // 0.04 s.
  for (size_t i = 0; i < r; ++i) ASSERT_NEAR(g[i] * ZB, 100.0, 1.0E-9) << t[i];
  const double gend = g.back();
  std::vector<int32_t> level;
  for (size_t i = r; i < t.size() && t[i] <= t[r] + 0.04 + 1.0E-9; ++i) {
    const double n = (g[i] - gend) * ZB / 0.05;
    ASSERT_NEAR(n, std::round(n), 1.0E-6) << t[i];
    level.push_back(static_cast<int32_t>(std::round(n)));
  }
  EXPECT_EQ(level.front(), 20);
  EXPECT_EQ(level.back(), 1);
  std::vector<int32_t> held(21, 0);
  for (size_t i = 0; i < level.size(); ++i) {
    if (i > 0) {
      ASSERT_TRUE(level[i] == level[i - 1] || level[i] == level[i - 1] - 1) << i;
    }
    ++held[static_cast<size_t>(level[i])];
  }
  // A level ends where 20 - 500 (TIME - release) passes a half, on a step
  // boundary: the rounding of TIME decides between the two steps there.
  for (int32_t n = 2; n <= 19; ++n) EXPECT_NEAR(held[static_cast<size_t>(n)], 40, 1) << n;
  const size_t after_window = r + level.size();
  for (size_t i = after_window; i < g.size(); ++i) ASSERT_EQ(g[i], gend);

  // The voltage hardly moves across the release and the hand-over.
  double ref = 0.0;
  for (const CycleFit& c : va.Fits())
    if (c.t < t[r]) ref = c.a1;
  EXPECT_NEAR(ref, std::sqrt(2.0) * MACHINE_VB, 0.02 * std::sqrt(2.0) * MACHINE_VB);
  double worst = 0.0;
  for (const CycleFit& c : va.Fits())
    if (c.t > 0.12) worst = std::max(worst, std::fabs(c.a1 / ref - 1.0));
  EXPECT_LT(worst, 0.02);
}

TEST_F(TimeStepTest, FreeRotorFollowsItsMechanicalEquation) {
  // Open circuit, no shunt loss, no damping: the torque of 1 p.u.
  // accelerates the rotor at w/(2H).
  const double dt = 50.0E-6;
  Build({.delt = dt, .steps = 10000, .V = 1.0, .theta = 0.5});
  init.Rsh = 1.0E6;
  init.D = 0.0;
  init.Init = {1.0, 0.5, 0.0, 0.0, 0.0};
  init.Monitor = {290, 291, 1, 1, 1, 1};
  args.Release = 1;
  args.FreeRotor = 1;
  args.Tm = 1.0;
  const double accel = MACHINE_W / (2.0 * 1.7);
  double integral = 0.0, worst = 0.0, speed = 0.0;
  bool in_range = true, monitored = true;
  after = [&] {
    integral += (args.Tm - res.Te) * dt;
    speed = res.Speed;
    worst = std::max(worst, std::fabs(res.Speed - MACHINE_W - accel * integral));
    in_range = in_range && res.Theta >= 0.0 && res.Theta < 2.0 * M_PI;
    monitored = monitored && res.Mon[0] == res.Theta && res.Mon[1] == res.Speed;
  };
  ASSERT_EQ(Run(), -1) << Console();
  const double rise = speed - MACHINE_W;
  EXPECT_LT(worst, 1.0E-9 * rise);
  EXPECT_NEAR(accel, 110.9, 0.05);
  EXPECT_NEAR(rise / (10001 * dt), accel, 0.005 * accel);
  EXPECT_TRUE(in_range);
  EXPECT_TRUE(monitored);
}

TEST_F(TimeStepTest, FreeRotorNeedsInertia) {
  Build({.steps = 10});
  init.H = 1.0E-39;
  args.Release = 1;
  args.FreeRotor = 1;
  EXPECT_EQ(Run(), 0);
  const std::string& c = Console();
  const size_t low = c.find("Inertia too low");
  const size_t err = c.find("ERROR: Unrealistic inertia in Sync. Machine");
  EXPECT_NE(low, std::string::npos) << c;
  EXPECT_NE(err, std::string::npos) << c;
  EXPECT_LT(low, err);
  EXPECT_NE(c.find("ERROR: Abnormal termination of KAVRO by SYNC_MACHINE"), std::string::npos);
}

}  // namespace
}  // namespace kavro::test

namespace kavro::test {
namespace {

TEST_F(TimeStepTest, ReleaseOnTheFirstStepStartsFromTheSetUpOrFromZero) {
  for (const int32_t zero : {0, 1}) {
    SCOPED_TRACE(zero);
    ENGINE_RESET();
    Build({.steps = 2, .V = 1.04, .theta = 0.75});
    init.Monitor = {syncm::ID, syncm::IFD, syncm::IQ, syncm::THETA, syncm::SRC_ON, syncm::RELEASED_AT_START};
    args.Release = 1;
    args.ZeroInit = zero;
    std::vector<SyncMachineResults> seen;
    after = [&] { seen.push_back(res); };
    ASSERT_EQ(Run(), -1) << Console();
    const SyncMachineResults& r = seen.front();
    EXPECT_EQ(r.MachineOn, 1);
    EXPECT_EQ(r.Mon[4], 0.0);  // no start-up source
    EXPECT_EQ(r.Mon[5], 1.0);
    // One step from the set-up's field current, or from none.
    const double ifd = std::sqrt(2.0) * 1.04 / (1.014 - 0.163);
    if (zero == 0)
      EXPECT_NEAR(r.Mon[1], ifd, 1.0E-3 * ifd);
    else
      EXPECT_LT(std::fabs(r.Mon[1]), 1.0E-2 * ifd);
    EXPECT_NEAR(r.Mon[3], std::fmod(0.75 + M_PI + MACHINE_W * DELT, 2.0 * M_PI), 1.0E-12);
  }
}

}  // namespace
}  // namespace kavro::test
