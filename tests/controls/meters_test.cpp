// The first-order lag REAL_POLE against the exact responses of a lag, and
// the three-phase P and Q meters on R-L loads of a stiff source against the
// phasor powers.
#include <complex>
#include <functional>
#include <numeric>

#include "casefiles/casefiles.h"
#include "controls/controls.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/model_bench.h"
#include "support/network_fixture.h"

namespace kavro::test {
namespace {

using Cplx = std::complex<double>;
constexpr double PI = 3.14159265358979323846;
constexpr double W60 = 2.0 * PI * 60.0;

class MetersTest : public EngineTest {};

// n calls of the lag on the input x(t) at t = k DELT, as the steps of a run
// make them (STOR from slot 1, the first step of a run from the case files
// first).
std::vector<double> Lag(double g, double t, const std::function<double(double)>& x, int n) {
  std::vector<double> y;
  for (int k = 0; k < n; ++k) {
    FIRSTSTEP = LVAL(k == 0);
    NEXC = 0;
    TIME = k * DELT;
    y.push_back(REAL_POLE(g, t, x(TIME)));
    EXPECT_EQ(NEXC, 2);
  }
  return y;
}

TEST_F(MetersTest, RealPoleFollowsTheExactLag) {
  NET_SETUP({.nodes = 1, .branches = 1, .delt = 50.0E-6});
  // A time constant within 5 DELT: the exact step of an input held over the
  // step, a unit step from the second sample: 1 - exp(-n DELT / T).
  for (double t : {2.0 * DELT, 5.0 * DELT}) {
    const std::vector<double> y = Lag(2.0, t, [](double x) { return x > 0.0 ? 1.0 : 0.0; }, 200);
    for (std::size_t n = 0; n < y.size(); ++n)
      EXPECT_NEAR(y[n], 2.0 * (1.0 - std::exp(-static_cast<double>(n) * DELT / t)), 1e-12) << n;
  }
  // A longer one, by the trapezoidal rule: within 1e-6 of the exact lag of
  // the input joined linearly between its samples (starting at rest at the
  // first sample), here an offset 50 Hz wave.
  const double t = 0.02;
  auto x = [](double s) { return 0.5 + std::sin(2.0 * PI * 50.0 * s); };
  const int n = 4000;
  const std::vector<double> y = Lag(1.0, t, x, n);
  double exact = x(0.0), worst = 0.0;
  for (int k = 1; k < n; ++k) {
    // The exact response over a ramp from u0 to u1: the ramp less its slope
    // times T, plus the decaying difference.
    const double u0 = x((k - 1) * DELT), u1 = x(k * DELT), slope = (u1 - u0) / DELT;
    exact = u1 - slope * t + (exact - u0 + slope * t) * std::exp(-DELT / t);
    worst = std::max(worst, std::fabs(y[static_cast<std::size_t>(k)] - exact));
  }
  EXPECT_LT(worst, 1.0E-6);
  EXPECT_GT(worst, 1.0E-9);  // a real difference of the two rules
  // The first output is G x on both paths; a zero time constant passes G x.
  for (double tc : {0.0, 1.0E-21, 2.0 * DELT, 0.02}) {
    const std::vector<double> z = Lag(3.0, tc, x, 50);
    EXPECT_EQ(z[0], 3.0 * x(0.0)) << tc;
    if (std::fabs(tc) < 1.0E-20) {
      for (int k = 0; k < 50; ++k) EXPECT_EQ(z[static_cast<std::size_t>(k)], 3.0 * x(k * DELT));
    }
  }
}

// ---- the power meters ----

// A stiff 13.8 kV source at nodes 1 to 3, lines of 5 ohm to nodes 4 to 6,
// and loads from there to ground of the given impedances at 60 Hz.
struct MeterBench {
  Source3 src;
  std::array<int32_t, 3> line{}, load{};
  std::array<Cplx, 3> zload{};
  static constexpr double RLINE = 5.0;
};

MeterBench MakeBench(const std::array<Cplx, 3>& z) {
  MeterBench m;
  m.zload = z;
  NET_SETUP({.nodes = 6, .branches = 12, .storage = 60});
  m.src = SOURCE3(1, 1, 13.8, 60.0, 1.0E-6);
  for (int32_t k = 0; k < 3; ++k) {
    const std::size_t i = static_cast<std::size_t>(k);
    m.line[i] = NET_BRANCH(1, {.from = 1 + k, .to = 4 + k, .R = MeterBench::RLINE});
    m.load[i] = NET_BRANCH(1, {.from = 4 + k, .to = 0, .R = z[i].real(), .L = z[i].imag() / W60});
  }
  return m;
}

// The phasor powers (MW, MVAr) into the lines at the source, and into the
// loads.
struct Powers {
  Cplx at_source, at_load;
};
Powers Phasors(const MeterBench& m) {
  Powers p{};
  const Cplx a = std::polar(1.0, -2.0 * PI / 3.0);
  for (std::size_t k = 0; k < 3; ++k) {
    const Cplx e = std::pow(a, static_cast<double>(k)) * m.src.peak / std::sqrt(2.0);
    const Cplx i = e / (m.zload[k] + MeterBench::RLINE + 1.0E-6);
    const Cplx v = e - (MeterBench::RLINE + 1.0E-6) * i;
    p.at_source += e * std::conj(i);
    p.at_load += v * std::conj(i);
  }
  return p;
}

// Runs the bench; `meter` is the output part. Returns the means of P and Q
// over the last cycle.
std::pair<double, double> RunMeter(const MeterBench& m, double seconds,
                              const std::function<void(double&, double&)>& meter) {
  MODEL_INIT({});
  double p = 0.0, q = 0.0;
  std::vector<double> ps, qs;
  while (TIME < seconds) {
    MODEL_STEP([&] { SOURCE3_STEP(m.src); }, [&] { meter(p, q); });
    ps.push_back(p);
    qs.push_back(q);
  }
  const std::size_t cycle = static_cast<std::size_t>(std::lround(1.0 / 60.0 / DELT));
  return {std::accumulate(ps.end() - static_cast<long>(cycle), ps.end(), 0.0) / cycle,
          std::accumulate(qs.end() - static_cast<long>(cycle), qs.end(), 0.0) / cycle};
}

// Balanced R-L loads at 30 degrees: P = 3 V I cos(phi) and Q = 3 V I
// sin(phi) at the source bus, inductive Q positive; a negative first
// branch number meters at the other ends (the loads) in the other
// direction.
TEST_F(MetersTest, BalancedLoads) {
  const Cplx z = std::polar(20.0, 30.0 * PI / 180.0);
  for (int32_t sign : {1, -1}) {
    SCOPED_TRACE(sign);
    ENGINE_RESET();
    const MeterBench m = MakeBench({z, z, z});
    const auto [p, q] = RunMeter(m, 0.2, [&](double& p, double& q) {
      int32_t done = 0;
      PQ_METER(1, sign * m.line[0], m.line[1], m.line[2], 0, 0, 0, done, 0.02, p, q);
    });
    const Powers ph = Phasors(m);
    const Cplx want = sign > 0 ? ph.at_source : -ph.at_load;
    EXPECT_NEAR(p, want.real(), 1e-3 * std::abs(want));
    EXPECT_NEAR(q, want.imag(), 1e-3 * std::abs(want));
    // The two ends differ by the lines' losses, 3 I^2 R.
    EXPECT_GT(std::fabs(ph.at_source.real() - ph.at_load.real()), 0.1 * ph.at_load.real());
    // 3 V I cos(phi) at the loads.
    const double v = 13.8 / std::sqrt(3.0) * std::abs(z) / std::abs(z + MeterBench::RLINE + 1.0E-6);
    EXPECT_NEAR(ph.at_load.real(), 3.0 * v * v / std::abs(z) * std::cos(std::arg(z)), 1e-9);
  }
}

// Unbalanced loads on the balanced source, unsmoothed: the means over a
// cycle are the sums of the phases' powers. The loads metered from their
// own from-ends (the bus) and, turned round, from ground to the bus (the
// meter then reads the bus side and the power flowing out of the branches).
TEST_F(MetersTest, UnbalancedLoads) {
  const std::array<Cplx, 3> z{Cplx(10.0, 5.0), Cplx(30.0, 2.0), Cplx(15.0, 20.0)};
  ENGINE_RESET();
  MeterBench m = MakeBench(z);
  const auto [p, q] = RunMeter(m, 0.2, [&](double& p, double& q) {
    int32_t done = 0;
    PQ_METER(1, m.load[0], m.load[1], m.load[2], 0, 0, 0, done, 0.0, p, q);
  });
  const Cplx want = Phasors(m).at_load;
  EXPECT_NEAR(p, want.real(), 1e-3 * std::abs(want));
  EXPECT_NEAR(q, want.imag(), 1e-3 * std::abs(want));

  ENGINE_RESET();
  m = MakeBench(z);
  for (int32_t b : m.load) std::swap(IEF(b, 1), IET(b, 1));
  const auto [pr, qr] = RunMeter(m, 0.2, [&](double& p, double& q) {
    int32_t done = 0;
    PQ_METER(1, m.load[0], m.load[1], m.load[2], 0, 0, 0, done, 0.0, p, q);
    EXPECT_EQ(STORI(1), 1);  // all from-ends at ground: the to-ends metered
  });
  EXPECT_NEAR(pr, -want.real(), 1e-3 * std::abs(want));
  EXPECT_NEAR(qr, -want.imag(), 1e-3 * std::abs(want));
}

// Two groups of three branches add up. The second group is metered when
// each of its numbers is non-zero, also when their product would not fit
// an integer (4096 x 4096 x 256 = 2^32).
TEST_F(MetersTest, SecondGroup) {
  NET_SETUP({.nodes = 1, .branches = 4096, .storage = 20});
  NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0E-3, .E = 2.0, .source = true});
  for (int32_t b = 2; b <= 4096; ++b) NET_BRANCH(1, {.from = 1, .to = 0, .R = 1.0E4});
  const double v = 2.0 * 1.0E4 / 4095.0 / (1.0E4 / 4095.0 + 1.0E-3), each = v * v / 1.0E4;
  struct Case {
    std::array<int32_t, 3> second;
    double groups;
  };
  for (const Case& c : {Case{{0, 0, 0}, 1.0}, Case{{5, 0, 6}, 1.0}, Case{{5, 6, 7}, 2.0},
                        Case{{4096, 4096, 256}, 2.0}}) {
    SCOPED_TRACE(c.second[0]);
    MODEL_INIT({});
    NET_STARTRUN();
    double p = 0.0, q = 0.0;
    for (int k = 0; k < 3; ++k)
      MODEL_STEP({}, [&] {
        int32_t done = 0;
        PQ_METER(1, 2, 3, 4, c.second[0], c.second[1], c.second[2], done, 0.0, p, q);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(NEXC, 12);
        EXPECT_EQ(NSTORI, 2);
      });
    EXPECT_NEAR(p, 3.0 * each * c.groups, 1e-9);
  }
}

TEST_F(MetersTest, BadBranchEndsTheFirstStep) {
  struct Case {
    const char* routine;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"P3PH3",
       [] {
         int32_t d = 0;
         double p, q;
         PQ_METER(1, 1, 99, 2, 0, 0, 0, d, 0.0, p, q);
       }},
      {"P3PH3", [] { P3PH3(1, -1, 2, 0, 0.0, 0); }},
      {"Q3PH3", [] { Q3PH3(1, 1, 2, 99, 0.0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    ENGINE_RESET();
    NET_SETUP({.nodes = 1, .branches = 3});
    NET_BRANCH(1, {.from = 0, .to = 1, .R = 1.0, .source = true});
    NET_BRANCH(1, {.from = 1, .to = 0, .R = 1.0});
    MODEL_INIT({});
    ClearConsole();
    EXPECT_EQ(ExitStatus([&] { MODEL_STEP({}, c.call); }), 0);
    EXPECT_TRUE(HasLine(ConsoleLines(), AbortLine(c.routine))) << Console();
  }
}

}  // namespace
}  // namespace kavro::test
