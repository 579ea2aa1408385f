// The three-phase fault: which of its six breakers each fault type closes,
// the closed resistance it gives them, and the fault currents of a source
// behind impedance against their closed forms, from the inception to the
// opening of each breaker at its own current zero.
#include <algorithm>
#include <array>
#include <set>

#include "decay_fit.h"
#include "device_test.h"

namespace kavro::test {
namespace {

class Fault3Test : public DeviceTest {};

// Branch order of the fault's breakers in the tests: A, B, C, AB, BC, CA.
constexpr std::array<const char*, 6> NAMES{"A", "B", "C", "AB", "BC", "CA"};

// Fault breakers at nodes n, n + 1, n + 2: A, B, C to ground, AB, BC, CA
// between them; returns their branch numbers in the order above.
std::array<int32_t, 6> FaultBranches(int32_t n) {
  std::array<int32_t, 6> b{};
  for (int32_t k = 0; k < 3; ++k)
    b[static_cast<std::size_t>(k)] = NET_BRANCH(1, {.from = n + k, .to = 0, .sw = true});
  for (int32_t k = 0; k < 3; ++k)
    b[static_cast<std::size_t>(3 + k)] =
        NET_BRANCH(1, {.from = n + k, .to = n + (k + 1) % 3, .sw = true});
  return b;
}

// Three nodes with 1 kohm each to ground and the fault's breakers at them.
std::array<int32_t, 6> FaultOnLoads() {
  NET_SETUP({.nodes = 3, .branches = 9});
  for (int32_t k = 1; k <= 3; ++k) NET_BRANCH(1, {.from = k, .to = 0, .R = 1000.0});
  return FaultBranches(1);
}

// The set of breakers closed after one call on the first step.
std::set<std::string> Closed(const std::array<int32_t, 6>& b) {
  std::set<std::string> c;
  for (std::size_t k = 0; k < 6; ++k)
    if (!LTEST(OPENBR(b[k], 1))) c.insert(NAMES[k]);
  return c;
}

TEST_F(Fault3Test, TypesCloseTheirBreakers) {
  const std::pair<int32_t, std::set<std::string>> types[] = {
      {-1, {}}, {0, {}}, {1, {"A"}}, {2, {"B"}}, {3, {"C"}}, {4, {"A", "B"}}, {5, {"A", "C"}},
      {6, {"B", "C"}}, {7, {"A", "B", "C"}}, {8, {"AB"}}, {9, {"CA"}}, {10, {"BC"}},
      {11, {"AB", "BC", "CA"}}, {12, {}}, {31, {}}, {32, {}},
  };
  for (const auto& [type, closed] : types) {
    SCOPED_TRACE(type);
    ENGINE_RESET();
    const std::array<int32_t, 6> b = FaultOnLoads();
    MODEL_INIT([] { FAULT3_INIT(1.0E6, 0.0); });
    // Fault command 1 closes the type's breakers on the first step; any
    // other command opens them all (at once with open now).
    MODEL_STEP([&] { FAULT3(1, b[3], b[4], b[5], b[0], b[1], b[2], 1, 1, type, 0.01); });
    EXPECT_EQ(Closed(b), closed);
    MODEL_STEP([&] { FAULT3(1, b[3], b[4], b[5], b[0], b[1], b[2], 1, 2, type, 0.01); });
    EXPECT_EQ(Closed(b), std::set<std::string>{});
  }
}

// FAULT3 closes with at most 1 % of its off resistance; the argument forms
// take the closed resistance as given.
TEST_F(Fault3Test, ClosedResistance) {
  struct Form {
    const char* what;
    std::function<void(const std::array<int32_t, 6>&)> call;
    double ron;
  };
  const Form forms[] = {
      {"FAULT3", [](const auto& b) { FAULT3(1, b[3], b[4], b[5], b[0], b[1], b[2], 0, 1, 11, 1.0E5); },
       1.0E4},
      {"FAULT3_ARGS",
       [](const auto& b) {
         FAULT3_ARGS(1, b[3], b[4], b[5], b[0], b[1], b[2], 0, 1, 11, 0.0, 1.0E5, 1.0E6);
       },
       1.0E5},
      {"FAULT3_SAFE",
       [](const auto& b) { FAULT3_SAFE(1, b[3], b[4], b[5], b[0], b[1], b[2], 1.0E5, 1.0E6, 0, 1, 11); },
       1.0E5},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.what);
    ENGINE_RESET();
    const std::array<int32_t, 6> b = FaultOnLoads();
    MODEL_INIT([&] {
      if (f.what == std::string("FAULT3")) FAULT3_INIT(1.0E6, 0.0);
    });
    MODEL_STEP([&] { f.call(b); });
    for (std::size_t k = 3; k < 6; ++k) {
      EXPECT_FALSE(LTEST(OPENBR(b[k], 1)));
      EXPECT_DOUBLE_EQ(GEQ(b[k], 1), 1.0 / f.ron);
      EXPECT_EQ(GSWOFF(b[k], 1), 1.0E-6);
    }
  }
}

// ---- fault currents ----

constexpr double W60 = 2.0 * PI * 60.0;
constexpr double RLINE = 0.5, LLINE = 0.05, RSRC = 0.001, RON = 0.01;

// A 230 kV source of type 1 (0.001 ohm) into lines of 0.5 ohm and 50 mH
// to the fault's breakers, faulted at t_on by FAULT3 with Ron 0.01 ohm and
// cleared at t_off.
struct FaultRun {
  std::array<Samples, 3> phase;        // line currents A, B, C while faulted
  std::array<double, 6> opened{};      // instant each breaker opened, 0 none
  double ep = 0.0;                     // peak phase EMF
  double t_on = 0.0;
};

FaultRun RunFault(int32_t type, double t_on, double t_off, double t_end) {
  NET_SETUP({.nodes = 6, .branches = 12, .storage = 100});
  Esys65Data src;
  src.z1 = RSRC;
  src.a1 = 0.0;
  std::array<int32_t, 3> line{};
  MODEL_INIT([&] {
    src = ESYS65_SOURCE(src, 1);
    FAULT3_INIT(1.0E6, 0.0);
  });
  for (int32_t k = 0; k < 3; ++k)
    line[static_cast<std::size_t>(k)] = NET_BRANCH(1, {.from = 1 + k, .to = 4 + k, .R = RLINE, .L = LLINE});
  const std::array<int32_t, 6> b = FaultBranches(4);
  DeviceTest::Interpolate(true);
  FaultRun run;
  run.ep = 230.0 * std::sqrt(2.0 / 3.0);
  bool watching = false;
  while (TIME < t_end) {
    if (!watching && NSTEP > 0) {
      WatchSwitches({b.begin(), b.end()});
      watching = true;
    }
    MODEL_STEP([&] {
      const int32_t cmd = TIME >= t_on && TIME < t_off ? 1 : 0;
      if (cmd == 1 && run.t_on == 0.0) run.t_on = TIME;
      ESYS65_STEP(src, {});
      FAULT3(1, b[3], b[4], b[5], b[0], b[1], b[2], 0, cmd, type, RON);
    });
    if (TIME >= t_on && TIME < t_off)
      for (std::size_t k = 0; k < 3; ++k) {
        run.phase[k].t.push_back(TIME);
        run.phase[k].i.push_back(CBR(line[k], 1));
      }
  }
  for (const SwitchChange& c : WATCH.changes)
    if (c.opened)
      for (std::size_t k = 0; k < 6; ++k)
        if (b[k] == c.branch) run.opened[k] = c.at;
  return run;
}

// Three phases to ground: each phase's current is Ep/|Z| (Z the source,
// line and breaker impedance) with an offset that decays with L/(R + Ron'),
// and starts at the step of the command; each breaker opens at its own next
// current zero after the clearing command.
TEST_F(Fault3Test, ThreePhaseFaultCurrentsAndClearing) {
  const double t_on = 0.1, t_off = 0.2;
  const FaultRun run = RunFault(7, t_on, t_off, 0.23);
  const double rt = RLINE + RSRC + RON;
  const double z = std::hypot(rt, W60 * LLINE), tau = LLINE / rt;
  std::array<double, 3> zeros{};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(NAMES[k]);
    Samples s;
    // From two steps after the inception, the fitted closed form.
    for (std::size_t j = 2; j < run.phase[k].t.size(); ++j) {
      s.t.push_back(run.phase[k].t[j]);
      s.i.push_back(run.phase[k].i[j]);
    }
    const Fit f = FitDecay(s, W60, run.t_on);
    EXPECT_NEAR(f.amplitude(), run.ep / z, 0.005 * run.ep / z);
    EXPECT_NEAR(f.tau, tau, 0.02 * tau);
    EXPECT_GT(std::fabs(f.c), 0.3 * f.amplitude());  // a real offset to measure
    // Current zero at the inception, within two steps of the command.
    const double start = f.ZeroAfter(run.t_on - 2.0 * DELT);
    EXPECT_NEAR(start, run.t_on, 2.0 * DELT);
    zeros[k] = f.ZeroAfter(t_off);
    EXPECT_NEAR(run.opened[k], zeros[k], 0.05 * DELT);
  }
  // Three different instants, each within the half cycle after the command.
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_GT(run.opened[k], t_off);
    EXPECT_LT(run.opened[k], t_off + 1.0 / 120.0 + DELT);
    EXPECT_GT(std::fabs(run.opened[k] - run.opened[(k + 1) % 3]), 10.0 * DELT);
  }
  for (std::size_t k = 3; k < 6; ++k) EXPECT_EQ(run.opened[k], 0.0) << NAMES[k];
}

// Between A and B: sqrt(3) Ep over the loop of both lines and the breaker
// in A and B, nothing in C; phase A to ground: A alone.
TEST_F(Fault3Test, PhaseToPhaseAndPhaseToGround) {
  struct Case {
    int32_t type;
    std::array<double, 3> amplitude;  // of A, B, C, per Ep / |Z| of one phase
  };
  const double rt = RLINE + RSRC, x = W60 * LLINE;
  const double z1 = std::hypot(rt + RON, x);
  const double z2 = std::hypot(2.0 * rt + RON, 2.0 * x) / 2.0;
  const Case cases[] = {{8, {std::sqrt(3.0) / 2.0 * z1 / z2, std::sqrt(3.0) / 2.0 * z1 / z2, 0.0}},
                        {1, {1.0, 0.0, 0.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ENGINE_RESET();
    const FaultRun run = RunFault(c.type, 0.1, 1.0, 0.2);
    const double unit = run.ep / z1;
    for (std::size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(NAMES[k]);
      if (c.amplitude[k] == 0.0) {
        // Only what leaks through the open breakers' 1 Mohm.
        for (double i : run.phase[k].i) EXPECT_NEAR(i, 0.0, 1.0E-4 * unit);
        continue;
      }
      Samples s;
      s.t.assign(run.phase[k].t.begin() + 2, run.phase[k].t.end());
      s.i.assign(run.phase[k].i.begin() + 2, run.phase[k].i.end());
      const Fit f = FitDecay(s, W60, run.t_on);
      EXPECT_NEAR(f.amplitude(), c.amplitude[k] * unit, 0.005 * c.amplitude[k] * unit);
    }
  }
}

}  // namespace
}  // namespace kavro::test
