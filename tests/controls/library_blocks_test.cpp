// The scanner and the transfer function beside other blocks of the library:
// the harmonic generator read by the scanner, and the transfer function of
// a lag against the library's trapezoidal lag.
#include <cmath>
#include <vector>

#include "controls/controls.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/control_bench.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

constexpr double PI = 3.14159265358979323846;

class LibraryBlocksTest : public EngineTest {};

TEST_F(LibraryBlocksTest, ScannerReadsTheHarmonicGeneratorAsEqualLines) {
  // Five harmonics of 64 Hz of peak MAG/(0.7285 x 5) each, sines from time
  // zero; 16 samples a period, eight steps a sample.
  const double f = 64.0, mag = 3.0;
  BENCH_SETUP({.delt = 1.0 / (16 * f * 8)});
  std::vector<double> m(7), p(7);
  double dc = 0.0;
  int32_t index = 0;
  int32_t checked = 0;
  for (int32_t k = 0; k < 3 * 16 * 8; ++k) {
    BENCH_STEP([&] {
      const double x = SGEN11(5, mag, f, 1, 0, 1000, 0.0);
      ON_LINE_FFT(1, 2, 7, 0, 0, f, x, index, m, p, dc);
    });
    if (index == 0 || TIME < 1.0 / f) continue;
    ++checked;
    for (std::size_t h = 0; h < 7; ++h) {
      // The generator's sum has the denominator's angle moved by 1e-6, which
      // leaves a few parts in 1e6 of the amplitude.
      EXPECT_NEAR(m[h], h < 5 ? mag / (0.7285 * 5) : 0.0, 2e-5 * mag) << h;
      if (h < 5) {
        EXPECT_NEAR(p[h], 0.0, 2e-5) << h;  // sines from time zero
      }
    }
    EXPECT_NEAR(dc, 0.0, 2e-5 * mag);
  }
  EXPECT_EQ(checked, 2 * 16);
}

TEST_F(LibraryBlocksTest, TransferFunctionOfALagIsTheTrapezoidalLag) {
  for (double t : {0.003, 0.05}) {
    BENCH_SETUP({.delt = 50.0E-6});
    const std::vector<double> x0{0.0};
    double top = 0.0, worst = 0.0;
    for (int32_t k = 0; k < 4000; ++k)
      BENCH_STEP([&] {
        const double u = (TIME > 0.01 ? 1.0 : 0.0) + std::sin(2.0 * PI * 50.0 * TIME);
        std::vector<double> num{1.0, 0.0}, den{1.0, t};
        double y = 0.0;
        TFDN10(1, num, den, x0, 1, LTEST(RUNSTEP1) ? 1 : 0, u, y);
        const double lag = LAG_LIMITED(u, t, -1.0E30, 1.0E30);
        worst = std::max(worst, std::fabs(y - lag));
        top = std::max(top, std::fabs(lag));
      });
    EXPECT_LT(worst, 1e-13 * top) << t;
  }
}

}  // namespace
}  // namespace kavro::test
