// The frequency and magnitude meter: a phase-continuous frequency step
// measured from interpolated crossings (split form) and at the step's time
// (all-in-one form), the 1 ms filters against their geometric sequences,
// the magnitude, the collapse rule and the messages.
#include <cmath>
#include <string>

#include "control_test.h"

namespace kavro::test {
namespace {

class Fwav22Test : public ControlTest {
 protected:
  // A balanced set of peak V whose frequency steps from f0 to f1 at t1
  // with its phase continuous.
  double V = 10.0, f0 = 60.0, f1 = 61.0, t1 = 0.15;
  std::array<double, 3> Set(double t) const {
    const double phase =
        t < t1 ? 2.0 * PI * f0 * t : 2.0 * PI * f0 * t1 + 2.0 * PI * f1 * (t - t1);
    return {V * std::sin(phase), V * std::sin(phase - 2.0 * PI / 3.0),
            V * std::sin(phase + 2.0 * PI / 3.0)};
  }
};

TEST_F(Fwav22Test, SplitFormFollowsAFrequencyStep) {
  Bench();
  const double VR = std::sqrt(1.5) * V, TS = 0.02, WO = 2.0 * PI * f0, m = 0.001;
  BENCH_INIT([&] { FWAV22_INIT(VR, f0, TS); });
  const double we1 = 2.0 * PI * f1;
  const double settled = t1 + 1.2 / f1;  // a period and a bit after the step
  const double t2 = t1 + 2.0 / f1;
  std::vector<double> wf, dout, mags;
  double last_w = -1.0;
  double w = 0.0, d = 0.0, mag = 0.0;
  for (int32_t n = 0; TIME < 0.5; ++n)
    BENCH_STEP([&] {
      const std::array<double, 3> v = Set(TIME);
      FWAV22_RUN(v, w, d, mag);
      const double we = STORF(3);
      if (TIME >= settled) {
        ASSERT_NEAR(we / (2.0 * PI), f1, 1.0e-5) << TIME;
      }
      if (TIME >= t2 && w != last_w) {  // a 1 ms update
        wf.push_back(w);
        dout.push_back(d);
        mags.push_back(mag);
      }
      last_w = w;
    });
  ASSERT_GT(wf.size(), 300u);
  const double qf = 1.0 - WO * m * 0.333333333333333, qt = 1.0 - m / TS;
  for (std::size_t k = 0; k < wf.size(); ++k) {
    ASSERT_NEAR(wf[k] - we1, (wf[0] - we1) * std::pow(qf, k), 1.0e-5) << k;
    ASSERT_NEAR(dout[k] - TS * (we1 - WO), (dout[0] - TS * (we1 - WO)) * std::pow(qt, k), 1.0e-6)
        << k;
  }
  EXPECT_NEAR(dout.back(), 2.0 * PI * TS, 1.0e-5);
  double sum = 0.0;
  for (std::size_t k = 50; k < mags.size(); ++k) sum += mags[k];
  EXPECT_NEAR(sum / (mags.size() - 50), std::sqrt(1.5) * V / VR, 5.0e-4);
}

// The all-in-one form takes each crossing at the step's TIME, so its
// estimate is off by the quantisation of a period to whole steps.
TEST_F(Fwav22Test, AllInOneFormWithinTheStepQuantisation) {
  Bench();
  const double VR = std::sqrt(1.5) * V, TS = 0.02, WO = 2.0 * PI * f0;
  const double band = f1 * f1 * DELT * 1.05;  // Hz: one step in a period
  double F = 0.0, w = 0.0, d = 0.0, mag = 0.0;
  double sum = 0.0;
  int32_t count = 0;
  for (int32_t n = 0; TIME < 0.5; ++n)
    BENCH_STEP([&] {
      const std::array<double, 3> v = Set(TIME);
      FWAV22(v[0], v[1], v[2], VR, WO, TS, F, w, d, mag);
      if (TIME >= t1 + 1.2 / f1) {
        ASSERT_NEAR(STOR(10) / (2.0 * PI), f1, band) << TIME;
      }
      if (TIME >= 0.45) {
        EXPECT_NEAR(F, f1, band);
        EXPECT_NEAR(w, 2.0 * PI * F, 1.0e-9);
        EXPECT_NEAR(d, 2.0 * PI * TS, 2.0 * PI * band * TS);
      }
      if (TIME >= 0.2) {
        sum += mag;
        ++count;
      }
    });
  EXPECT_NEAR(sum / count, std::sqrt(1.5) * V, 1.0e-3 * V);
}

// Below 1 % of VR the split form holds its frequency outputs and sets the
// intervals to a sixth of the filtered period.
TEST_F(Fwav22Test, CollapsedVoltageHoldsTheFrequency) {
  Bench();
  const double VR = std::sqrt(1.5) * V;
  BENCH_INIT([&] { FWAV22_INIT(VR, f0, 0.02); });
  double w = 0.0, d = 0.0, mag = 0.0, held = 0.0;
  for (int32_t n = 0; TIME < 0.6; ++n)
    BENCH_STEP([&] {
      std::array<double, 3> v = Set(TIME);
      if (TIME >= 0.3)
        for (double& x : v) x *= 1.0e-4;
      FWAV22_RUN(v, w, d, mag);
      if (TIME >= 0.3 && TIME < 0.3 + DELT / 2) held = w;
    });
  EXPECT_EQ(w, held);
  for (int32_t k = 6; k <= 11; ++k) EXPECT_DOUBLE_EQ(STORF(k), 1.047197551196598 / w);
  EXPECT_LT(mag, 0.01);
}

TEST_F(Fwav22Test, UnbalanceNoticeAndSmallArguments) {
  Bench();
  double F, w, d, mag;
  for (int32_t n = 0; TIME < 0.1025; ++n)
    BENCH_STEP([&] {
      std::array<double, 3> v = Set(TIME);
      for (double& x : v) x += 0.04 * std::sqrt(1.5) * V;  // 3 x 0.04 of VR
      FWAV22(v[0], v[1], v[2], std::sqrt(1.5) * V, 2.0 * PI * f0, 0.02, F, w, d, mag);
    });
  // Updates at 0.1 s, then every 1 ms: three notices so far.
  EXPECT_EQ(Count(Console(), " FWAV22 MEASURING  12.25KV BUS DETECTS0.120 PU UNBALANCE\n"), 3)
      << Console();
  Bench();
  ExpectEnd(
      [&] {
        BENCH_STEP([&] { FWAV22(1.0, 1.0, 1.0, 13.8, 2.0 * PI * 60.0, 0.0, F, w, d, mag); });
      },
      "OUTMSG",
      "\n **** YOU HAVE EITHER TS, WO OR VR EQUAL ZERO ****\n      IN ARGUMENT OF FWAV22 "
      "SUBROUTINE\n");
  Bench();
  ExpectEnd([] { BENCH_INIT([] { FWAV22_INIT(13.8, 60.0, 1.0e-7); }); }, "FWAV22",
            "Exteremely small values in Time constant, voltage or Frequency[");
}

}  // namespace
}  // namespace kavro::test
