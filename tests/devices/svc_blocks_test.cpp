// The compensator's building blocks on the shared work record: the valve's
// two levels, the capacitor stage switching with its charge bookkeeping, the
// phase-locked loops and their pulses, and the saturation of a transformer
// phase.
#include <cmath>

#include "device_test.h"

namespace kavro::test {
namespace {

constexpr double W60 = 2.0 * PI * 60.0;

class SvcBlocksTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    NET_SETUP({.nodes = 3, .branches = 4, .storage = 64});
  }
};

TEST_F(SvcBlocksTest, ValveLevels) {
  struct Case {
    const char* what;
    double r, current, gate;
    double r_after;
    int32_t flag;
  };
  constexpr double ON = 0.01, OFF = 1.0E6;
  const Case cases[] = {
      {"on, current 0: stays on", ON, 0.0, 0.0, ON, 0},
      {"on, current negative: turns off", ON, -1.0E-9, 1.0, OFF, -1},
      {"on within 1e-6 of the level", ON + 0.9E-6, -1.0, 0.0, OFF, -1},
      {"off, gate 0.5: stays off", OFF, 1.0, 0.5, OFF, 0},
      {"off, gated, current 0: stays off", OFF, 0.0, 1.0, OFF, 0},
      {"off, gated, current positive: turns on", OFF, 1.0E-9, 0.51, ON, 1},
      {"at neither level: nothing, flag included", 5.0, -1.0, 1.0, 5.0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double r = c.r;
    int32_t flag = 7;
    SVC_VALVE(c.current, c.gate, r, ON, OFF, flag);
    EXPECT_EQ(r, c.r_after);
    EXPECT_EQ(flag, c.flag);
  }
}

// Group k's voltage (1-based) from the work record.
double Group(int32_t k) {
  const SvcWork& w = SVCWORK;
  if (k <= 3) return w.VGRP[k - 1];
  const int32_t next = k == 6 ? 4 : k + 1;
  return w.VGRP[next - 1] - w.VGRP[k - 1];
}

// Two stages of 100 uF conducting in every group of four, the delta at
// (3, -1, -2) kV, the star terminals at (1, 4, -2) kV, the group currents
// positive at both calls.
constexpr double CST = 100.0E-6, CMIN = 5.0E-6;
void TwoStages() {
  SvcWork& w = SVCWORK;
  w = SvcWork{};
  w.NCAPW = 4;
  const double v[6] = {3.0, -1.0, -2.0, 1.0, 4.0, -2.0};
  for (int32_t k = 0; k < 6; ++k) {
    w.VGRP[k] = v[k];
    w.NSTG[k] = 2;
    w.CGRP[k] = 2 * CST;
    w.ICNOW[k] = w.ICOLD[k] = 1.0;
  }
  for (int32_t k = 1; k <= 6; ++k) {
    w.VSTG[k - 1][0] = w.VSTG[k - 1][1] = Group(k);
    w.VSTG[k - 1][2] = Group(k) - 0.01;
    w.VSTG[k - 1][3] = 0.25;
  }
  w.WCAP[0] = v[0];
  w.WCAP[1] = v[1];
  w.WCAP[2] = Group(4);
  w.WCAP[3] = Group(5);
}

// After a switching the groups of each delta add up to zero and their
// charges moved by one loop charge from `q` (the charges the switching
// started from, the switched group's own change included).
void ExpectLoop(const double (&q)[6]) {
  const SvcWork& w = SVCWORK;
  for (int32_t s = 0; s < 2; ++s) {
    const int32_t a = 3 * s;
    const double sum = w.QNEW[a] / w.CGRP[a] + w.QNEW[a + 1] / w.CGRP[a + 1] +
                       w.QNEW[a + 2] / w.CGRP[a + 2];
    EXPECT_NEAR(sum, 0.0, 1e-12) << "set " << s + 1;
    const double loop = w.QNEW[a] - q[a];
    EXPECT_NEAR(w.QNEW[a + 1] - q[a + 1], loop, 1e-15) << "set " << s + 1;
    EXPECT_NEAR(w.QNEW[a + 2] - q[a + 2], loop, 1e-15) << "set " << s + 1;
  }
  EXPECT_EQ(w.WCAP[0], w.QNEW[0] / w.CGRP[0]);
  EXPECT_EQ(w.WCAP[1], w.QNEW[1] / w.CGRP[1]);
  EXPECT_EQ(w.WCAP[2], w.QNEW[3] / w.CGRP[3]);
  EXPECT_EQ(w.WCAP[3], w.QNEW[4] / w.CGRP[4]);
}

TEST_F(SvcBlocksTest, CapacitorStageSwitching) {
  struct Case {
    const char* what;
    int32_t k, target, direction;
    std::function<void(SvcWork&)> prepare;
    int32_t changed;
  };
  const Case cases[] = {
      {"no direction: the next stage's valve voltage recorded", 2, 2, 0, {}, 0},
      {"in, the valve voltage keeping its sign: waits", 1, 3, 1,
       [](SvcWork& w) { w.VVLV[0] = 1.0; }, 0},
      {"in at a zero of the valve voltage", 1, 3, 1, [](SvcWork& w) { w.VVLV[0] = -1.0; }, 1},
      {"in on the star side", 5, 3, 1, [](SvcWork& w) { w.VVLV[4] = -1.0; }, 1},
      {"in with every stage conducting: never", 3, 5, 1,
       [](SvcWork& w) {
         w.NSTG[2] = 4;
         w.VVLV[2] = -1.0;
       },
       0},
      {"out, the group current keeping its sign: waits", 2, 1, -1, {}, 0},
      {"out at a zero of the group current", 2, 1, -1, [](SvcWork& w) { w.ICNOW[1] = -1.0; }, 1},
      {"out on the star side", 6, 1, -1, [](SvcWork& w) { w.ICNOW[5] = 0.0; }, 1},
      {"already at the target", 4, 2, 1, [](SvcWork& w) { w.VVLV[3] = -1.0; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoStages();
    SvcWork& w = SVCWORK;
    if (c.prepare) c.prepare(w);
    const SvcWork before = w;
    const int32_t g = c.k - 1;
    const double u = Group(c.k);
    const int32_t n = before.NSTG[g];
    const double a = n < 4 ? u - before.VSTG[g][n] : 0.0;
    int32_t changed = -5;
    SVC_CAPSTAGE(c.k, c.target, CST, CMIN, c.direction, changed);
    EXPECT_EQ(changed, c.changed);
    if (c.changed == 0) {
      EXPECT_EQ(w.NSTG[g], n);
      EXPECT_EQ(w.CGRP[g], before.CGRP[g]);
      for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(w.WCAP[k], before.WCAP[k]);
      // Waiting to switch in, or with no direction, the valve voltage is
      // recorded for the next zero crossing.
      if ((c.direction > 0 && n < 4 && n != c.target) || c.direction == 0) {
        EXPECT_EQ(w.VVLV[g], a);
      }
      continue;
    }
    EXPECT_EQ(w.NSTG[g], n + c.direction);
    EXPECT_EQ(w.CGRP[g], (n + c.direction) * CST);
    double q[6];
    for (int32_t m = 0; m < 6; ++m) q[m] = before.CGRP[m] * Group(m + 1);
    if (c.direction > 0) {
      q[g] += CST * before.VSTG[g][n];
    } else {
      q[g] -= CST * u;
      // The stage that leaves keeps the group's voltage.
      EXPECT_EQ(w.VSTG[g][n - 1], u);
    }
    ExpectLoop(q);
    // The group's voltage does not step: the new stage came in at the
    // group's voltage less the small valve voltage, and a stage that left
    // took its own share of the charge.
    const double after = w.QNEW[g] / w.CGRP[g];
    EXPECT_NEAR(after, u, std::fabs(a) + 1e-12);
  }
}

// The only stage leaves: cmin remains, with the charge cmin u, and the
// voltages of the delta still add up to zero.
TEST_F(SvcBlocksTest, LastStageOutLeavesCmin) {
  TwoStages();
  SvcWork& w = SVCWORK;
  for (int32_t k = 0; k < 6; ++k) {
    w.NSTG[k] = 1;
    w.CGRP[k] = CST;
  }
  w.ICNOW[0] = -1.0;
  const double u = Group(1);
  int32_t changed = 0;
  SVC_CAPSTAGE(1, 0, CST, CMIN, -1, changed);
  ASSERT_EQ(changed, 1);
  EXPECT_EQ(w.NSTG[0], 0);
  EXPECT_EQ(w.CGRP[0], CMIN);
  EXPECT_NEAR(w.QCAP[0], CMIN * u, 1e-15);
  EXPECT_EQ(w.VSTG[0][0], u);
  EXPECT_NEAR(w.QNEW[0] / w.CGRP[0] + w.QNEW[1] / w.CGRP[1] + w.QNEW[2] / w.CGRP[2], 0.0, 1e-12);
  // Nothing further to take out of an empty group.
  w.ICNOW[0] = 1.0;
  w.ICOLD[0] = -1.0;
  SVC_CAPSTAGE(1, -1, CST, CMIN, -1, changed);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(w.NSTG[0], 0);
}

// Stages of less than a microfarad keep their capacitance in the group.
TEST_F(SvcBlocksTest, SmallStagesStayInTheGroup) {
  TwoStages();
  SvcWork& w = SVCWORK;
  for (int32_t k = 0; k < 6; ++k) w.CGRP[k] = 2 * 0.2E-6;
  w.ICNOW[0] = -1.0;
  int32_t changed = 0;
  SVC_CAPSTAGE(1, 1, 0.2E-6, 0.01E-6, -1, changed);
  ASSERT_EQ(changed, 1);
  EXPECT_EQ(w.CGRP[0], 0.2E-6);
}

// The loop's angle in STOR 29, its pulses in 1-6 and 31-36.
double Theta() { return STOR(29); }
double Pulse(int32_t k) { return k <= 6 ? STOR(k) : STOR(30 + k - 6); }
double Wrap(double p) {
  p = std::fmod(p, 2.0 * PI);
  return p < 0.0 ? p + 2.0 * PI : p;
}

// A balanced 60 Hz set: the loop locks to va = V sin(theta), and pulse k is
// 1 exactly while its phase, from the voltage's angle, lies in (alpha, pi):
// pulses 1-3 on phases a, b, c, 4-6 half a period later, 7-12 the same
// 150 degrees behind.
TEST_F(SvcBlocksTest, PllLocksAndFires) {
  const double alpha = 100.0 * PI / 180.0;
  const double V = 93.9, phi = 0.3;
  const double offset[6] = {0.0, -2.0 * PI / 3.0, 2.0 * PI / 3.0, -PI, -PI - 2.0 * PI / 3.0,
                            -PI + 2.0 * PI / 3.0};
  int32_t checked = 0, on = 0;
  for (int32_t n = 1; n <= 4000; ++n) {
    const double t = n * DELT;
    const double a = W60 * t + phi;
    NEXC = 0;
    SVC_PLL(alpha, 100.0, 5000.0, 1, V * std::sin(a), V * std::sin(a - 2.0 * PI / 3.0),
            V * std::sin(a + 2.0 * PI / 3.0));
    EXPECT_EQ(NEXC, 0);
    if (n < 3000) continue;
    // Locked: the loop's angle is that of the voltage one step on.
    EXPECT_NEAR(std::remainder(Theta() - (a + W60 * DELT), 2.0 * PI), 0.0, 1e-3) << n;
    for (int32_t k = 1; k <= 12; ++k) {
      const double p = Wrap(Theta() - (k > 6 ? 5.0 * PI / 6.0 : 0.0) + offset[(k - 1) % 6]);
      const bool expect = alpha < p && p < PI;
      EXPECT_EQ(Pulse(k), expect ? 1.0 : 0.0) << "pulse " << k << " at step " << n;
      // And against the voltage's own angle, away from the edges.
      const double pv =
          Wrap(a + W60 * DELT - (k > 6 ? 5.0 * PI / 6.0 : 0.0) + offset[(k - 1) % 6]);
      if (std::fabs(pv - alpha) > 2e-3 && std::fabs(pv - PI) > 2e-3) {
        EXPECT_EQ(Pulse(k), alpha < pv && pv < PI ? 1.0 : 0.0) << "pulse " << k << " at " << n;
        ++checked;
        on += Pulse(k) > 0.5;
      }
    }
  }
  EXPECT_GT(checked, 10000);
  EXPECT_NEAR(static_cast<double>(on) / checked, (PI - alpha) / (2.0 * PI), 0.01);
}

TEST_F(SvcBlocksTest, PllGivesNoPulses) {
  struct Case {
    const char* what;
    double alpha;
    int32_t enable;
  };
  const Case cases[] = {{"enable 0", 1.0, 0}, {"alpha at pi", PI, 1}, {"alpha beyond pi", 4.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t k = 1; k <= 40; ++k) STOR(k) = 0.0;
    double moved = 0.0;
    for (int32_t n = 1; n <= 400; ++n) {
      const double a = W60 * n * DELT;
      NEXC = 0;
      const double before = Theta();
      SVC_PLL(c.alpha, 100.0, 5000.0, c.enable, 90.0 * std::sin(a),
              90.0 * std::sin(a - 2.0 * PI / 3.0), 90.0 * std::sin(a + 2.0 * PI / 3.0));
      moved += std::remainder(Theta() - before, 2.0 * PI);
      for (int32_t k = 1; k <= 12; ++k) ASSERT_EQ(Pulse(k), 0.0) << k << " at " << n;
    }
    // The loop still tracks the angle.
    EXPECT_NEAR(moved, 400 * W60 * DELT, 0.05);
  }
}

// A constant phase error (the voltage held at a fixed angle ahead of, or
// behind, the loop's) drives the frequency to its limit and no further.
TEST_F(SvcBlocksTest, PllFrequencyLimits) {
  struct Case {
    const char* what;
    double lead;  // rad, of the voltage ahead of the loop
    double f0;    // 0: SVC_PLL (60 Hz); else SVC_PLLVAR at this centre
    double limit;
  };
  const Case cases[] = {{"SVC_PLL ahead", 0.5, 0.0, 1.2},
                        {"SVC_PLL behind", -0.5, 0.0, 0.8},
                        {"SVC_PLLVAR at 50 Hz ahead", 0.5, 50.0, 1.2},
                        {"SVC_PLLVAR at 50 Hz behind", -0.5, 50.0, 0.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t k = 1; k <= 40; ++k) STOR(k) = 0.0;
    const double w0 = 2.0 * PI * (c.f0 > 0.0 ? c.f0 : 60.0);
    double w = 0.0;
    for (int32_t n = 1; n <= 2000; ++n) {
      const double th = Theta(), a = th + c.lead;
      const double va = 50.0 * std::sin(a), vb = 50.0 * std::sin(a - 2.0 * PI / 3.0),
                   vc = 50.0 * std::sin(a + 2.0 * PI / 3.0);
      NEXC = 0;
      if (c.f0 > 0.0) {
        double s = 0.0, co = 0.0, theta = 0.0;
        SVC_PLLVAR(va, vb, vc, s, co, 10.0, 20000.0, 50.0, c.f0, theta);
        EXPECT_EQ(theta, Theta());
        EXPECT_EQ(s, std::sin(th));
        EXPECT_EQ(co, std::cos(th));
      } else {
        SVC_PLL(1.0, 10.0, 20000.0, 1, va, vb, vc);
      }
      EXPECT_EQ(NEXC, 0);
      w = std::remainder(Theta() - th, 2.0 * PI) / DELT;
      EXPECT_LE(w, 1.2 * w0 * (1.0 + 1e-12));
      EXPECT_GE(w, 0.8 * w0 * (1.0 - 1e-12));
    }
    EXPECT_NEAR(w, c.limit * w0, 1e-6 * w0);
  }
}

// The 50 Hz loop on a balanced 50 Hz set locks to va = V sin(theta).
TEST_F(SvcBlocksTest, PllVarLocksAt50Hz) {
  const double w50 = 2.0 * PI * 50.0;
  double theta = 0.0;
  for (int32_t n = 1; n <= 4000; ++n) {
    const double a = w50 * n * DELT - 0.7;
    double s = 0.0, c = 0.0;
    NEXC = 0;
    SVC_PLLVAR(30.0 * std::sin(a), 30.0 * std::sin(a - 2.0 * PI / 3.0),
               30.0 * std::sin(a + 2.0 * PI / 3.0), s, c, 200.0, 20000.0, 30.0, 50.0, theta);
    if (n > 3000) {
      EXPECT_NEAR(std::remainder(theta - (a + w50 * DELT), 2.0 * PI), 0.0, 1e-3) << n;
    }
  }
}

// The saturation current: 0 within the knee, on the slope 1/Xair - 1/1000
// beyond it (towards negative current for positive flux), times the scale;
// the flux the trapezoidal integral of the voltage in per unit.
TEST_F(SvcBlocksTest, SaturationCurrent) {
  struct Case {
    double flux;
    double current;
  };
  const double slope = 1.0 / 0.2 - 1.0 / 1000.0, scale = 3.0;
  const Case cases[] = {{0.0, 0.0},
                        {1.1, 0.0},
                        {1.2, 0.0},
                        {-1.2, 0.0},
                        {1.5, -0.3 * slope * scale},
                        {-1.7, 0.5 * slope * scale}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flux);
    STOR(1) = 0.0;
    STOR(2) = c.flux;
    NEXC = 0;
    double flux = 0.0;
    const double i = SVC_SATUR(0.0, 0.2, 1.2, 115.0, scale, 60.0, 1.0E30, flux);
    EXPECT_EQ(NEXC, 2);
    EXPECT_EQ(flux, c.flux);
    EXPECT_NEAR(i, c.current, 1e-12);
  }
  // A steady voltage of rated peak: the flux rises at w 1.225 v / V1 per
  // second, by the trapezoidal rule from the stored derivative.
  STOR(1) = 0.0;
  STOR(2) = 0.0;
  const double v = 115.0 * std::sqrt(2.0 / 3.0);
  double flux = 0.0;
  for (int32_t n = 1; n <= 10; ++n) {
    NEXC = 0;
    SVC_SATUR(v, 0.2, 1.2, 115.0, 1.0, 60.0, 1.0E30, flux);
  }
  EXPECT_NEAR(flux, (9.5 * DELT) * W60 * 1.225 * std::sqrt(2.0 / 3.0), 1e-12);
}

}  // namespace
}  // namespace kavro::test
