// The compensator under a voltage regulator with a slope, behind a system
// reactance: the susceptance order split by the allocation, the reactor's
// share turned into a firing angle, the stages fixed. In the steady state
// the terminal voltage lies on the slope line V = Vref + Xs I (inductive
// current positive), and so at Vref + Xs (E - Vref)/(Xs + Xsys) for a
// source EMF E. Also: the allocation's stage and reactor susceptances are
// those of the compensator set up from the same ratings.
#include <algorithm>

#include "svc_support.h"

namespace kavro::test {
namespace {

class SvcSlopeTest : public SvcTest {
 protected:
  // A source of EMF e (per unit) behind the system reactance xsys (per
  // unit on the compensator's rating), the compensator at nodes 1 to 3.
  std::array<int32_t, 3> feed{};
  double e_pu = 1.0, peak = 0.0;
  int32_t alloc = 0;  // the allocation's first RTCF slot
  void BuildBehind(const SvcData& data, double xsys) {
    NET_SETUP({.nodes = 6, .branches = 16, .storage = 1200});
    const double zb = data.V1 * data.V1 / data.S;
    for (int32_t k = 0; k < 3; ++k)
      feed[static_cast<std::size_t>(k)] = NET_BRANCH(
          1, {.from = 0, .to = k + 1, .R = 0.001 * zb, .L = xsys * zb / SVC_W, .source = true});
    d = SVC_BRANCHES(data, 1);
    MODEL_INIT([&] {
      alloc = NRTCF;
      SVCALLOC(d.NCAP, d.x12, d.S, d.QL, d.QC);
      rtc0 = NRTCF;
      SVC_SETUP(d);
    });
    peak = data.V1 * std::sqrt(2.0 / 3.0);
  }
};

// B(alpha)/BLmax of a reactor fired at alpha, inverted on (pi/2, pi).
double FiringFor(double ratio) {
  ratio = std::clamp(ratio, 0.0, 1.0);
  double lo = PI / 2.0, hi = PI;
  for (int k = 0; k < 50; ++k) {
    const double a = 0.5 * (lo + hi);
    ((2.0 * PI - 2.0 * a + std::sin(2.0 * a)) / PI > ratio ? lo : hi) = a;
  }
  return 0.5 * (lo + hi);
}

TEST_F(SvcSlopeTest, SteadyStateOnTheSlope) {
  const double vref = 1.0, xs = 0.05, xsys = 0.1, ki = 150.0, nin = 2.0;
  SvcData data;
  data.NC0 = 2;
  data.NSUB = 10;
  for (const double e : {0.96, 1.0, 1.04}) {
    SCOPED_TRACE(e);
    ENGINE_RESET();
    BuildBehind(data, xsys);
    SvcControls ctl;
    double bref = 0.0, v_pu = 1.0, i_pu = 0.0;
    double vsum = 0.0, isum = 0.0;
    int32_t counted = 0;
    const int32_t steps = 9000, measure = 1000;
    for (int32_t n = 0; n < steps; ++n) {
      MODEL_STEP([&] {
        const double rise = std::min(1.0, TIME / 0.05);
        for (int32_t k = 0; k < 3; ++k)
          EBR(feed[static_cast<std::size_t>(k)], 1) =
              e * rise * peak * std::sin(SVC_W * TIME - k * 2.0 * PI / 3.0);
        // The regulator on the last solution, then the allocation and the
        // firing angle of the reactor's share.
        // (held while the source rises, and within the compensator's range).
        if (TIME > 0.06) bref = std::clamp(bref + DELT * ki * (vref - v_pu + xs * i_pu), -1.5, 1.0);
        double btcr = 0.0, bl = 0.0;
        SVCALLOC_RUN(bref, nin, btcr, bl);
        ctl.alpha = FiringFor(btcr / bl);
        SVC_STEP(d, ctl);
      });
      // Terminal voltage and reactive current (per unit, inductive
      // positive) of this solution.
      double v[3], i[3], v2 = 0.0;
      for (int32_t k = 0; k < 3; ++k) {
        v[k] = VNODE(k + 1, 1);
        i[k] = Drawn(k);
        v2 += v[k] * v[k];
      }
      const double q = ((v[1] - v[2]) * i[0] + (v[2] - v[0]) * i[1] + (v[0] - v[1]) * i[2]) /
                       std::sqrt(3.0);
      v_pu = std::sqrt(v2 * 2.0 / 3.0) / peak;
      i_pu = q / d.S / v_pu;
      if (n >= steps - measure) {
        vsum += v_pu;
        isum += i_pu;
        ++counted;
      }
    }
    const double V = vsum / counted, I = isum / counted;
    EXPECT_NEAR(V, vref + xs * (e - vref) / (xs + xsys), 0.002 * V) << "I " << I;
    EXPECT_NEAR(V, vref + xs * I, 0.002 * V);
  }
}

TEST_F(SvcSlopeTest, AllocationMatchesTheRatings) {
  SvcData data;
  data.QC = 80.0;
  data.QL = 120.0;
  data.NCAP = 3;
  BuildBehind(data, 0.1);
  const double bs = RTCF(alloc + 2), blmax = RTCF(alloc + 1);
  // One stage in each of the six groups, and all reactors, per unit.
  EXPECT_NEAR(6.0 * d.V2 * d.V2 * SVC_W * Rtc(5) / d.S, bs, 1e-12);
  EXPECT_NEAR(-6.0 * d.V2 * d.V2 / (SVC_W * Rtc(0)) / d.S, blmax, 1e-12);
  EXPECT_DOUBLE_EQ(RTCF(alloc), -1.0 / d.x12);
}

}  // namespace
}  // namespace kavro::test
