// The filter block in a run: its designs at the 3-dB frequency and the band
// edges, when it designs again, a start from a snapshot, and the data that
// ends the run.
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/component_end.h"
#include "support/console_text.h"
#include "support/control_bench.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

using Cplx = std::complex<double>;
constexpr double PI = 3.14159265358979323846;

class Filn15Test : public EngineTest {};

struct Filter {
  int32_t n = 2;
  double f = 50.0, q = 1.0, ripple = 1.0;
  int32_t kind = 1, band = 1, mode = 1;
};

// The block's output on x(t) for `steps` steps; `each` runs after every
// step with its number.
std::vector<double> RunFilter(const Filter& p, const std::function<double(double)>& x, int32_t steps,
                        const std::function<void(int32_t, Filter&)>& before = {}) {
  std::vector<double> y;
  Filter f = p;
  for (int32_t k = 0; k < steps; ++k) {
    if (before) before(k, f);
    BENCH_STEP([&] {
      double out = 0.0;
      FILN15_RUN(f.n, f.f, f.q, f.ripple, f.kind, f.band, f.mode, x(TIME), out);
      y.push_back(out);
    });
  }
  return y;
}

// The settled amplitude of the last m steps at the frequency f (whole
// periods).
double Amplitude(const std::vector<double>& y, double f, double h, int32_t m) {
  Cplx a = 0.0;
  for (std::size_t k = y.size() - static_cast<std::size_t>(m); k < y.size(); ++k)
    a += y[k] * 2.0 * std::polar(1.0, -2.0 * PI * f * static_cast<double>(k) * h);
  return std::abs(a) / m;
}

TEST_F(Filn15Test, LowPassGivesHalfThePowerAtItsCutOff) {
  const double h = 50.0E-6;
  for (int32_t n : {2, 6}) {
    BENCH_SETUP({.delt = h});
    const std::vector<double> y =
        RunFilter({.n = n}, [](double t) { return std::cos(2.0 * PI * 50.0 * t); }, 8000);
    EXPECT_NEAR(Amplitude(y, 50.0, h, 2000), 1.0 / std::sqrt(2.0), 1e-4) << n;
  }
  // Its step response settles at 1; the high-pass's at 0. From rest, the
  // first trapezoidal step takes the step as a ramp over the step before:
  // its first output is H at s = 2/DELT.
  BENCH_SETUP({.delt = h});
  std::vector<double> y = RunFilter({.n = 2}, [](double) { return 1.0; }, 4000);
  EXPECT_NEAR(y.back(), 1.0, 1e-9);
  BENCH_SETUP({.delt = h});
  y = RunFilter({.n = 3, .kind = 2, .band = 2}, [](double) { return 1.0; }, 4000);
  std::array<double, 11> den{}, num{};
  CHLPFN(3, 1.0, 2.0 * PI * 50.0, 1.0, 2, 2, den, num);
  double nv = 0.0, dv = 0.0;
  for (std::size_t k = 11; k-- > 0;) {
    nv = nv * (2.0 / h) + num[k];
    dv = dv * (2.0 / h) + den[k];
  }
  EXPECT_NEAR(y.front(), nv / dv, 1e-12);
  EXPECT_NEAR(y.back(), 0.0, 1e-6);
}

TEST_F(Filn15Test, BandPassBetweenTheEdgesOfFiln15) {
  double centre = 0.0, q = 0.0;
  FILN15(45.0, 55.0, centre, q);
  EXPECT_DOUBLE_EQ(centre, std::sqrt(45.0 * 55.0));
  EXPECT_DOUBLE_EQ(q, centre / 10.0);
  // The band-pass at that centre and Q passes the centre whole and the two
  // edges at 1/sqrt(2); the band-stop puts its notch at the centre.
  const double h = 50.0E-6;
  for (double f : {centre, 45.0, 55.0}) {
    BENCH_SETUP({.delt = h});
    const double want = f == centre ? 1.0 : 1.0 / std::sqrt(2.0);
    const std::vector<double> y = RunFilter({.n = 4, .f = centre, .q = q, .band = 3},
                                      [f](double t) { return std::cos(2.0 * PI * f * t); }, 40000);
    // 1 s: whole periods of all three.
    EXPECT_NEAR(Amplitude(y, f, h, 20000), want, 1e-3) << f;
    BENCH_SETUP({.delt = h});
    const std::vector<double> z = RunFilter({.n = 4, .f = centre, .q = q, .band = 4},
                                      [f](double t) { return std::cos(2.0 * PI * f * t); }, 40000);
    EXPECT_NEAR(Amplitude(z, f, h, 20000), f == centre ? 0.0 : want, 1e-3) << f;
  }
}

TEST_F(Filn15Test, DesignsAgainWhenAParameterMoves) {
  const double h = 50.0E-6;
  auto x = [](double t) { return std::sin(2.0 * PI * 30.0 * t); };
  BENCH_SETUP({.delt = h});
  const std::vector<double> still = RunFilter({.n = 4}, x, 600);
  // 1e-7 is no change: same slots, same output.
  BENCH_SETUP({.delt = h});
  const std::vector<double> tiny = RunFilter({.n = 4}, x, 600, [](int32_t k, Filter& f) {
    if (k == 300) f.f += 1.0E-7;
  });
  EXPECT_EQ(tiny, still);
  EXPECT_EQ(STOR(FILN_FREQ), 50.0);
  // 1e-5 designs again: the slot follows, the states are kept (no jump at
  // the change), and the output moves after it.
  for (int which = 0; which < 3; ++which) {
    BENCH_SETUP({.delt = h});
    const std::vector<double> moved = RunFilter({.n = 4, .kind = 2}, x, 600, [which](int32_t k, Filter& f) {
      if (k != 300) return;
      (which == 0 ? f.f : which == 1 ? f.ripple : f.q) += 1.0E-5;
    });
    EXPECT_EQ(STOR(FILN_FREQ + which), (which == 0 ? 50.0 : 1.0) + 1.0E-5) << which;
    BENCH_SETUP({.delt = h});
    const std::vector<double> before = RunFilter({.n = 4, .kind = 2}, x, 600);
    for (int32_t k = 0; k < 300; ++k) EXPECT_EQ(moved[static_cast<std::size_t>(k)], before[static_cast<std::size_t>(k)]);
    if (which < 2) {
      EXPECT_NE(moved[400], before[400]) << which;  // Q is not a low-pass's
    }
    EXPECT_NEAR(moved[300], before[300], 1e-5) << which;
  }
}

TEST_F(Filn15Test, ASnapshotStartDesignsOnceAndGoesOn) {
  const double h = 50.0E-6;
  auto x = [](double t) { return 0.3 + std::sin(2.0 * PI * 40.0 * t) + 0.5 * std::cos(2.0 * PI * 170.0 * t); };
  const Filter p{.n = 6, .f = 120.0, .ripple = 0.5, .kind = 2, .band = 1};
  BENCH_SETUP({.delt = h});
  const std::vector<double> whole = RunFilter(p, x, 1000);
  // The same run, started again from its state at step 500 with the
  // designed matrices and coefficients wiped: the first step rebuilds
  // them and keeps the states.
  BENCH_SETUP({.delt = h});
  const std::vector<double> again = RunFilter(p, x, 1000, [](int32_t k, Filter&) {
    if (k != 500) return;
    BENCH_RESTART();
    for (int32_t i = FILN_NUM; i <= FILN_SLOTS; ++i) STOR(i) = 0.0;
    const int32_t n = 6;
    for (int32_t i = 1; i <= n * n + n; ++i) STORF(i) = 0.0;  // phi and gamma
  });
  for (std::size_t k = 0; k < whole.size(); ++k) EXPECT_NEAR(again[k], whole[k], 1e-12) << k;
  // Slots on every path.
  BENCH_SETUP({.delt = h});
  RunFilter(p, x, 5, [](int32_t k, Filter& f) {
    if (k == 3) f.f += 1.0;
    EXPECT_EQ(NEXC, k == 0 ? 0 : FILN_SLOTS);
    EXPECT_EQ(NSTORF, k == 0 ? 1 : 1 + TF_SLOTS(6));
  });
}

TEST_F(Filn15Test, DataThatEndsTheRun) {
  BENCH_SETUP({.delt = 50.0E-6});
  SETCOMPID(4, 8);
  double c = 0.0, q = 0.0;
  const ComponentEnd edges[] = {
      {"edges reversed", [&] { FILN15(55.0, 45.0, c, q); }, "Upper Freq. must be greater than Lower Freq.", "FILN15"},
      {"edges equal", [&] { FILN15(50.0, 50.0, c, q); }, "Upper Freq. must be greater than Lower Freq.", "FILN15"},
      {"a CHLPFN refusal", [&] { RunFilter({.n = 2, .f = -50.0}, [](double) { return 0.0; }, 1); },
       "Filter frequency must be above 0 rad/s; it is -314.1592653589793", "CHLPFN"},
      {"a Chebyshev ripple refused", [&] { RunFilter({.n = 2, .ripple = 0.0, .kind = 2}, [](double) { return 0.0; }, 1); },
       "Chebyshev pass-band ripple must be above 0 and at most 3.0103 dB; it is 0.0", "CHLPFN"},
  };
  for (const ComponentEnd& e : edges) {
    BENCH_SETUP({.delt = 50.0E-6});
    SETCOMPID(4, 8);
    ClearConsole();
    const int status = ExitStatus(e.call);
    ExpectComponentEnd(e, status, Console(), 4, 8);
  }
  // An order above 10 gives the transfer function's records before any
  // design; band 5 designs nothing, and the transfer function refuses it.
  struct Case {
    const char* what;
    Filter f;
    const char* line;
  };
  const Case cases[] = {{"order 11", {.n = 11}, " CANNOT BE GREATER THAN  10."},
                        {"band 5", {.n = 2, .band = 5}, " Ill conditioned coeffficient matrix in"}};
  for (const Case& cs : cases) {
    BENCH_SETUP({.delt = 50.0E-6});
    SETCOMPID(4, 8);
    ClearConsole();
    EXPECT_EQ(ExitStatus([&] { RunFilter(cs.f, [](double) { return 0.0; }, 1); }), 0) << cs.what;
    const std::vector<std::string> lines = ConsoleLines();
    EXPECT_TRUE(HasLine(lines, cs.line)) << Console();
    EXPECT_TRUE(HasLine(lines, " TFDN10 Error: Check Non-Standard Messages[ 4 : 8 ]")) << Console();
    EXPECT_TRUE(HasLine(lines, AbortLine("TFDN10"))) << Console();
  }
  // An odd band-pass order: the warning and message 401.
  BENCH_SETUP({.delt = 50.0E-6});
  ClearConsole();
  EXPECT_EQ(ExitStatus([&] { RunFilter({.n = 3, .band = 3}, [](double) { return 0.0; }, 1); }), 0);
  EXPECT_TRUE(HasLine(ConsoleLines(), " MUST BE AN EVEN NUMBER; CHANGE ORDER FROM  3")) << Console();
  EXPECT_TRUE(HasLine(ConsoleLines(), " **** SORRY, MAXIMUM OF FOUR ATTEMPTS ALLOWED ****")) << Console();
}

}  // namespace
}  // namespace kavro::test
