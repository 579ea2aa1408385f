// The rules of the power-electronic switches: the gate, the gate instant,
// breakdowns, latching, re-conduction, the holding current, as one table
// on prepared branch values at the call; in circuits, the switchings that
// the network solution makes inside the step at the instants the rules
// name; the messages, the storage on every path and the run-time constant
// form.
#include <functional>

#include "device_test.h"

namespace kavro::test {
namespace {

constexpr double RON = 0.01, ROFF = 1.0E4, VF = 0.1, VFWD = 5.0, VREV = 4.0, MINOFF = 200.0;
constexpr double HOLD = VF / ROFF;

class PeswRulesTest : public DeviceTest {
 protected:
  // A source at node 1 behind 1 ohm, the switch from node 1 to node 2, a
  // load of 10 ohm from node 2 to ground; registered on the first step.
  void Build(bool interpolate) {
    NET_SETUP({.nodes = 2, .branches = 4, .storage = 60});
    NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .source = true});
    NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
    NET_BRANCH(1, {.from = 2, .to = 0, .R = 10.0});
    Interpolate(interpolate);
    MODEL_INIT({});
  }
};

double Slot(int32_t k) { return STOR(k); }  // X = 0: the switch's slots are 1 to 25

// One call in the second step with the branch voltage v and current i of
// the last solution, after `before` has set the state the first step left.
struct Rule {
  const char* what;
  int32_t t, e;
  double dt;          // in steps
  bool interpolate, closed;
  double v, i;
  int32_t protect;
  std::function<void()> before;
  // Expected after the call.
  bool closed_after;
  int32_t code;
  double value;       // ISWFORCE; NAN: the gate instant
  int32_t gate;       // header word 6
  double on, off;     // X+10, X+11 in steps of the call's TIME (NAN: unchanged)
  bool latch;
  std::vector<std::string> messages;
};

TEST_F(PeswRulesTest, RulesTable) {
  const double N = std::nan("");
  auto conducted = [] { STORL(1) = LTRUE; };
  const Rule rules[] = {
      // The gate.
      {"diode: on whatever its gate, no gate instant", 0, 0, 0.3, true, false, 1.0, 0.0, 0, {},
       true, -13, HOLD, 1, 0.0, N, false, {}},
      {"diode, gate 2: off, and the caller's type becomes 2", 0, 2, 0.0, true, true, 0.0, 1.0, 0,
       {}, false, 6, 0.0, -1, N, 0.0, false, {}},
      {"thyristor, gate 2: off", 1, 2, 0.0, true, true, 0.0, 1.0, 0, {}, false, 6, 0.0, -1, N, 0.0,
       false, {}},
      {"GTO, gate 0: off", 2, 0, 0.0, true, true, 0.0, 1.0, 0, {}, false, 6, 0.0, -1, N, 0.0, false,
       {}},
      {"GTO, on inside the step: at the gate instant", 2, 1, 0.4, true, false, 1.0, 0.0, 0, {},
       false, 8, N, 1, N, N, false, {}},
      {"GTO, off inside the step: at the gate instant", 2, 0, 0.4, true, true, 0.0, 1.0, 0, {},
       true, 8, N, -1, N, N, false, {}},
      {"thyristor, gate instant at the step's start: on at once", 1, 1, 1.0, true, false, 1.0, 0.0,
       0, {}, true, -13, HOLD, 1, -1.0, N, false, {}},
      {"GTO, gate-off instant at the step's start: off at once", 2, 0, 1.0, true, true, 0.0, 1.0, 0,
       {}, false, 6, 0.0, -1, N, -1.0, false, {}},
      {"thyristor, gate time beyond the step: at the step", 1, 1, 1.5, true, false, 1.0, 0.0, 0, {},
       true, -13, HOLD, 1, 0.0, N, false, {}},
      {"thyristor, gate time 0: at the step", 1, 1, 0.0, true, false, 1.0, 0.0, 0, {}, true, -13,
       HOLD, 1, 0.0, N, false, {}},
      {"GTO without interpolation: at the step, no timed event", 2, 1, 0.4, false, false, 1.0, 0.0,
       0, {}, true, -13, HOLD, 1, 0.0, N, false, {}},
      // Forward voltage without a gate.
      {"thyristor, gated, reverse-biased: on where v rises above Vf", 1, 1, 0.0, true, false,
       -1.0, 0.0, 0, {}, false, 3, VF, 1, N, N, false, {}},
      {"thyristor, gated, reverse-biased, not interpolating", 1, 1, 0.0, false, false, -1.0, 0.0, 0,
       {}, false, 6, 0.0, 1, N, N, false, {}},
      {"re-conduction inside the minimum off time", 1, 0, 0.0, true, false, 1.0, 0.0, 0,
       [&] {
         conducted();
         STOR(11) = TIME - 100.0E-6;  // off 100 us before the call
       },
       true, -13, HOLD, 0, -1.0, N, false, {}},
      {"no re-conduction after the minimum off time", 1, 0, 0.0, true, false, 1.0, 0.0, 0,
       [&] {
         conducted();
         STOR(11) = TIME - 300.0E-6;
       },
       false, 6, 0.0, 0, N, N, false, {}},
      {"no re-conduction of a switch that never conducted", 1, 0, 0.0, true, false, 1.0, 0.0, 0, {},
       false, 6, 0.0, 0, N, N, false, {}},
      // Breakdowns.
      {"forward breakdown, protected: on, not latched", 1, 0, 0.0, true, false, 5.5, 0.0, 1, {},
       true, 6, 0.0, 0, N, N, false, {" Forward break down of PESwitch[ 1 : 2 ]"}},
      {"forward breakdown, unprotected: latched", 1, 0, 0.0, true, false, 5.5, 0.0, 0, {}, true, 6,
       0.0, 0, N, N, true,
       {" Forward break down of PESwitch[ 1 : 2 ]", " Permanent break down of PESwitch[ 1 : 2 ]"}},
      {"reverse breakdown: on and latched", 1, 0, 0.0, true, false, -4.5, 0.0, 1, {}, true, 6, 0.0,
       0, -1.0, N, true, {" Reverse break down of PESwitch[ 1 : 2 ]"}},
      {"reverse breakdown while gated", 1, 1, 0.0, true, false, -4.5, 0.0, 1, {}, true, 6, 0.0, 1,
       -1.0, N, true, {" Reverse break down of PESwitch[ 1 : 2 ]"}},
      // Conducting.
      {"on: off where the current falls below the holding current", 1, 0, 0.0, true, true, 0.0,
       1.0, 0, {}, true, -13, HOLD, 0, N, N, false, {}},
      {"on, not interpolating", 1, 0, 0.0, false, true, 0.0, 1.0, 0, {}, true, 6, 0.0, 0, N, N,
       false, {}},
      {"on below the holding current, gated: off, on again above Vf", 1, 1, 0.0, true, true, 0.0,
       0.5 * HOLD, 0, {}, false, 3, VF, 1, N, -1.0, false,
       {"Thyristor   Safety off: SS#  1   Br#    2"}},
      {"the same without interpolation: off at the step, no line", 1, 1, 0.0, false, true, 0.0,
       0.5 * HOLD, 0, {}, false, 3, VF, 1, N, 0.0, false, {}},
      {"on below the holding current, no gate", 1, 0, 0.0, true, true, 0.0, 0.5 * HOLD, 0, {}, false,
       6, 0.0, 0, N, -1.0, false, {"Thyristor   Safety off: SS#  1   Br#    2"}},
      {"GTO gated off below the holding current: off at once", 2, 0, 0.4, true, true, 0.0,
       0.5 * HOLD, 0, {}, false, 6, 0.0, -1, N, -1.0, false,
       {"GTO:        Safety off: SS#  1   Br#    2"}},
  };
  for (const Rule& r : rules) {
    SCOPED_TRACE(r.what);
    ENGINE_RESET();
    Build(r.interpolate);
    SETCOMPID(1, 2);
    int32_t t = r.t;
    MODEL_STEP([&] {
      PESWITCH(1, 2, RON, ROFF, 0, 0.0, t, r.protect, VFWD, VREV, VF, MINOFF);
    });
    ASSERT_EQ(OPENBR(2, 1), LTRUE);
    ASSERT_EQ(STORI(1), r.t + 10);
    if (r.closed) SWBR_ON(1, 2, 6, 0.0);
    MODEL_STEP([&] {
      if (r.before) r.before();
      VNODE(1, 1) = r.v;
      VNODE(2, 1) = 0.0;
      CBR(2, 1) = r.i;
      const std::vector<double> slots(&STOR(1), &STOR(1) + 25);
      ClearConsole();
      PESWITCH(1, 2, RON, ROFF, r.e, r.dt * DELT, t, r.protect, VFWD, VREV, VF, MINOFF);
      EXPECT_EQ(ConsoleLines(), r.messages);
      EXPECT_EQ(!LTEST(OPENBR(2, 1)), r.closed_after);
      EXPECT_EQ(IORV(2, 1), r.code);
      EXPECT_EQ(ISWFORCE(2, 1), std::isnan(r.value) ? TIME - r.dt * DELT : r.value);
      EXPECT_EQ(STORI(7), r.gate);
      EXPECT_EQ(Slot(10), std::isnan(r.on) ? slots[9] : TIME + r.on * DELT);
      EXPECT_EQ(Slot(11), std::isnan(r.off) ? slots[10] : TIME + r.off * DELT);
      EXPECT_EQ(Slot(24), r.latch ? 1.0 : 0.0);
      EXPECT_EQ(Slot(14), r.closed_after ? 1.0 : 0.0);
      if (r.dt > 0.0 && r.dt <= 1.0 && r.t != 0) {
        // The gate instant kept as the last gate-on or gate-off instant.
        EXPECT_EQ(Slot(r.gate == 1 ? 4 : 15), TIME - r.dt * DELT);
      }
      // The same slots on every path.
      EXPECT_EQ(NSTORI, 9);
      EXPECT_EQ(NSTORL, 3);
      EXPECT_EQ(NSTORF, 8);
      EXPECT_EQ(NEXC, 25);
      EXPECT_EQ(LASTTHISBR, 1);
    });
    EXPECT_EQ(STORI(1), r.t + 10);  // the header keeps the first step's type
    EXPECT_EQ(t, r.e == 2 && r.t <= 0 ? 2 : r.t);
  }
}

// In circuits, switched by the network solution inside the step: a GTO on
// a direct source turns on and off at its gate instants; a thyristor gated
// while reverse-biased on an AC source turns on where its voltage crosses
// Vf and off where its current falls to the holding current; one fired
// just before the voltage zero turns on and off in the same step, and both
// instants stay recorded.
TEST_F(PeswRulesTest, SwitchedInsideTheStep) {
  const double w = 2.0 * PI * 60.0, vp = 1.0;
  struct Case {
    const char* what;
    int32_t t;
    bool ac;
    double vf;
    double on_gate, off_gate;  // gate instants (s; < 0: none)
    double on, off;            // expected instants
  };
  const double dt = 50.0E-6;
  const double zero = PI / w;  // the voltage zero at 8.333 ms, 2/3 into its step
  const double vf = 0.05;
  const Case cases[] = {
      {"GTO on a direct source", 2, false, 0.0, 1.01E-3, 2.5137E-3, 1.01E-3, 2.5137E-3},
      {"thyristor gated while reverse-biased", 1, true, vf, 0.0, -1.0, std::asin(vf / vp) / w,
       (PI - std::asin(vf / vp)) / w},
      {"thyristor fired just before the voltage zero", 1, true, 0.0, zero - 0.45 * dt, -1.0,
       zero - 0.45 * dt, zero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    NET_SETUP({.nodes = 2, .branches = 4, .delt = dt, .storage = 60});
    NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0E-3, .source = true});
    NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
    NET_BRANCH(1, {.from = 2, .to = 0, .R = 10.0});
    Interpolate(true);
    MODEL_INIT({});
    int32_t t = c.t;
    // The gate with its instant: on from on_gate (a thyristor's for two
    // steps), off from off_gate; on_gate 0: on from the start.
    auto gate = [&](int32_t& e, double& d) {
      e = 0;
      d = 0.0;
      if (c.on_gate == 0.0) {
        e = 1;
        return;
      }
      const bool on = TIME > c.on_gate && (c.t == 2 || TIME <= c.on_gate + 2.0 * DELT);
      const bool off = c.off_gate >= 0.0 && TIME > c.off_gate;
      if (on && !off) e = 1;
      if (on && TIME - c.on_gate <= DELT) d = TIME - c.on_gate;
      if (off && TIME - c.off_gate <= DELT) d = TIME - c.off_gate;
    };
    while (TIME < 0.012) {
      MODEL_STEP([&] {
        if (c.ac)
          PVSRC1(1, 1, 0.0, LTRUE, vp, w, 0.0);
        else
          PVSRC1(1, 1, 0.0, LFALSE, vp, 0.0, 0.0);
        int32_t e;
        double d;
        gate(e, d);
        PESWITCH(1, 2, 1.0E-4, 1.0E6, e, d, t, 0, 1.0E6, 1.0E6, c.vf, 0.0);
      });
    }
    // The instants of the one conduction, kept to the end.
    const int32_t x = STORI(THISBR(2, 1) + peswhead::EXC);
    const double on = STOR(x + peswslot::TURN_ON), off = STOR(x + peswslot::TURN_OFF);
    EXPECT_NEAR(on, c.on, 0.01 * dt);
    EXPECT_NEAR(off, c.off, 0.01 * dt);
    EXPECT_EQ(OPENBR(2, 1), LTRUE);
  }
  // The last case switched twice in one step.
  EXPECT_EQ(std::floor((zero - 0.45 * dt) / dt), std::floor(zero / dt));
}

// A latched switch: the rules change nothing more, whatever the branch
// does; it keeps its slots. A protected forward breakdown does not latch:
// below the holding current the switch opens again.
TEST_F(PeswRulesTest, LatchAndProtectedBreakdown) {
  for (int32_t protect : {0, 1}) {
    SCOPED_TRACE(protect);
    ENGINE_RESET();
    Build(true);
    int32_t t = 1;
    auto call = [&](double v, double i) {
      MODEL_STEP([&] {
        VNODE(1, 1) = v;
        VNODE(2, 1) = 0.0;
        CBR(2, 1) = i;
        PESWITCH(1, 2, RON, ROFF, 0, 0.0, t, protect, VFWD, VREV, VF, MINOFF);
        EXPECT_EQ(NSTORI, 9);
        EXPECT_EQ(NSTORL, 3);
        EXPECT_EQ(NSTORF, 8);
        EXPECT_EQ(NEXC, 25);
      });
    };
    call(0.0, 0.0);
    call(6.0, 0.0);  // forward breakdown
    EXPECT_EQ(OPENBR(2, 1), LFALSE);
    EXPECT_EQ(STOR(24), protect ? 0.0 : 1.0);
    if (protect) {
      call(0.0, 0.5 * HOLD);
      EXPECT_EQ(OPENBR(2, 1), LTRUE);
      continue;
    }
    // Latched: nothing but the conduction state and the gate word written.
    for (auto [v, i] : {std::pair{0.0, 0.5 * HOLD}, std::pair{-6.0, -1.0}, std::pair{6.0, 1.0}}) {
      const std::vector<double> stor(&STOR(1), &STOR(1) + 25);
      const std::vector<double> storf(&STORF(1), &STORF(1) + 7);
      const std::vector<int32_t> storl(&STORL(1), &STORL(1) + 2);
      const int32_t code = IORV(2, 1);
      const double value = ISWFORCE(2, 1);
      double fraction = 0.0;
      MODEL_STEP([&] {
        VNODE(1, 1) = v;
        CBR(2, 1) = i;
        SWBRDAT1(2, 1) = 0.25;
        PESWITCH(1, 2, RON, ROFF, 0, 0.0, t, protect, VFWD, VREV, VF, MINOFF);
        fraction = SWBRDAT1(2, 1);
        EXPECT_EQ(IORV(2, 1), code);
        EXPECT_EQ(ISWFORCE(2, 1), value);
        EXPECT_EQ(NEXC, 25);
        EXPECT_EQ(NSTORF, 8);
      });
      EXPECT_EQ(fraction, 0.25);
      EXPECT_EQ(std::vector<double>(&STOR(1), &STOR(1) + 25), stor);
      EXPECT_EQ(std::vector<double>(&STORF(1), &STORF(1) + 7), storf);
      EXPECT_EQ(std::vector<int32_t>(&STORL(1), &STORL(1) + 2), storl);
      EXPECT_EQ(OPENBR(2, 1), LFALSE);
    }
  }
}

// "Safety off" lines: the first plain, the second " (Multiple)", then no
// more; the count stays at 2. The stand-alone form writes the same lines.
TEST_F(PeswRulesTest, SafetyOffLines) {
  NET_SETUP({.nodes = 2, .branches = 20, .storage = 60});
  for (int32_t k = 1; k <= 16; ++k) NET_BRANCH(1, {.from = 1, .to = 0, .R = 100.0});
  NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
  NET_BRANCH(1, {.from = 2, .to = 0, .R = 10.0});
  MODEL_INIT({});
  int32_t t = 1;
  MODEL_STEP([&] { PESWITCH(1, 17, RON, ROFF, 0, 0.0, t, 0, VFWD, VREV, VF, MINOFF); });
  std::vector<std::string> lines;
  for (int k = 0; k < 3; ++k) {
    SWBR_ON(1, 17, 6, 0.0);
    MODEL_STEP([&] {
      CBR(17, 1) = 0.0;
      ClearConsole();
      PESWITCH(1, 17, RON, ROFF, 0, 0.0, t, 0, VFWD, VREV, VF, MINOFF);
      const std::vector<std::string> l = ConsoleLines();
      lines.insert(lines.end(), l.begin(), l.end());
      EXPECT_EQ(OPENBR(17, 1), LTRUE);
    });
  }
  EXPECT_EQ(lines, std::vector<std::string>({"Thyristor   Safety off: SS#  1   Br#   17",
                                             "Thyristor   Safety off: SS#  1   Br#   17 (Multiple)"}));
  EXPECT_EQ(STOR(1), 2.0);
  // Labels, and numbers too wide for their fields.
  double count = 0.0;
  ClearConsole();
  PESW_OFFMSG(count, 4, 12345, 123);
  PESW_OFFMSG(count, 9, 7, 3);
  PESW_OFFMSG(count, 9, 7, 3);
  EXPECT_EQ(ConsoleLines(), std::vector<std::string>({"MOSFET:     Safety off: SS# **   Br# ****",
                                                      "PESwitch:   Safety off: SS#  3   Br#    7 (Multiple)"}));
  EXPECT_EQ(count, 2.0);
  const std::pair<int32_t, const char*> labels[] = {{0, "Diode:"}, {1, "Thyristor"}, {2, "GTO:"},
                                                    {3, "IGBT:"}, {4, "MOSFET:"}, {5, "Transistor:"},
                                                    {6, "PESwitch:"}, {-1, "PESwitch:"}};
  for (auto [type, text] : labels) {
    FixedText<12> label;
    PESW_LABEL(type, label);
    EXPECT_EQ(std::string(label.view()), Pad(text, 12)) << type;
  }
}

TEST_F(PeswRulesTest, DiscontinuedThyristor) {
  NET_SETUP({.nodes = 1, .branches = 2, .storage = 10});
  EXPECT_EQ(ExitStatus([] { THYR25(1, 2, 3, 0.0, 0.0, 1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0); }), 0);
  const std::vector<std::string> lines = ConsoleLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], " THYR25       has been discontinued and cannot be supported");
  EXPECT_EQ(lines[1], " See Migrating to KAVRO 3.1 section in on-line help");
  EXPECT_TRUE(HasLine(lines, AbortLine("THYR25")));
}

// The three argument forms: the data each writes, the run-time constants
// of PESWITCH_3 taken one set-up per switch in the order of the calls.
TEST_F(PeswRulesTest, ArgumentForms) {
  NET_SETUP({.nodes = 3, .branches = 6, .storage = 80});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
  NET_BRANCH(1, {.from = 1, .to = 3, .sw = true});
  NET_BRANCH(1, {.from = 2, .to = 0, .R = 10.0});
  NET_BRANCH(1, {.from = 3, .to = 0, .R = 10.0});
  MODEL_INIT([] {
    PESW3_INIT(2, 1, 0.02, 2.0E4, 6.0, -7.0, 0.2, 150.0);
    PESW3_INIT(1, 0, RON, ROFF, VFWD, VREV, VF, MINOFF);
  });
  for (int k = 0; k < 5; ++k) {
    MODEL_STEP([] {
      PESWITCH_3(1, 2, 1, 0.0);
      EXPECT_EQ(NRTCL, 2);
      EXPECT_EQ(NRTCI, 2);
      EXPECT_EQ(NRTCF, 7);
      EXPECT_EQ(NEXC, 25);
      PESWITCH_3(1, 3, 0, 0.0);
      EXPECT_EQ(NRTCL, 3);
      EXPECT_EQ(NRTCI, 3);
      EXPECT_EQ(NRTCF, 13);
      EXPECT_EQ(NEXC, 50);
      EXPECT_EQ(NSTORI, 17);
      EXPECT_EQ(NSTORL, 5);
      EXPECT_EQ(NSTORF, 15);
    });
  }
  // Header and data of each.
  EXPECT_EQ(std::vector<int32_t>({STORI(1), STORI(2), STORI(3), STORI(5), STORI(6), STORI(8)}),
            std::vector<int32_t>({12, 1, 1, 1, 2, 0}));
  EXPECT_EQ(std::vector<int32_t>({STORI(9), STORI(10), STORI(11), STORI(13), STORI(14), STORI(16)}),
            std::vector<int32_t>({11, 3, 8, 1, 3, 25}));
  EXPECT_EQ(THISBR(2, 1), 1);
  EXPECT_EQ(THISBR(3, 1), 9);
  EXPECT_EQ(STORL(2), LTRUE);   // protected
  EXPECT_EQ(STORL(4), LFALSE);
  EXPECT_EQ(std::vector<double>({STORF(2), STORF(3), STORF(4), STORF(5), STORF(7)}),
            std::vector<double>({0.2 / 2.0E4, 0.2, 6.0, 150.0, -7.0}));
  EXPECT_EQ(std::vector<double>({STORF(9), STORF(10), STORF(11), STORF(12), STORF(14)}),
            std::vector<double>({HOLD, VF, VFWD, MINOFF, -VREV}));
  EXPECT_EQ(BRANCH_R(2, 1), 2.0E4);
  // On state: Ron behind (Roff - Ron) Vf / Roff.
  EXPECT_EQ(GSWON(2, 1), 1.0 / 0.02);
  EXPECT_EQ(SWBRDAT2(2, 1), -(2.0E4 - 0.02) * 0.2 / 2.0E4);
  // The single-breakdown form: |Vb| both ways, never protected.
  ENGINE_RESET();
  NET_SETUP({.nodes = 2, .branches = 6, .storage = 80});
  NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
  NET_BRANCH(1, {.from = 1, .to = 0, .R = 1.0});
  NET_BRANCH(1, {.from = 2, .to = 0, .R = 1.0});
  MODEL_INIT({});
  int32_t t = 1;
  STORL(2) = LFALSE;
  MODEL_STEP([&] { PESWITCH_2(1, 1, RON, ROFF, 0, 0.0, t, -3.0, VF, MINOFF); });
  EXPECT_EQ(STORF(4), 3.0);
  EXPECT_EQ(STORF(7), -3.0);
  EXPECT_EQ(STORL(2), LFALSE);
  EXPECT_EQ(NEXC, 25);

  // Storage too small for a second switch: the overflow report.
  ENGINE_RESET();
  NET_SETUP({.nodes = 2, .branches = 6, .storage = 40});
  NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
  NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
  NET_BRANCH(1, {.from = 1, .to = 0, .R = 1.0});
  NET_BRANCH(1, {.from = 2, .to = 0, .R = 1.0});
  MODEL_INIT({});
  ClearConsole();
  EXPECT_EQ(ExitStatus([&] {
              MODEL_STEP([&] {
                PESWITCH_2(1, 1, RON, ROFF, 0, 0.0, t, 3.0, VF, MINOFF);
                PESWITCH_2(1, 2, RON, ROFF, 0, 0.0, t, 3.0, VF, MINOFF);
              });
            }),
            0);
  EXPECT_TRUE(HasLine(ConsoleLines(), " KAVRO: STOR array dimension exceeded")) << Console();
  EXPECT_TRUE(HasLine(ConsoleLines(), " Required Dimension: 50"));
}

}  // namespace
}  // namespace kavro::test
