// Breakers: the state table of one call, the refresh on a snapshot start
// and its messages, the set-up routines and their errors; then, through
// whole steps of the network solution, the opening at the current zero of
// an R-L circuit against its closed form and the chopping of an inductive
// load against the energy of its resonant circuit.
#include <algorithm>
#include <functional>

#include "device_test.h"

namespace kavro::test {
namespace {

class BreakerTest : public DeviceTest {};

constexpr double RON = 0.5, ROFF = 1.0E6;

// A source behind 1 ohm into node 1 (branch 1) and a switch branch from
// node 1 to ground (branch 2).
void OneBreaker(double e = 0.0, double r = 1.0) {
  NET_SETUP({.nodes = 1, .branches = 2});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = r, .E = e, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 0, .sw = true});
}

// A breaker registered on an earlier step, open or closed.
void Registered(double ron, bool open) {
  SWBR_SETUP(1, 2, ron, ROFF, 0.0, 0.0, "BREAKER");
  if (!open) SWBR_ON(1, 2, 6, 0.0);
}

// One breaker call from a given state: a source into node 1 and the
// breaker's switch branch 2 from node 1 to ground.
struct StateCase {
  const char* what;
  enum { PLAIN, SAFE } kind;
  bool first;        // first step of a run from the case files
  bool open;         // state before the call (ignored on the first step)
  int32_t code;      // IORV before the call
  double i;          // CBR of the previous solution
  double chop;
  int32_t open_now, command;
  double ron;
  // After the call:
  bool opened;
  int32_t new_code;
  double force;      // ISWFORCE
  double branch_r;   // BRANCH_R
  bool interpolate = true;
  const char* notice = nullptr;  // console text
};

TEST_F(BreakerTest, StateTable) {
  const std::string turnoff = " BREAKER:Safety turnoff at nodes: 1 0 ss: 1\n";
  const StateCase cases[] = {
      // what, kind, first, open, code, I, chop, open now, command, Ron,
      // opened, code, force, BRANCH_R
      {"registered open", StateCase::PLAIN, true, false, 6, 0.0, 0.0, 0, 0, RON, true, 6, 0.0, ROFF},
      {"command 1 on the first step closes", StateCase::PLAIN, true, false, 6, 0.0, 0.0, 0, 1, RON,
       false, 6, 0.0, RON},
      {"open, command 1", StateCase::PLAIN, false, true, 6, 0.0, 0.0, 0, 1, RON, false, 6, 0.0, RON},
      {"open, command 2", StateCase::PLAIN, false, true, -13, 0.0, 0.0, 0, 2, RON, true, 6, 0.7,
       ROFF},
      {"closed, command 2 cancels a pending opening", StateCase::PLAIN, false, false, -13, 5.0,
       2.0, 0, 2, RON, false, 6, 0.7, RON},
      {"closed, open now", StateCase::PLAIN, false, false, 6, 5.0, 2.0, 1, 0, RON, true, 6, 2.0,
       ROFF},
      {"5 kA, chop 2 kA", StateCase::PLAIN, false, false, 6, 5.0, -2.0, 0, 0, RON, false, -13, 2.0,
       RON},
      {"-5 kA, chop 2 kA", StateCase::PLAIN, false, false, 6, -5.0, 2.0, 0, 0, RON, false, 13,
       -2.0, RON},
      {"within the chop level", StateCase::PLAIN, false, false, 6, 1.5, 2.0, 0, 0, RON, true, 6,
       2.0, ROFF},
      {"pending, fell to 1.5 kA", StateCase::PLAIN, false, false, -13, 1.5, 2.0, 0, 1, RON, true,
       6, 2.0, ROFF},
      {"pending, rose to -1.5 kA", StateCase::PLAIN, false, false, 13, -1.5, 2.0, 0, 1, RON, true,
       6, 2.0, ROFF},
      {"pending, still above", StateCase::PLAIN, false, false, -13, 2.5, 2.0, 0, 0, RON, false,
       -13, 2.0, RON},
      {"chop 0, I = 0", StateCase::PLAIN, false, false, 6, 0.0, 0.0, 0, 0, RON, true, 6, 0.0, ROFF},
      {"safe: chop 0, I = 0 stays closed", StateCase::SAFE, false, false, 6, 0.0, 0.0, 0, 0, RON,
       false, 6, 0.7, RON},
      {"safe: waits for the zero, force kept", StateCase::SAFE, false, false, 6, 5.0, 0.0, 0, 0,
       RON, false, -13, 0.7, RON},
      {"safe: waits for the other zero", StateCase::SAFE, false, false, 6, -5.0, 0.0, 0, 0, RON,
       false, 13, 0.7, RON},
      {"safe: open now, no notice", StateCase::SAFE, false, false, 6, 5.0, 0.0, 1, 0, RON, true, 6,
       0.0, ROFF, true, ""},
      {"safe: zero missed, interpolating", StateCase::SAFE, false, false, -13, -0.1, 0.0, 0, 1, RON,
       true, 6, 0.0, ROFF, true, turnoff.c_str()},
      {"safe: zero missed, not interpolating", StateCase::SAFE, false, false, -13, -0.1, 0.0, 0, 1,
       RON, true, 6, 0.0, ROFF, false, ""},
      {"Ron 0: ideal while closed", StateCase::PLAIN, true, false, 6, 0.0, 0.0, 0, 1, 0.0, false,
       6, 0.0, 1.0E-12},
  };
  for (const StateCase& t : cases) {
    SCOPED_TRACE(t.what);
    ENGINE_RESET();
    OneBreaker();
    INTERPOLATE(1) = LVAL(t.interpolate);
    if (!t.first) {
      Registered(t.ron, t.open);
      FIRSTSTEP = RUNSTEP1 = LFALSE;
      IORV(2, 1) = t.code;
      ISWFORCE(2, 1) = 0.7;
      CBR(2, 1) = t.i;
    }
    const std::string text = Written([&] {
      if (t.kind == StateCase::SAFE)
        BREAKER_SAFE(1, 2, t.ron, ROFF, t.open_now, t.command);
      else
        BREAKER(1, 2, t.ron, ROFF, t.chop, t.open_now, t.command);
    });
    EXPECT_EQ(LTEST(OPENBR(2, 1)), t.opened);
    EXPECT_EQ(IORV(2, 1), t.new_code);
    EXPECT_EQ(ISWFORCE(2, 1), t.force);
    EXPECT_EQ(BRANCH_R(2, 1), t.branch_r);
    const double gon = t.ron == 0.0 ? 0.0 : 1.0 / t.ron;
    EXPECT_EQ(GEQ(2, 1), t.opened ? 1.0 / ROFF : gon);
    EXPECT_EQ(LTEST(IDEALBR(2, 1)), !t.opened && t.ron == 0.0);
    EXPECT_EQ(SWBRDAT1(2, 1), 1.5);
    EXPECT_EQ(text, t.notice ? t.notice : "");
  }
}

// The first step of a snapshot start refreshes the conductance of the state
// the breaker is not in; the present one stays the snapshot's.
TEST_F(BreakerTest, SnapshotStartRefreshesTheOtherState) {
  struct Refresh {
    const char* what;
    bool open;
    double ron, roff;
    double gswon, gswoff;  // after the call
  };
  const Refresh cases[] = {
      {"closed: the open state's", false, 2.0, 1.0E5, 1.0 / 0.5, 1.0E-5},
      {"open: the closed state's", true, 2.0, 1.0E5, 0.5, 1.0E-6},
      {"open, below the ideal limit", true, 1.0E-9, 1.0E5, 0.0, 1.0E-6},
  };
  for (const Refresh& t : cases) {
    SCOPED_TRACE(t.what);
    ENGINE_RESET();
    OneBreaker();
    Registered(0.5, t.open);
    const double geq = GEQ(2, 1);
    FIRSTSTEP = LFALSE;  // RUNSTEP1 stays true
    BREAKER(1, 2, t.ron, t.roff, 0.0, 0, t.open ? 0 : 1);
    EXPECT_EQ(GSWON(2, 1), t.gswon);
    EXPECT_EQ(GSWOFF(2, 1), t.gswoff);
    EXPECT_EQ(GEQ(2, 1), geq);
    EXPECT_EQ(LTEST(IDEALSS(1)), t.gswon == 0.0);
  }
}

// A breaker that becomes ideal on a snapshot start conducts once closed:
// 100 V behind 10 ohm into a short circuit.
TEST_F(BreakerTest, IdealAfterSnapshotStartConducts) {
  OneBreaker(100.0, 10.0);
  SWBR_SETUP(1, 2, 1.0, 1.0E6, 0.0, 0.0, "BREAKER");
  FIRSTSTEP = LFALSE;
  IDEALSS(1) = LFALSE;
  NET_STEP([] { BREAKER(1, 2, 0.0, 1.0E6, 0.0, 0, 1); });
  EXPECT_EQ(IDEALBR(2, 1), LTRUE);
  NET_STEP([] { BREAKER(1, 2, 0.0, 1.0E6, 0.0, 0, 1); });
  EXPECT_NEAR(CBR(2, 1), 10.0, 1e-9);
  EXPECT_NEAR(VNODE(1, 1), 0.0, 1e-9);
}

TEST_F(BreakerTest, SnapshotStartWithOffBelowOnKeepsTheValues) {
  struct Form {
    const char* what;
    std::function<void()> call;
    std::string text;
  };
  const Form forms[] = {
      {"BREAKER", [] { BREAKER(1, 2, 2.0, 1.0, 0.0, 0, 1); },
       " OFF resistance of switch must be larger than ON resistance, Proceeding with original "
       "values.[ 3 : 9 ]\n"},
      {"BREAKER_RTCF", [] { BREAKER_RTCF(1, 2, 2.0, 1.0, 0, 1); },
       " OFF resistance of switch must be larger than ON res.\n Proceeding with original "
       "values.\n"},
      {"BREAKER_SAFE", [] { BREAKER_SAFE(1, 2, 2.0, 1.0, 0, 1); }, ""},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.what);
    ENGINE_RESET();
    OneBreaker();
    Registered(0.5, false);
    FIRSTSTEP = LFALSE;
    SETCOMPID(3, 9);
    NRTCF = 1;
    ClearConsole();
    f.call();
    EXPECT_EQ(Console(), f.text);
    EXPECT_EQ(GSWON(2, 1), 2.0);
    EXPECT_EQ(GSWOFF(2, 1), 1.0E-6);
  }
}

TEST_F(BreakerTest, StoredChoppingLevel) {
  OneBreaker();
  NRTCF = 1;
  BREAKER1(0.5, 1.0E6, -2.0);
  EXPECT_EQ(NRTCF, 2);
  EXPECT_EQ(RTCF(1), 2.0);
  NRTCF = 1;
  BREAKER_RTCF(1, 2, 0.5, 1.0E6, 0, 1);  // closes on the first step
  EXPECT_EQ(NRTCF, 2);
  FIRSTSTEP = RUNSTEP1 = LFALSE;
  CBR(2, 1) = 5.0;
  NRTCF = 1;
  BREAKER_RTCF(1, 2, 0.5, 1.0E6, 0, 0);
  EXPECT_EQ(IORV(2, 1), -13);
  EXPECT_EQ(ISWFORCE(2, 1), 2.0);
  EXPECT_EQ(NRTCF, 2);
}

TEST_F(BreakerTest, SetUpErrorsEndTheRun) {
  struct Error {
    const char* what;
    std::function<void()> call;
    std::vector<std::string> lines;  // before the abnormal end
    const char* routine;
  };
  const Error errors[] = {
      {"BREAKER1 with off below on", [] { BREAKER1(2.0, 1.0, 0.0); },
       {" Open resistance must be greater than closed resistance"}, "BREAKER1"},
      {"BREAKER with off below on", [] { BREAKER(1, 2, 2.0, 2.0, 0.0, 0, 0); },
       {" OFF resistance of switch must be larger than ON res."}, "BREAKER"},
      {"BREAKER with off below the ideal limit", [] { BREAKER(1, 2, 0.0, 1.0E-9, 0.0, 0, 0); },
       {" OFF resistance of switch must be >  0.1E-07"}, "BREAKER"},
      {"BREAKER on a plain branch", [] { BREAKER(1, 1, 0.5, 1.0E6, 0.0, 0, 0); },
       {"Branch#    1 does not have a switch attribute.", "FROM and TO Nodes:     0     1"},
       "BREAKER"},
      {"BREAKER on a negative branch", [] { BREAKER_SAFE(1, -2, 0.5, 1.0E6, 0, 0); },
       {"Negative Branch #   -2 in SS  1"}, "BREAKER"},
      {"pre-insertion at Ron", [] { PREINS_CHECK(1.0, 100.0, 1.0, "MYBRK"); },
       {" Pre-insertion resistance must be between ON and OFF resistances[ 0 : 0 ]"}, "MYBRK"},
      {"pre-insertion at Roff", [] { PREINS_CHECK(1.0, 100.0, 100.0, "MYBRK"); },
       {" Pre-insertion resistance must be between ON and OFF resistances[ 0 : 0 ]"}, "MYBRK"},
  };
  for (const Error& e : errors) {
    SCOPED_TRACE(e.what);
    ENGINE_RESET();
    OneBreaker();
    ClearConsole();
    EXPECT_EQ(ExitStatus(e.call), 0);
    const std::vector<std::string> lines = ConsoleLines();
    for (const std::string& l : e.lines) EXPECT_TRUE(HasLine(lines, l)) << l;
    EXPECT_TRUE(HasLine(lines, AbortLine(e.routine))) << Console();
  }
  // Strictly between: no message.
  ENGINE_RESET();
  ClearConsole();
  EXPECT_EQ(ExitStatus([] { PREINS_CHECK(1.0, 100.0, 50.0, "MYBRK"); }), -1);
  EXPECT_EQ(Console(), "");
}

// ---- through the network solution ----

constexpr double W60 = 2.0 * PI * 60.0;

// 10 kV peak at 60 Hz behind 1 ohm and 10 ohm of reactance (X/R 10), a
// breaker to ground closed from the first step and tripped at the current
// peak after 0.6 s. The source's phase is set so that the steady-state
// current is (E / Z) sin(wt): the zero it waits for is at 0.6 s + 1/120 s.
struct Opening {
  double at = 0.0;      // instant of the opening
  int steps_open = -1;  // the step in whose dynamics it opened (no interpolation)
  std::string console;
};

Opening TripRL(double dt, bool interpolate, bool safe) {
  const double Em = 10.0, R = 1.0, X = 10.0, L = X / W60, ron = 1.0E-4;
  const double phi = std::atan2(X, R + ron);
  NET_SETUP({.nodes = 1, .branches = 2, .delt = dt});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = R, .L = L, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 0, .sw = true});
  DeviceTest::Interpolate(interpolate);
  const double trip = 0.6 + 1.0 / 240.0;
  const int last = static_cast<int>(std::lround((0.6 + 1.0 / 60.0) / dt));
  Opening o;
  bool watching = false;
  double before = 0.0;
  for (int k = 0; k <= last; ++k) {
    if (!watching && TIME > 0.6) {
      WatchSwitches({2});
      watching = true;
    }
    MODEL_STEP([&] {
      EBR(1, 1) = Em * std::sin(W60 * TIME + phi);
      const int32_t cmd = TIME < trip ? 1 : 0;
      before = CBR(2, 1);
      const bool was_open = LTEST(OPENBR(2, 1));
      if (safe)
        BREAKER_SAFE(1, 2, ron, 1.0E9, 0, cmd);
      else
        BREAKER(1, 2, ron, 1.0E9, 0.0, 0, cmd);
      if (!was_open && LTEST(OPENBR(2, 1)) && o.steps_open < 0 && TIME > 0.5) {
        o.steps_open = k;
        // Opened by the call only once the current has passed its zero.
        EXPECT_LE(before, 0.0);
      }
    });
  }
  EXPECT_EQ(WATCH.changes.size(), 1u);
  if (!WATCH.changes.empty()) o.at = WATCH.changes[0].at;
  return o;
}

TEST_F(BreakerTest, OpensAtTheCurrentZero) {
  const double zero = 0.6 + 1.0 / 120.0;
  std::vector<double> errors;
  for (double dt : {50.0E-6, 25.0E-6, 12.5E-6}) {
    SCOPED_TRACE(dt);
    ENGINE_RESET();
    ClearConsole();
    const Opening o = TripRL(dt, true, false);
    EXPECT_EQ(o.steps_open, -1);  // the solution opened it, not the call
    errors.push_back(std::fabs(o.at - zero));
    const double within = o.at / dt - std::floor(o.at / dt);
    EXPECT_GT(within, 1.0E-3);
    EXPECT_LT(within, 1.0 - 1.0E-3);
    EXPECT_EQ(Console(), "");
  }
  EXPECT_LT(errors[0], 0.02 * 50.0E-6);
  // The error is that of the trapezoidal rule's phase, second order.
  for (std::size_t k = 1; k < errors.size(); ++k) {
    EXPECT_GT(errors[k - 1] / errors[k], 3.0) << k;
    EXPECT_LT(errors[k - 1] / errors[k], 5.0) << k;
  }
}

// Without interpolation the call that finds the current past its zero
// opens the breaker, at the step boundary; BREAKER_SAFE says so only in a
// subsystem that interpolates.
TEST_F(BreakerTest, WithoutInterpolationTheCallOpensPastTheZero) {
  const double dt = 50.0E-6, zero = 0.6 + 1.0 / 120.0;
  for (bool safe : {false, true}) {
    SCOPED_TRACE(safe ? "BREAKER_SAFE" : "BREAKER");
    ENGINE_RESET();
    ClearConsole();
    const Opening o = TripRL(dt, false, safe);
    // The first step after the first solution past the zero.
    const int past = static_cast<int>(std::ceil(zero / dt));
    EXPECT_EQ(o.steps_open, past + 1);
    EXPECT_GT(o.at, past * dt);
    EXPECT_EQ(Count(Console(), "BREAKER:Safety turnoff at nodes:"), 0);
  }
}

// An inductive load of 0.1 H with 1 uF across it (w0 = 3162 rad/s, w0 dt
// = 0.063) fed at 10 kV, 60 Hz (265 A), tripped at its current's peak with
// a chopping level of 100 A: the
// breaker opens where its current falls to the level, and the isolated
// L-C circuit rings up to sqrt(V0^2 + (L/C) I0^2). The open breaker passes
// only v / Roff whatever its voltage; command 1 recloses it at once.
TEST_F(BreakerTest, ChoppingAnInductiveLoad) {
  const double dt = 20.0E-6, Em = 10.0, L = 0.1, C = 1.0, ic = 0.1, roff = 1.0E9;
  NET_SETUP({.nodes = 2, .branches = 4, .delt = dt});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 0.1, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
  const int32_t lb = NET_BRANCH(1, {.from = 2, .to = 0, .L = L});
  NET_BRANCH(1, {.from = 2, .to = 0, .C = C});
  Interpolate(true);
  const double trip = 0.05 + 1.0 / 240.0, reclose = 0.08;
  double peak = 0.0;
  bool watching = false;
  for (int k = 0; TIME < 0.09; ++k) {
    if (!watching && TIME > 0.04) {
      WatchSwitches({2});
      watching = true;
    }
    const bool was_open = LTEST(OPENBR(2, 1));
    MODEL_STEP([&] {
      EBR(1, 1) = Em * std::cos(W60 * TIME);
      BREAKER(1, 2, 1.0E-3, roff, ic, 0, TIME < trip || TIME >= reclose ? 1 : 0);
      if (TIME >= reclose) {
        EXPECT_FALSE(LTEST(OPENBR(2, 1))) << TIME;
      }
    });
    if (was_open && TIME < reclose) {
      peak = std::max(peak, std::fabs(VNODE(2, 1)));
      EXPECT_NEAR(CBR(2, 1), BRVOLT(1, 2) / roff, 1e-15) << k;
    }
  }
  ASSERT_GE(WATCH.changes.size(), 1u);
  const SwitchChange& open = WATCH.changes[0];
  EXPECT_TRUE(open.opened);
  EXPECT_GT(open.at, trip);
  // At the instant: the breaker's current at the chopping level.
  EXPECT_NEAR(std::fabs(open.cbr[1]), ic, 1e-3 * ic);
  const double v0 = open.vnode[1], i0 = open.cbr[static_cast<std::size_t>(lb - 1)];
  EXPECT_NEAR(std::fabs(i0), ic, 0.1 * ic);  // mostly the inductor's
  EXPECT_NEAR(peak, std::sqrt(v0 * v0 + L / (C * 1.0E-6) * i0 * i0),
              0.01 * std::sqrt(v0 * v0 + L / (C * 1.0E-6) * i0 * i0));
  EXPECT_GT(peak, 3.0 * Em);  // far above the source's voltage, and no re-strike
  ASSERT_EQ(WATCH.changes.size(), 2u);  // the reclosing only
  EXPECT_FALSE(WATCH.changes[1].opened);
}

}  // namespace
}  // namespace kavro::test
