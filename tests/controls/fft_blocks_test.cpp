// The scanner's transform against the direct discrete Fourier transform and
// the signals whose spectra are known; the sequence components against
// balanced sets and their recombination; the frequency estimate from the
// step of a phase.
#include <cmath>
#include <complex>
#include <random>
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

class FftBlocksTest : public EngineTest {};

struct Spectrum {
  std::vector<double> mag, phase;
  double dc = 0.0;
};

Spectrum Radix2(const std::vector<double>& x) {
  const int32_t n = static_cast<int32_t>(x.size()) / 2 - 1;
  Spectrum s{std::vector<double>(static_cast<std::size_t>(n)),
             std::vector<double>(static_cast<std::size_t>(n)), 0.0};
  FFT_RADIX2(x, n, s.mag, s.phase, s.dc);
  return s;
}

// The angle between two angles, in (-pi, pi].
double AngleGap(double a, double b) { return std::remainder(a - b, 2.0 * PI); }

TEST_F(FftBlocksTest, TransformIsTheDirectTransformForEveryCount) {
  std::mt19937_64 rng(27);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int32_t np : {16, 32, 64, 128, 256, 512}) {
    std::vector<double> x(static_cast<std::size_t>(np));
    for (double& v : x) v = u(rng);
    // The direct sums in extended precision.
    std::vector<std::complex<long double>> bin(static_cast<std::size_t>(np));
    for (int32_t k = 0; k < np; ++k)
      for (int32_t t = 0; t < np; ++t) {
        const long double a = -2.0L * PI * ((static_cast<int64_t>(k) * t) % np) / np;
        bin[static_cast<std::size_t>(k)] +=
            static_cast<long double>(x[static_cast<std::size_t>(t)]) *
            std::complex<long double>(std::cos(a), std::sin(a));
      }
    const Spectrum s = Radix2(x);
    for (int32_t h = 1; h <= np / 2 - 1; ++h) {
      const auto& b = bin[static_cast<std::size_t>(h)];
      const std::size_t i = static_cast<std::size_t>(h - 1);
      // The peak amplitude and the cosine's angle at the first sample.
      EXPECT_NEAR(s.mag[i], static_cast<double>(2.0L * std::abs(b) / np), 1e-10) << np << " " << h;
      EXPECT_NEAR(AngleGap(s.phase[i], static_cast<double>(std::arg(b))), 0.0, 1e-10)
          << np << " " << h;
    }
    // The mean with its sign, the Nyquist bin taken in.
    const long double x0 = bin[0].real(), xq = bin[static_cast<std::size_t>(np / 2)].real();
    EXPECT_NEAR(s.dc, static_cast<double>((x0 > 0 ? 1 : -1) * std::fabs(x0 + xq) / np), 1e-10)
        << np;
  }
}

TEST_F(FftBlocksTest, SignalsOfKnownSpectrum) {
  auto samples = [](int32_t np, auto f) {
    std::vector<double> x(static_cast<std::size_t>(np));
    for (int32_t t = 0; t < np; ++t) x[static_cast<std::size_t>(t)] = f(t);
    return x;
  };
  // A cosine at the third harmonic: amplitude 1, angle 0.5 at the first
  // sample, nothing elsewhere.
  const Spectrum c = Radix2(samples(16, [](int t) { return std::cos(2.0 * PI * 3 * t / 16 + 0.5); }));
  for (std::size_t h = 0; h < 7; ++h) EXPECT_NEAR(c.mag[h], h == 2 ? 1.0 : 0.0, 1e-14) << h;
  EXPECT_NEAR(c.phase[2], 0.5, 1e-14);
  EXPECT_NEAR(c.dc, 0.0, 1e-14);
  // A constant: the DC alone.
  const Spectrum k = Radix2(samples(32, [](int) { return -2.5; }));
  EXPECT_DOUBLE_EQ(k.dc, -2.5);
  for (double m : k.mag) EXPECT_NEAR(m, 0.0, 1e-14);
  for (double p : k.phase) EXPECT_EQ(p, 0.0);  // bins below 1e-20 give no angle
  // +1 and -1 in turn: the sum is exactly zero, and so is the DC; the
  // harmonics below the Nyquist frequency are zero too.
  const Spectrum alt = Radix2(samples(64, [](int t) { return t % 2 == 0 ? 1.0 : -1.0; }));
  EXPECT_EQ(alt.dc, 0.0);
  for (double m : alt.mag) EXPECT_NEAR(m, 0.0, 1e-14);
  // 1 + (-1)^t: the Nyquist bin counts in the DC, which reads 2.
  const Spectrum ny = Radix2(samples(16, [](int t) { return t % 2 == 0 ? 2.0 : 0.0; }));
  EXPECT_DOUBLE_EQ(ny.dc, 2.0);
}

TEST_F(FftBlocksTest, ACountTheTransformCannotTakeEndsTheRun) {
  SETCOMPID(3, 4);
  for (int32_t n : {11, 0, -1, 8, 511}) {
    ClearConsole();
    std::vector<double> x(1024, 1.0), mag(1024), phase(1024);
    double dc = 0.0;
    const std::string text =
        "Number of harmonics must be 7, 15, 31, 63, 127 or 255; it is " + std::to_string(n);
    const ComponentEnd c{"count", [&] { FFT_RADIX2(x, n, mag, phase, dc); }, text.c_str(),
                         "FFT_RADIX2"};
    const int status = ExitStatus(c.call);
    ExpectComponentEnd(c, status, Console(), 3, 4);
  }
}

// Phasors of magnitude m at angle p (radians).
Cplx Ph(double m, double p) { return std::polar(m, p); }

TEST_F(FftBlocksTest, SequenceComponentsOfBalancedSetsAndTheirRecombination) {
  const double third = 2.0 * PI / 3.0;
  // Harmonic 1 a positive-sequence set at 0.3 rad, 2 a negative one at -1,
  // 3 a zero-sequence one at 2: each appears in its own component only.
  std::vector<double> ma{1.0, 2.0, 0.5}, mb{1.0, 2.0, 0.5}, mc{1.0, 2.0, 0.5};
  std::vector<double> pa{0.3, -1.0, 2.0}, pb{0.3 - third, -1.0 + third, 2.0},
      pc{0.3 + third, -1.0 - third, 2.0};
  FFT_SEQUENCE(3, 0, ma, mb, mc, pa, pb, pc);
  const double want_pos[] = {1.0, 0.0, 0.0}, want_neg[] = {0.0, 2.0, 0.0},
               want_zero[] = {0.0, 0.0, 0.5};
  for (std::size_t h = 0; h < 3; ++h) {
    EXPECT_NEAR(ma[h], want_pos[h], 1e-14) << h;
    EXPECT_NEAR(mb[h], want_neg[h], 1e-14) << h;
    EXPECT_NEAR(mc[h], want_zero[h], 1e-14) << h;
  }
  EXPECT_NEAR(pa[0], 0.3, 1e-14);
  EXPECT_NEAR(pb[1], -1.0, 1e-14);
  EXPECT_NEAR(pc[2], 2.0, 1e-14);
  // The balanced phase a at 1 angle 0 gives components of angle 0 exactly
  // where the sums vanish.
  std::vector<double> m1{1.0}, m2{1.0}, m3{1.0}, q1{0.0}, q2{-third}, q3{third};
  FFT_SEQUENCE(1, 0, m1, m2, m3, q1, q2, q3);
  EXPECT_NEAR(m1[0], 1.0, 1e-14);
  EXPECT_NEAR(q1[0], 0.0, 1e-14);
  EXPECT_LT(m2[0], 1e-15);
  EXPECT_LT(m3[0], 1e-15);

  // Any three phasors: A = S0 + S1 + S2, B = S0 + a^2 S1 + a S2,
  // C = S0 + a S1 + a^2 S2.
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> mag(0.1, 3.0), ang(-PI, PI);
  const int32_t n = 20;
  std::vector<double> xa(n), xb(n), xc(n), ya(n), yb(n), yc(n);
  for (std::size_t i = 0; i < n; ++i) {
    xa[i] = mag(rng), xb[i] = mag(rng), xc[i] = mag(rng);
    ya[i] = ang(rng), yb[i] = ang(rng), yc[i] = ang(rng);
  }
  auto ma2 = xa, mb2 = xb, mc2 = xc, pa2 = ya, pb2 = yb, pc2 = yc;
  FFT_SEQUENCE(n, 0, ma2, mb2, mc2, pa2, pb2, pc2);
  const Cplx a = Ph(1.0, third);
  for (std::size_t i = 0; i < n; ++i) {
    const Cplx s1 = Ph(ma2[i], pa2[i]), s2 = Ph(mb2[i], pb2[i]), s0 = Ph(mc2[i], pc2[i]);
    EXPECT_NEAR(std::abs(s0 + s1 + s2 - Ph(xa[i], ya[i])), 0.0, 1e-13) << i;
    EXPECT_NEAR(std::abs(s0 + a * a * s1 + a * s2 - Ph(xb[i], yb[i])), 0.0, 1e-13) << i;
    EXPECT_NEAR(std::abs(s0 + a * s1 + a * a * s2 - Ph(xc[i], yc[i])), 0.0, 1e-13) << i;
  }
  // The angles in the other forms: degrees, and referred to a sine.
  const struct {
    int32_t form;
    double want;
  } forms[] = {{1, -40.0}, {2, -40.0 * PI / 180.0 + PI / 2.0}, {3, 50.0}, {7, -40.0 * PI / 180.0}};
  for (const auto& f : forms) {
    const double p = -40.0 * PI / 180.0;
    std::vector<double> fa{1.0}, fb{1.0}, fc{1.0}, ga{p}, gb{p - third}, gc{p + third};
    FFT_SEQUENCE(1, f.form, fa, fb, fc, ga, gb, gc);
    EXPECT_NEAR(ga[0], f.want, 1e-12) << f.form;
  }
}

TEST_F(FftBlocksTest, FrequencyFollowsThePhaseStepOncePerPeriod) {
  BENCH_SETUP({.delt = 1.0E-3});
  const double e_rad = 0.159154943091895, e_deg = 0.002777777777778;
  struct Case {
    const char* what;
    int32_t form;
    double first, second;  // phases at the whole periods 20 ms and 60 ms
    double want;           // the estimate after the second
  };
  const Case cases[] = {
      {"radians", 0, 0.3, 0.4, 50.0 * (1.0 + 0.1 * e_rad)},
      {"radians referred to a sine", 2, 3.1, -3.1, 50.0 * (1.0 + (2.0 * PI - 6.2) * e_rad)},
      {"degrees, -358 wrapped to +2", 1, 179.0, -179.0, 50.0 * (1.0 + 2.0 * e_deg)},
      {"degrees referred to a sine", 3, -170.0, 175.0, 50.0 * (1.0 - 15.0 * e_deg)},
  };
  for (const Case& c : cases) {
    BENCH_SETUP({.delt = 1.0E-3});
    std::vector<double> f;
    for (int32_t k = 0; k <= 80; ++k)
      BENCH_STEP([&] {
        const int32_t index = (k == 20 || k == 60) ? 1 : 0;
        double out = 0.0;
        FFT_FREQ(index, c.form, k < 60 ? c.first : c.second, 50.0, out);
        f.push_back(out);
      });
    // Within the first two periods a whole-period instant only notes the
    // phase; the estimate changes at the next one and holds between.
    for (int32_t k = 0; k < 60; ++k) EXPECT_EQ(f[static_cast<std::size_t>(k)], 50.0) << c.what;
    for (int32_t k = 60; k <= 80; ++k)
      EXPECT_NEAR(f[static_cast<std::size_t>(k)], c.want, 1e-12) << c.what << " " << k;
  }
  // A start from a snapshot goes on from the stored estimate and phase.
  BENCH_RESTART();
  double out = 0.0;
  BENCH_STEP([&] { FFT_FREQ(1, 3, 175.0 + 10.0, 60.0, out); });
  EXPECT_NEAR(out, 50.0 * (1.0 - 15.0 * e_deg) * (1.0 + 10.0 * e_deg), 1e-12);
}

}  // namespace
}  // namespace kavro::test
