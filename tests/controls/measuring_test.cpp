// Measuring functions against what they measure: RMS values, crests,
// phase angles and per-unit magnitudes of known signals and of a solved
// three-phase bus.
#include <cmath>

#include "control_test.h"

namespace kavro::test {
namespace {

using MeterTest = ControlTest;

// The RMS filter settles at a constant input and, with a time constant of
// several cycles, reads a sine's RMS value on average.
TEST_F(MeterTest, RmsFilter) {
  Bench();
  EXPECT_NEAR(Run(20000, [] { return RMS_FILTER(-2.5, 0.01); }).back(), 2.5, 1.0e-9);
  Bench();
  const std::vector<double> y = Run(16000, [] { return RMS_FILTER(3.0 * std::sin(2.0 * PI * 50.0 * TIME), 0.1); });
  double mean = 0.0;
  for (int32_t n = 12000; n < 16000; ++n) mean += y[n] / 4000.0;
  EXPECT_NEAR(mean, 3.0 / std::sqrt(2.0), 0.01 * 3.0 / std::sqrt(2.0));
  // T below the step: a = 1; from 0 the first value is |x|/sqrt(2).
  Bench();
  EXPECT_NEAR(Run(1, [] { return RMS_FILTER(4.0, 0.0); })[0], 4.0 / std::sqrt(2.0), 1.0e-15);
}

// The crest follower takes each crest of |x| after a rise: from y0 = 0 the
// first crest becomes the output, and a smaller sine is followed at its
// first crest.
TEST_F(MeterTest, PeakHoldFollowsTheCrests) {
  Bench();
  const double w = 2.0 * PI * 50.0;
  const std::vector<double> y = Run(2400, [&] {
    const double A = TIME < 0.03 ? 2.0 : 1.2;
    return PEAK_HOLD(A * std::sin(w * TIME), 0.0);
  });
  EXPECT_EQ(y[50], 0.0);  // before the first crest at 5 ms
  EXPECT_NEAR(y[120], 2.0, 2.0 * 1.0e-3);
  EXPECT_NEAR(y[650], 2.0, 2.0 * 1.0e-3);   // before the smaller sine's first crest
  EXPECT_NEAR(y[720], 1.2, 1.2 * 1.0e-3);   // after it (at 35 ms)
  EXPECT_NEAR(y.back(), 1.2, 1.2 * 1.0e-3);
}

// The phase of x against the reference from the instants both left zero,
// positive when x leads, within one step's angle; as the instants are those
// of |x| and of the reference's magnitude, the pair it starts from may
// leave the reading a half period off.
TEST_F(MeterTest, PhaseCrossMeasuresTheLead) {
  const double w = 2.0 * PI * 50.0;
  for (double lead : {0.5, -0.3, 0.0}) {
    Bench();
    const std::vector<double> y =
        Run(1600, [&] { return PHASE_CROSS(2.0 * std::sin(w * TIME + 0.2 + lead), 0.2 * 180.0 / PI, w, 1.0); });
    EXPECT_NEAR(std::remainder(y.back() - lead, PI), 0.0, 1.01 * w * DELT) << lead;
    EXPECT_NEAR(y.back(), y[1200], 1.0e-12) << "steady";
  }
}

// The angle between two balanced sets is their phase difference, to
// round-off, and their RMS values come out too; a set below 1e-4 RMS gives 0.
TEST_F(MeterTest, AngleBetweenTwoSets) {
  for (double p : {0.0, 1.0, 2.5, -2.0}) {
    for (double d : {0.3, -1.2, 3.0}) {
      const std::array<double, 3> a = Balanced(2.0, p), b = Balanced(5.0, p - d);
      double r1 = 0.0, r2 = 0.0;
      const double angle = ANGLE_3PH(a[0], a[1], a[2], b[0], b[1], b[2], r1, r2);
      EXPECT_NEAR(std::remainder(angle - d, 2.0 * PI), 0.0, 1.0e-12) << p << " " << d;
      EXPECT_NEAR(r1, 2.0 / std::sqrt(2.0), 1.0e-12);
      EXPECT_NEAR(r2, 5.0 / std::sqrt(2.0), 1.0e-12);
    }
  }
  double r1 = 0.0, r2 = 0.0;
  EXPECT_EQ(ANGLE_3PH(1.0, -0.5, -0.5, 1.0e-5, 0.0, -1.0e-5, r1, r2), 0.0);
  EXPECT_NEAR(RMS_3PH(1.0, 2.0, 2.0), std::sqrt(3.0), 1.0e-15);
}

// A balanced bus at its base voltage reads 1 per unit: the crest of the six
// line and phase waveforms, per unit of the base, averages 1.398, and the
// low-pass gain 0.7153 brings it to 1; the phase notches at 628.318 rad/s
// take 0.9 % off a 50 Hz set.
TEST_F(MeterTest, PerUnitMagnitudeOfABalancedBus) {
  const double f = 50.0, w0 = 2.0 * PI * f, Vb = 11.0, V = Vb * std::sqrt(2.0 / 3.0);
  for (double sel : {2.0, 1.0}) {
    ThreePhaseBus();
    double out = 0.0;
    for (int32_t n = 0; n < 8000; ++n)
      BENCH_STEP(
          [&] {
            const std::array<double, 3> v = Balanced(V, w0 * TIME);
            Bus3(v[0], v[1], v[2]);
          },
          [&] { VMAG_PU3PH(1, 1, 2, 3, sel, Vb, w0, out); });
    const double notch = sel < 1.75 ? 0.75 / std::sqrt(0.75 * 0.75 + 0.1 * 0.1) : 1.0;
    EXPECT_NEAR(out, notch, 0.005) << sel;
  }
}

// The rectified voltage of a balanced set of peak 1: 0.7407 times the mean
// spread 3 sqrt(3)/pi, about the line-to-line RMS value 1.2247.
TEST_F(MeterTest, RectifiedThreePhaseVoltage) {
  ThreePhaseBus();
  const double w = 2.0 * PI * 50.0;
  std::vector<double> y;
  for (int32_t n = 0; n < 20000; ++n)
    BENCH_STEP(
        [&] {
          const std::array<double, 3> v = Balanced(1.0, w * TIME);
          Bus3(v[0], v[1], v[2]);
        },
        [&] { y.push_back(VRECT3PH(1, 1, 2, 3, 0.1)); });
  double mean = 0.0;
  for (std::size_t n = y.size() - 400; n < y.size(); ++n) mean += y[n] / 400.0;
  EXPECT_NEAR(mean, 0.7407 * 3.0 * std::sqrt(3.0) / PI, 2.0e-5);
  EXPECT_NEAR(mean, 1.2251, 5.0e-5);
}

// Three-phase power between node pairs equals the power meter on the
// branches that join them (the reactive power within the two forms of
// 1/sqrt(3)); with a pair's second node 0 the currents are those into
// ground.
TEST_F(MeterTest, PowerBetweenNodePairsEqualsThePowerMeter) {
  Bench(50.0E-6, 6);
  std::array<int32_t, 3> src{}, line{}, load{};
  const double R = 12.0, L = 0.02;
  for (int32_t k = 0; k < 3; ++k) {
    src[k] = NET_BRANCH(1, {.from = 0, .to = 1 + k, .R = 1.0e-3, .source = true});
    line[k] = NET_BRANCH(1, {.from = 1 + k, .to = 4 + k, .R = 2.0});
    load[k] = NET_BRANCH(1, {.from = 4 + k, .to = 0, .R = R + k, .L = L});
  }
  const double w = 2.0 * PI * 60.0;
  int32_t steps = 0;
  for (int32_t n = 0; n < 2000; ++n)
    BENCH_STEP(
        [&] {
          const std::array<double, 3> v = Balanced(10.0, w * TIME);
          for (int32_t k = 0; k < 3; ++k) EBR(src[k], 1) = v[k];
        },
        [&] {
          double p_line, q_line, p_load, q_load;
          int32_t done = 0;
          PQ_METER(1, line[0], line[1], line[2], 0, 0, 0, done, 0.02, p_line, q_line);
          PQ_METER(1, load[0], load[1], load[2], 0, 0, 0, done, 0.02, p_load, q_load);
          const double p2 = P3PH2(1, 1, 2, 3, 4, 5, 6, 0.02);
          const double q2 = Q3PH2(1, 1, 2, 3, 4, 5, 6, 0.02);
          const double p0 = P3PH2(1, 4, 5, 6, 0, 6, 6, 0.02);
          const double q0 = Q3PH2(1, 4, 5, 6, 6, 0, 6, 0.02);
          EXPECT_NEAR(p2, p_line, 1.0e-12 * std::fabs(p_line) + 1.0e-12);
          EXPECT_NEAR(q2, q_line, 1.0e-6 * std::fabs(q_line) + 1.0e-12);
          EXPECT_NEAR(p0, p_load, 1.0e-12 * std::fabs(p_load) + 1.0e-12);
          EXPECT_NEAR(q0, q_load, 1.0e-6 * std::fabs(q_load) + 1.0e-12);
          ++steps;
        });
  EXPECT_EQ(steps, 2000);
}

TEST_F(MeterTest, PowerAtGroundEndsTheRun) {
  const std::string box = " " + std::string(49, '*');
  for (bool reactive : {true, false}) {
    ThreePhaseBus();
    ClearConsole();
    ExpectEnd(
        [&] {
          BENCH_STEP({}, [&] {
            if (reactive)
              Q3PH2(1, 1, 0, 3, 0, 0, 0, 0.02);
            else
              P3PH2(1, 1, 2, 0, 0, 0, 0, 0.02);
          });
        },
        "OUTMSG",
        "\n" + box + "\n ************ ERROR IN FUNCTION " + (reactive ? "Q3PH2" : "P3PH2") +
            "! ***********\n   YOU CANNOT MONITOR THE " + (reactive ? "REACTIVE" : "REAL") +
            " POWER AT GROUND\n BECAUSE THE VOLTAGE IS 0.0!\n PLEASE CORRECT DATA AND DSDYN "
            "FILES.\n" + box + "\n");
  }
}

// A branch whose current lags the voltage by 30 degrees: P = Vrms Irms
// cos 30 and Q = Vrms Irms sin 30, the angle from the time the two have
// opposite signs. (A step that does not divide the period lets the
// crossings fall anywhere in the step, so the count of steps averages out.)
TEST_F(MeterTest, SinglePhasePowerOfALaggingBranch) {
  Bench(47.0E-6, 1);
  const double f = 50.0, w = 2.0 * PI * f, R = 10.0, X = R * std::tan(PI / 6.0), E = 8.0;
  const int32_t src = NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0e-6, .source = true});
  const int32_t br = NET_BRANCH(1, {.from = 1, .to = 0, .R = R, .L = X / w});
  std::vector<double> ps, qs;
  for (int32_t n = 0; TIME < 2.5; ++n)
    BENCH_STEP([&] { EBR(src, 1) = E * std::sin(w * TIME); },
               [&] {
                 PQVI1PH(1, 1, br, 0.2);
                 ps.push_back(STORF(1));
                 qs.push_back(STORF(2));
               });
  const double vi = (E / std::sqrt(2.0)) * (E / std::sqrt(R * R + X * X) / std::sqrt(2.0));
  const std::size_t cycle = static_cast<std::size_t>(1.0 / f / DELT);
  double p = 0.0, q = 0.0;
  for (std::size_t k = ps.size() - 10 * cycle; k < ps.size(); ++k) {
    p += ps[k];
    q += qs[k];
  }
  p /= 10 * cycle;
  q /= 10 * cycle;
  EXPECT_NEAR(p, vi * std::cos(PI / 6.0), 2.0e-3 * vi);
  EXPECT_NEAR(q, vi * std::sin(PI / 6.0), 5.0e-3 * vi);
  // A negative branch number reverses the current.
  Bench(47.0E-6, 1);
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .E = 3.0, .source = true});
  NET_BRANCH(1, {.from = 1, .to = 0, .R = 2.0});
  BENCH_STEP({}, [] { PQVI1PH(1, 1, -2, 0.0); });
  EXPECT_DOUBLE_EQ(STORF(1), -2.0 * 1.0);
}

TEST_F(MeterTest, SinglePhasePowerChecksItsBranch) {
  Bench(50.0E-6, 1);
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .source = true});
  ExpectEnd([] { BENCH_STEP({}, [] { PQVI1PH(1, 1, 5, 0.0); }); }, "PQVI1PH",
            "Current Branch# (    5 ) > max Br#    1 in SS  1");
}

// The angle of a balanced set against the reference turning at f: for
// a = X cos(w t + phi) the components are constant, so the lagged angle is
// phi to round-off; mode 1 measures a sine set the same way; sel 1 in
// degrees.
TEST_F(MeterTest, AngleOfASetAgainstTheTurningReference) {
  const double f = 50.0, w = 2.0 * PI * f;
  for (double phi : {0.0, 0.7, -2.1}) {
    Bench();
    double rad = 0.0, deg = 0.0, sine = 0.0;
    for (int32_t n = 0; n < 4000; ++n)
      BENCH_STEP([&] {
        const double p = w * TIME + phi;
        ANGLE_DQ3PH(0, 0, std::cos(p), std::cos(p - 2.0 * PI / 3.0), std::cos(p + 2.0 * PI / 3.0),
                    0.005, f, rad);
        ANGLE_DQ3PH(1, 0, std::cos(p), std::cos(p - 2.0 * PI / 3.0), std::cos(p + 2.0 * PI / 3.0),
                    0.005, f, deg);
        const std::array<double, 3> v = Balanced(3.0, p);
        ANGLE_DQ3PH(0, 1, v[0], v[1], v[2], 0.005, f, sine);
      });
    EXPECT_NEAR(rad, phi, 1.0e-9) << phi;
    EXPECT_NEAR(deg, phi * 180.0 / PI, 1.0e-7) << phi;
    EXPECT_NEAR(std::remainder(sine - phi, 2.0 * PI), 0.0, 1.0e-9) << phi;
  }
}

// The angle of one signal from its mean and its slope over the step:
// cos(2 pi f t + 30 degrees) settles at 30 (degrees), a sine in mode 1 too.
TEST_F(MeterTest, AngleOfOneSignal) {
  const double f = 50.0, w = 2.0 * PI * f;
  Bench();
  double cosine = 0.0, sine = 0.0;
  for (int32_t n = 0; n < 8000; ++n)
    BENCH_STEP([&] {
      ANGLE_1PH(1, 0, std::cos(w * TIME + PI / 6.0), 0.02, f, cosine);
      ANGLE_1PH(1, 1, 2.0 * std::sin(w * TIME + PI / 6.0), 0.02, f, sine);
    });
  EXPECT_NEAR(cosine, 30.0, 0.01);
  EXPECT_NEAR(sine, 30.0, 0.01);
}

}  // namespace
}  // namespace kavro::test
