// Power-electronic switches in converters, through whole steps of the
// network solution: the engine's diode repeats the fixture valve of the
// network tests, and a six-pulse bridge of diodes or thyristors commutates
// with the overlap and gives the DC voltage of the classical bridge
// formulas.
#include "device_test.h"
#include "support/bridge_bench.h"
#include "support/valve_fixture.h"

namespace kavro::test {
namespace {

constexpr double W50 = 2.0 * PI * 50.0;

class PeswBridgeTest : public DeviceTest {};

// Everything the solution leaves at a step's end.
std::vector<double> NetworkState() {
  std::vector<double> s;
  for (int32_t j = 1; j <= NBUS(1); ++j) s.push_back(VNODE(j, 1));
  for (int32_t b = 1; b <= NBRANCH(1); ++b) {
    s.push_back(CBR(b, 1));
    s.push_back(GEQ(b, 1));
    s.push_back(OPENBR(b, 1));
  }
  s.push_back(NETXW04(1));
  return s;
}

// The half-wave rectifier of the network tests (100 V at 50 Hz behind
// 0.5 ohm, a diode into 4.5 ohm and 20 mH) and the benchmark's diode
// bridge, with the fixture valve and with the engine's diode of no forward
// voltage and breakdown voltages out of reach: the same solutions, passes
// and switching instants to the bit.
TEST_F(PeswBridgeTest, DiodeRepeatsTheFixtureValve) {
  auto half_wave = [](bool real) {
    ENGINE_RESET();
    NET_SETUP({.nodes = 2, .branches = 4, .delt = 50.0E-6, .storage = 40});
    NET_BRANCH(1, {.from = 0, .to = 1, .R = 0.5, .source = true});
    NET_BRANCH(1, {.from = 1, .to = 2, .sw = true});
    NET_BRANCH(1, {.from = 2, .to = 0, .R = 4.5, .L = 0.02});
    Interpolate(true);
    REMOVE_CHATTER(1) = LTRUE;
    FixtureValve diode = VALVE_AT(1, 2, 0);
    diode.ron = 1.0E-6;
    diode.roff = 1.0E8;
    int32_t t = 0;
    std::vector<std::vector<double>> run;
    for (int k = 0; k < 800; ++k) {
      NET_STEP([&] {
        EBR(1, 1) = 100.0 * std::sin(W50 * TIME);
        if (!real) {
          VALVE_STEP(diode);
          return;
        }
        DYNAMICS_RESET();
        PESWITCH(1, 2, diode.ron, diode.roff, 1, 0.0, t, 0, 1.0E9, 1.0E9, 0.0, 0.0);
      });
      std::vector<double> s = NetworkState();
      s.push_back(real ? STOR(peswslot::TURN_ON) : VALVE_ON_TIME(diode));
      s.push_back(real ? STOR(peswslot::TURN_OFF) : VALVE_OFF_TIME(diode));
      run.push_back(s);
    }
    return run;
  };
  const auto fixture = half_wave(false);
  const auto real = half_wave(true);
  ASSERT_EQ(real.size(), fixture.size());
  for (std::size_t k = 0; k < real.size(); ++k) ASSERT_EQ(real[k], fixture[k]) << k;
  EXPECT_GT(fixture.back()[fixture.back().size() - 2], 0.02);  // it switched

  for (int32_t cycle : {60, 400}) {
    for (bool ideal : {false, true}) {
      SCOPED_TRACE(std::to_string(cycle) + (ideal ? " steps, ideal" : " steps"));
      std::vector<std::vector<double>> runs[2];
      for (int r = 0; r < 2; ++r) {
        ENGINE_RESET();
        Bridge b = BRIDGE_BUILD({.ideal = ideal, .cycle_steps = cycle,
                                 .valves = r == 0 ? Valves::FIXTURE : Valves::DIODE});
        for (int k = 0; k < 3 * cycle; ++k) {
          NET_STEP([&] {
            DYNAMICS_RESET();
            BRIDGE_DYNAMICS(b);
          });
          runs[r].push_back(NetworkState());
        }
      }
      for (std::size_t k = 0; k < runs[0].size(); ++k) ASSERT_EQ(runs[1][k], runs[0][k]) << k;
    }
  }
}

// A six-pulse bridge on 1 kV (line to line, RMS) at 60 Hz behind 0.5 mH,
// 0.5 kA held on its DC side (the limit of a large smoothing inductance),
// the sources evaluated inside the step. Each
// thyristor turns on at its gate instant; the outgoing valve of each
// commutation turns off at the overlap's end, delta past the natural
// commutation with cos(delta) = cos(alpha') - sqrt 2 w L Id / V, where the
// firing inside the step starts the commutation as a closing half a step
// earlier, alpha' = alpha - w DELT / 2 (a diode turns on at a step
// boundary's closed form: alpha' = 0); the mean DC voltage is
// (3 sqrt 2 / pi) V (cos alpha + cos delta) / 2, which tends to the
// classical (3 sqrt 2 / pi) V cos alpha - 3 w L Id / pi as the step falls.
struct BridgeRun {
  double vd = 0.0;        // mean DC voltage over the last cycle
  double id = 0.0;        // mean DC current
  double worst_on = 0.0;  // |turn-on - gate instant|, s
  double worst_delta = 0.0;  // |delta - its closed form|, degrees
  int commutations = 0, firings = 0;
};
// The DC voltage integrated over the solution's own points, the instants
// inside the step included: trapezoids between successive solutions (a
// re-solution at an instant adds none, only its new value).
struct DcIntegral {
  int32_t plus = 0, minus = 0;
  double area = 0.0, t = 0.0, v = 0.0;
  bool started = false;
};
DcIntegral DC;
void Integrate(const SOLCTX&, double, double, bool) {
  const double v = VNODE(DC.plus, 1) - VNODE(DC.minus, 1);
  if (DC.started) DC.area += (TPREV - DC.t) * 0.5 * (v + DC.v);
  DC.started = true;
  DC.t = TPREV;
  DC.v = v;
}

BridgeRun RunBridge(Valves valves, double alpha, int32_t cycle) {
  const double dt = 1.0 / (60.0 * cycle);
  const double v = 1.0, ls = 0.5E-3, w = 2.0 * PI * 60.0, id = 0.5;
  BridgeSpec spec;
  spec.dt = dt;
  spec.f = 60.0;
  spec.vpeak = v * std::sqrt(2.0 / 3.0);
  spec.phase = 0.1;  // no firing or commutation on a step's end
  spec.rs = 0.0;
  spec.ls = ls;
  spec.ron = 1.0E-5;
  spec.roff = 1.0E6;
  spec.idc = id;
  spec.valves = valves;
  spec.alpha = valves == Valves::THYRISTOR ? alpha : 0.0;
  spec.inside = true;
  ENGINE_RESET();
  Bridge b = BRIDGE_BUILD(spec);
  const double shift = valves == Valves::THYRISTOR ? w * dt / 2.0 : 0.0;
  const double a1 = spec.alpha * PI / 180.0 - shift;
  BridgeRun r;
  std::array<int32_t, 6> open{};
  int n = 0;
  DC = {b.plus, b.minus};
  for (int32_t step = 0; step < 3 * cycle; ++step) {
    NETSOLVE_STATE.PASSHOOK = step >= 2 * cycle - 1 ? Integrate : nullptr;
    NET_STEP([&] {
      DYNAMICS_RESET();
      BRIDGE_DYNAMICS(b);
    });
    // The last cycle, whole.
    const bool measure = step >= 2 * cycle;
    for (int32_t k = 0; k < 6; ++k) {
      const int32_t x = STORI(THISBR(b.valve[k], 1) + peswhead::EXC);
      const double t_on = STOR(x + peswslot::TURN_ON), t_off = STOR(x + peswslot::TURN_OFF);
      const bool opened = LTEST(OPENBR(b.valve[k], 1)) && !LTEST(open[k]);
      const bool closed = !LTEST(OPENBR(b.valve[k], 1)) && LTEST(open[k]);
      open[k] = OPENBR(b.valve[k], 1);
      if (measure && closed) {
        // At the gate instant (a diode's: the natural commutation).
        ++r.firings;
        r.worst_on = std::max(r.worst_on, std::fabs(t_on - FIRING_INSTANT(b, k, t_on + 0.5 * dt)));
      }
      if (measure && opened) {
        // The incoming valve of the same group, 120 degrees later.
        const int32_t in = k < 3 ? (k + 1) % 3 : 3 + (k - 2) % 3;
        const double nat = NATURAL_ANGLE(b, in);
        double delta = std::fmod(w * t_off - nat, 2.0 * PI);
        if (delta < 0.0) delta += 2.0 * PI;
        const double idc = CBR(b.load, 1);
        const double want = std::acos(std::cos(a1) - std::sqrt(2.0) * w * ls * idc / v);
        r.worst_delta = std::max(r.worst_delta, std::fabs(delta - want) * 180.0 / PI);
        ++r.commutations;
      }
    }
    if (measure) {
      r.id += CBR(b.load, 1);
      ++n;
    }
  }
  NETSOLVE_STATE.PASSHOOK = nullptr;
  r.vd = DC.area * 60.0;
  r.id /= n;
  return r;
}

TEST_F(PeswBridgeTest, SixPulseBridgeCommutation) {
  const double v = 1.0, ls = 0.5E-3, w = 2.0 * PI * 60.0;
  const double vd0 = 3.0 * std::sqrt(2.0) / PI * v;
  struct Case {
    const char* what;
    Valves valves;
    double alpha;
  };
  const Case cases[] = {{"diodes", Valves::DIODE, 0.0},
                        {"thyristors at 15 degrees", Valves::THYRISTOR, 15.0},
                        {"thyristors at 30 degrees", Valves::THYRISTOR, 30.0},
                        {"thyristors at 60 degrees", Valves::THYRISTOR, 60.0},
                        {"thyristors at 75 degrees", Valves::THYRISTOR, 75.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> classic_error;
    // Instants that do not fall on the steps' ends.
    for (int32_t cycle : {343, 686}) {
      const double dt = 1.0 / (60.0 * cycle);
      const BridgeRun r = RunBridge(c.valves, c.alpha, cycle);
      const double a = c.alpha * PI / 180.0;
      const double shift = c.valves == Valves::THYRISTOR ? w * dt / 2.0 : 0.0;
      const double delta = std::acos(std::cos(a - shift) - std::sqrt(2.0) * w * ls * r.id / v);
      EXPECT_NEAR(r.id, 0.5, 1e-9);
      EXPECT_EQ(r.commutations, 6);
      EXPECT_EQ(r.firings, 6);
      EXPECT_LT(r.worst_on, (c.valves == Valves::THYRISTOR ? 1e-4 : 1e-3) * dt);
      EXPECT_LT(r.worst_delta, 0.2);
      EXPECT_NEAR(r.vd, vd0 * (std::cos(a) + std::cos(delta)) / 2.0, 0.003 * vd0);
      classic_error.push_back(std::fabs(r.vd - (vd0 * std::cos(a) - 3.0 * w * ls * r.id / PI)));
    }
    EXPECT_LT(classic_error[1], classic_error[0]);
  }
}

}  // namespace
}  // namespace kavro::test
