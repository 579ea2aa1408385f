// The analogue filter designs against the textbook Butterworth polynomials
// and Chebyshev poles, their gains at the 3-dB frequencies, pass bands and
// band edges; the polynomial routines against known products; the data
// that ends a design.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "storage/storage.h"
#include "support/component_end.h"
#include "support/console_text.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

using Cplx = std::complex<double>;
constexpr double PI = 3.14159265358979323846;

class ChlpfnTest : public EngineTest {};

// Coefficients run upwards, so den[k] and num[k] belong to s^k. Eleven entries hold up to degree
// 10, and they start at zero, so tests can compare entries above a design's order with 0.
struct Design {
  std::array<double, 11> den{}, num{};
  // H(jw) by Horner's rule from s^10 down to s^0; unused high entries are zeros and add nothing.
  // For den = {1, 1.414, 1}, num = {1} and w = 1, d goes 1, 1.414 + j, 1.414j, so the gain is
  // 0.7071.
  Cplx at(double w) const {
    Cplx n = 0.0, d = 0.0;
    const Cplx s(0.0, w);
    for (std::size_t k = 11; k-- > 0;) {
      n = n * s + num[k];
      d = d * s + den[k];
    }
    return n / d;
  }
  double gain(double w) const { return std::abs(at(w)); }
};

// As the tests use them, kind 1 is Butterworth and 2 Chebyshev; band 1 is low-pass, 2 high-pass, 3
// band-pass and 4 band-stop. CHLPFN takes the denominator before the numerator.
Design Make(int32_t n, double ripple, double w, double q, int32_t kind, int32_t band) {
  Design d;
  CHLPFN(n, ripple, w, q, kind, band, d.den, d.num);
  return d;
}

// The 3-dB frequency of a Chebyshev prototype whose ripple band ends at
// 1 rad/s: where eps T_n(w) = 1.
double ChebyshevEdge(int32_t n, double ripple) {
  // At the ripple band's edge the squared gain is 1/(1 + eps^2) = 10^(-ripple/10). With 1 dB and n
  // = 3, eps = 0.5088 and the result is 1.0949. The ripple must stay below 10 log10(2), just under
  // 3.0103 dB: beyond that 1/eps is less than 1 and acosh gives NaN.
  const double eps = std::sqrt(std::pow(10.0, ripple / 10.0) - 1.0);
  return std::cosh(std::acosh(1.0 / eps) / n);
}

// The roots of a polynomial (ascending, leading entry at degree n) by the
// Durand-Kerner iteration.
std::vector<Cplx> Roots(const std::array<double, 11>& p, int32_t n) {
  std::vector<Cplx> r(static_cast<std::size_t>(n));
  // The starting points are powers of one complex number that is neither real nor of modulus 1, so
  // they are distinct and the differences divided by below do not start at zero.
  for (int32_t i = 0; i < n; ++i) r[static_cast<std::size_t>(i)] = std::pow(Cplx(0.4, 0.9), i);
  auto eval = [&](Cplx s) {
    Cplx v = 0.0;
    // Dividing by the leading entry makes the polynomial monic, as the iteration requires, so p[n]
    // must not be zero.
    for (int32_t k = n; k >= 0; --k) v = v * s + p[static_cast<std::size_t>(k)] / p[static_cast<std::size_t>(n)];
    return v;
  };
  // A fixed number of sweeps without a convergence test. Roots are updated in place, so later ones
  // in a sweep already use the new values. The roots have to be simple: two estimates that meet
  // would make d zero.
  for (int it = 0; it < 500; ++it)
    for (std::size_t i = 0; i < r.size(); ++i) {
      Cplx d = 1.0;
      for (std::size_t j = 0; j < r.size(); ++j)
        if (j != i) d *= r[i] - r[j];
      r[i] -= eval(r[i]) / d;
    }
  // Ordering by imaginary part puts a real root between the halves of the conjugate pairs, the
  // order in which the expected poles are listed, so the two can be compared index by index.
  std::sort(r.begin(), r.end(), [](Cplx a, Cplx b) {
    return a.imag() != b.imag() ? a.imag() < b.imag() : a.real() < b.real();
  });
  return r;
}

TEST_F(ChlpfnTest, ButterworthLowPassIsTheTextbookPolynomial) {
  // Row i is order i + 1, in ascending powers. These are for W = 1, where the numerator is just 1.
  const std::vector<std::vector<double>> textbook = {
      {1.0, 1.0},
      {1.0, 1.414213562373095, 1.0},
      {1.0, 2.0, 2.0, 1.0},
      {1.0, 2.613125929752753, 3.414213562373095, 2.613125929752753, 1.0},
      {1.0, 3.236067977499790, 5.236067977499790, 5.236067977499790, 3.236067977499790, 1.0},
  };
  for (std::size_t i = 0; i < textbook.size(); ++i) {
    const int32_t n = static_cast<int32_t>(i) + 1;
    const Design d = Make(n, 0.0, 1.0, 0.0, 1, 1);
    for (std::size_t k = 0; k < 11; ++k) {
      EXPECT_NEAR(d.den[k], k < textbook[i].size() ? textbook[i][k] : 0.0, 1e-14) << n << " " << k;
      EXPECT_EQ(d.num[k], k == 0 ? 1.0 : 0.0);
    }
  }
  // |H(jw)|^2 = 1/(1 + (w/W)^2N) for every order, here at 50 Hz.
  const double w50 = 2.0 * PI * 50.0;
  for (int32_t n = 1; n <= 10; ++n) {
    const Design d = Make(n, 0.0, w50, 0.0, 1, 1);
    for (double r : {0.0, 0.1, 0.5, 0.9, 1.0, 1.3, 3.0, 10.0}) {
      const double want = 1.0 / (1.0 + std::pow(r, 2 * n));
      // std::norm is the squared magnitude. The tolerance is relative down to 1e-3 and absolute
      // below: at r = 10 and n = 10 the wanted value is 1e-20, far too small for a relative check,
      // and 1e-15 is allowed.
      EXPECT_NEAR(std::norm(d.at(r * w50)), want, 1e-12 * std::max(want, 1e-3)) << n << " " << r;
    }
  }
}

TEST_F(ChlpfnTest, ChebyshevPolesAreTheTabledOnes) {
  struct Case {
    int32_t n;
    double ripple;
    std::vector<Cplx> poles;  // sorted by imaginary part
  };
  // The tabled poles have four decimals, so the tolerance of 5.1e-5 is half a unit of the last
  // place plus a little for the computation.
  const Case cases[] = {
      {3, 1.0, {{-0.2471, -0.9660}, {-0.4942, 0.0}, {-0.2471, 0.9660}}},
      {4, 1.0, {{-0.1395, -0.9834}, {-0.3369, -0.4073}, {-0.3369, 0.4073}, {-0.1395, 0.9834}}},
      {3, 0.5, {{-0.3132, -1.0219}, {-0.6265, 0.0}, {-0.3132, 1.0219}}},
  };
  for (const Case& c : cases) {
    // The ripple band ending at 1 rad/s.
    const Design d = Make(c.n, c.ripple, ChebyshevEdge(c.n, c.ripple), 0.0, 2, 1);
    const std::vector<Cplx> r = Roots(d.den, c.n);
    for (std::size_t i = 0; i < r.size(); ++i) {
      EXPECT_NEAR(r[i].real(), c.poles[i].real(), 5.1e-5) << c.n << " " << c.ripple;
      EXPECT_NEAR(r[i].imag(), c.poles[i].imag(), 5.1e-5) << c.n << " " << c.ripple;
    }
  }
}

TEST_F(ChlpfnTest, GainsAtTheThreeDecibelFrequencyAndInThePassBand) {
  const double w = 2.0 * PI * 60.0;
  for (int32_t kind : {1, 2})
    for (int32_t n = 1; n <= 10; ++n)
      for (double ripple : {0.1, 1.0, 3.0}) {
        // The ripple plays no part in a Butterworth design, so one value of it is enough.
        if (kind == 1 && ripple != 1.0) continue;
        const Design lo = Make(n, ripple, w, 0.0, kind, 1);
        const Design hi = Make(n, ripple, w, 0.0, kind, 2);
        EXPECT_NEAR(lo.gain(w), 1.0 / std::sqrt(2.0), 1e-12) << kind << " " << n << " " << ripple;
        EXPECT_NEAR(hi.gain(w), 1.0 / std::sqrt(2.0), 1e-12) << kind << " " << n << " " << ripple;
        if (kind == 1) continue;
        // Below the ripple band's edge the gain stays within the ripple,
        // and touches both ends of it; DC 10^(-ripple/20) for an even
        // order, 1 for an odd one. The high-pass mirrors it.
        const double floor = std::pow(10.0, -ripple / 20.0);
        // W is the 3-dB frequency, which lies above the ripple band's edge by the prototype's
        // ratio; dividing by that ratio gives the edge. The high-pass has its edge at W times the
        // ratio.
        const double edge = w / ChebyshevEdge(n, ripple);
        double top = 0.0, bottom = 2.0;
        for (int k = 0; k <= 2000; ++k) {
          const double g = lo.gain(edge * k / 2000.0);
          top = std::max(top, g);
          bottom = std::min(bottom, g);
          // The low-pass at edge * x corresponds to the high-pass at its own edge divided by x.
          // The lower bound of 1e-3 on x keeps k = 0 from dividing by zero.
          const double gh = hi.gain(w * ChebyshevEdge(n, ripple) / std::max(k / 2000.0, 1e-3));
          EXPECT_GE(gh, floor - 1e-12);
          EXPECT_LE(gh, 1.0 + 1e-12);
        }
        EXPECT_GE(bottom, floor - 1e-12) << n << " " << ripple;
        EXPECT_LE(top, 1.0 + 1e-12) << n << " " << ripple;
        // The 2001 samples can fall beside a peak or a trough, so the extremes are checked only to
        // 1e-4, while the bounds above hold to rounding.
        EXPECT_NEAR(top, 1.0, 1e-4);
        EXPECT_NEAR(bottom, floor, 1e-4);
        // The Chebyshev polynomial at 0 is 0 for an odd order and 1 or -1 for an even one, and at
        // the edge it is 1 for both, which gives the two gains checked here.
        EXPECT_NEAR(lo.gain(0.0), n % 2 == 0 ? floor : 1.0, 1e-12);
        EXPECT_NEAR(lo.gain(edge), floor, 1e-12);
      }
  // At the largest ripple, 3.0103 dB, the ripple band ends where the gain is
  // 10^(-3.0103/20), a hair below 1/sqrt(2): W is taken as that edge.
  for (int32_t n = 1; n <= 10; ++n)
    for (int32_t band : {1, 2}) {
      // ChebyshevEdge cannot serve here, since its acosh has no real value at this ripple. The
      // gain at W lies about 3.5e-9 below 1/sqrt(2), hence the 4e-9 below.
      const Design d = Make(n, 3.0103, w, 0.0, 2, band);
      EXPECT_NEAR(d.gain(w), std::pow(10.0, -3.0103 / 20.0), 1e-12) << n << " " << band;
      EXPECT_NEAR(d.gain(w), 1.0 / std::sqrt(2.0), 4e-9);
    }
}

// The frequency between a and b where the gain crosses g.
double Crossing(const Design& d, double a, double b, double g) {
  // Bisection that works for a rising or a falling gain: the end a moves while the midpoint is on
  // a's side of g, otherwise b does. The gain must cross g just once between them; with no
  // crossing the result would simply run to b.
  const bool rising = d.gain(a) < g;
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (a + b);
    ((d.gain(m) < g) == rising ? a : b) = m;
  }
  return 0.5 * (a + b);
}

TEST_F(ChlpfnTest, BandFiltersHaveTheirEdgesAroundTheCentre) {
  const double w = 2.0 * PI * 50.0;
  for (int32_t kind : {1, 2})
    for (int32_t n : {2, 4, 6, 10})
      for (double q : {0.5, 2.0, 8.0}) {
        const double ripple = 0.5;
        // A band filter of order n comes from a prototype of order n/2, whose DC gain appears at
        // the centre of a band-pass and at both far ends of a band-stop. For Chebyshev, n = 4
        // gives prototype order 2 and g = 10^(-0.025) = 0.944; n = 6 gives order 3 and g = 1.
        const double g = kind == 2 && (n / 2) % 2 == 0 ? std::pow(10.0, -ripple / 20.0) : 1.0;
        const Design bp = Make(n, ripple, w, q, kind, 3);
        const Design bs = Make(n, ripple, w, q, kind, 4);
        EXPECT_NEAR(bp.gain(w), g, 1e-9) << kind << " " << n << " " << q;
        EXPECT_NEAR(bs.gain(w), 0.0, 1e-9);
        EXPECT_NEAR(bs.gain(0.0), g, 1e-12);
        EXPECT_NEAR(bs.gain(1e4 * w), g, 1e-6);
        // The 3-dB edges: w1 w2 = W^2 and w2 - w1 = W/Q.
        const double h = 1.0 / std::sqrt(2.0);
        for (const Design* d : {&bp, &bs}) {
          // Outside the ripple band the gain crosses 1/sqrt(2) once on each
          // side of the centre.
          const double w1 = Crossing(*d, 1e-6 * w, w, h);
          const double w2 = Crossing(*d, w, 1e6 * w, h);
          EXPECT_NEAR(w1 * w2 / (w * w), 1.0, 1e-9) << kind << " " << n << " " << q;
          EXPECT_NEAR((w2 - w1) * q / w, 1.0, 1e-9) << kind << " " << n << " " << q;
        }
      }
}

TEST_F(ChlpfnTest, DesignsOfKnownCoefficients) {
  struct Case {
    const char* what;
    int32_t n, kind, band;
    double w, q;
    std::vector<double> den, num;
  };
  // The lists stop at the last nonzero coefficient and the rest are compared with 0. The
  // first-order high-pass at W = 2 is s/(s + 2), hence den {2, 1} and num {0, 1}. An empty list
  // asks for all eleven entries to be zero.
  const Case cases[] = {
      {"low-pass", 2, 1, 1, 1.0, 0.0, {1.0, 1.414213562373095, 1.0}, {1.0}},
      {"high-pass", 1, 1, 2, 2.0, 0.0, {2.0, 1.0}, {0.0, 1.0}},
      {"band 0 acts as a high-pass", 1, 1, 0, 2.0, 0.0, {2.0, 1.0}, {0.0, 1.0}},
      {"band -3 too", 1, 1, -3, 2.0, 0.0, {2.0, 1.0}, {0.0, 1.0}},
      {"band-pass", 2, 1, 3, 1.0, 1.0, {1.0, 1.0, 1.0}, {0.0, 1.0}},
      {"band-stop", 2, 1, 4, 1.0, 1.0, {1.0, 1.0, 1.0}, {1.0, 0.0, 1.0}},
      {"band 5", 4, 1, 5, 1.0, 1.0, {}, {}},
      {"band 5, data not looked at", 3, 2, 5, -1.0, 0.0, {}, {}},
  };
  for (const Case& c : cases) {
    const Design d = Make(c.n, 0.5, c.w, c.q, c.kind, c.band);
    for (std::size_t k = 0; k < 11; ++k) {
      EXPECT_NEAR(d.den[k], k < c.den.size() ? c.den[k] : 0.0, 1e-15) << c.what << " " << k;
      EXPECT_NEAR(d.num[k], k < c.num.size() ? c.num[k] : 0.0, 1e-15) << c.what << " " << k;
    }
  }
}

TEST_F(ChlpfnTest, PolynomialRoutinesComposeTheDesigns) {
  using C11 = std::array<double, 11>;
  // Known products.
  C11 p{};
  const std::vector<Cplx> r{1.0, 2.0, 3.0};
  POLY_ROOTS(r, 3, p);
  EXPECT_EQ(p, (C11{-6.0, 11.0, -6.0, 1.0}));
  const std::vector<Cplx> pair{{-1.0, 2.0}, {-1.0, -2.0}, {0.5, 0.0}};
  POLY_ROOTS(pair, 3, p);  // (s^2 + 2s + 5)(s - 0.5)
  EXPECT_EQ(p, (C11{-2.5, 4.0, 1.5, 1.0}));
  // The product of no factors is 1. As p still holds the cubic from the call before, this also
  // checks that the entries above the order are cleared.
  POLY_ROOTS(r, 0, p);
  EXPECT_EQ(p, (C11{1.0}));
  const std::vector<Cplx> c2{1.0, 2.0}, c1{0.0, 3.0}, c0{1.0, 1.0};
  POLY_QUADMUL(c2, c1, c0, 2, p);  // (s^2 + 1)(2s^2 + 3s + 1)
  EXPECT_EQ(p, (C11{1.0, 3.0, 3.0, 3.0, 2.0}));
  // Complex factors whose product is real: (s + j)(s - j) from two
  // quadratics without their s^2 terms.
  const std::vector<Cplx> z2{0.0, 0.0}, z1{1.0, 1.0}, z0{{0.0, 1.0}, {0.0, -1.0}};
  POLY_QUADMUL(z2, z1, z0, 2, p);
  EXPECT_EQ(p, (C11{1.0, 0.0, 1.0}));
  // Scaling: s -> s/2, and s -> 2/s.
  std::vector<double> a{1.0, 2.0, 4.0}, b{8.0, 0.0, 4.0};
  POLY_FSCALE(2, 2.0, 1, a, b);
  EXPECT_EQ(a, (std::vector<double>{1.0, 1.0, 1.0}));
  EXPECT_EQ(b, (std::vector<double>{8.0, 0.0, 1.0}));
  POLY_FSCALE(2, 2.0, 2, a, b);
  EXPECT_EQ(a, (std::vector<double>{4.0, 2.0, 1.0}));
  EXPECT_EQ(b, (std::vector<double>{4.0, 0.0, 8.0}));
  POLY_FSCALE(2, 2.0, 3, a, b);
  EXPECT_EQ(a, (std::vector<double>{4.0, 2.0, 1.0}));

  // The designs from the textbook poles: Butterworth on the unit circle,
  // Chebyshev at -sinh(v) sin(t_k) + j cosh(v) cos(t_k), v = asinh(1/eps)/n.
  for (int32_t kind : {1, 2})
    for (int32_t n : {2, 3, 6, 10}) {
      const double ripple = 0.8, w = 377.0, q = 3.0;
      const double eps = std::sqrt(std::pow(10.0, ripple / 10.0) - 1.0);
      // The angles t_k lie strictly between 0 and pi, so the real parts are negative. For m = 2
      // the Butterworth poles are -0.707 + 0.707j and its conjugate.
      auto poles = [&](int32_t m) {
        std::vector<Cplx> p(static_cast<std::size_t>(m));
        const double v = std::asinh(1.0 / eps) / m;
        for (int32_t k = 1; k <= m; ++k) {
          const double t = (2 * k - 1) * PI / (2 * m);
          p[static_cast<std::size_t>(k - 1)] =
              kind == 1 ? Cplx(-std::sin(t), std::cos(t))
                        : Cplx(-std::sinh(v) * std::sin(t), std::cosh(v) * std::cos(t));
        }
        return p;
      };
      auto edge = [&](int32_t m) { return kind == 1 ? 1.0 : ChebyshevEdge(m, ripple); };
      auto gain = [&](int32_t m) {
        return kind == 2 && m % 2 == 0 ? std::pow(10.0, -ripple / 20.0) : 1.0;
      };
      // Coefficients of one design differ by powers of w = 377, so the tolerance is taken from the
      // largest of them. The maximum is chosen by magnitude but returned with its sign, hence the
      // fabs on top.
      auto close = [](const C11& x, const C11& y, const char* what) {
        const double top = *std::max_element(y.begin(), y.end(), [](double u, double v) {
          return std::fabs(u) < std::fabs(v);
        });
        for (std::size_t k = 0; k < 11; ++k) EXPECT_NEAR(x[k], y[k], 1e-12 * std::fabs(top)) << what << " " << k;
      };
      // Low- and high-pass.
      for (int32_t band : {1, 2}) {
        C11 den{}, num{};
        POLY_ROOTS(poles(n), n, den);
        // den[0] is the prototype's denominator at s = 0, so this numerator gives the wanted DC
        // gain. It has to be set before the scaling, which for the high-pass moves it to s^n.
        num[0] = gain(n) * den[0];
        // The unscaled Chebyshev prototype has its ripple edge at 1 rad/s and its 3-dB point at
        // edge(n); this brings the 3-dB point to w. For n = 2 the edge is 1.2695, so wc is about
        // 297 for the low-pass and 479 for the high-pass.
        const double wc = band == 1 ? w / edge(n) : w * edge(n);
        POLY_FSCALE(n, wc, band, std::span<double>(num), std::span<double>(den));
        const Design d = Make(n, ripple, w, q, kind, band);
        close(d.den, den, "den");
        close(d.num, num, "num");
      }
      if (n % 2 != 0) continue;
      // Band-pass and band-stop: the prototype of half the order with
      // s -> (s^2 + W^2)/(B s), B = W/(Q F), and s -> B s/(s^2 + W^2),
      // B = F W/Q.
      const int32_t m = n / 2;
      const std::vector<Cplx> p = poles(m);
      Cplx neg = 1.0;
      // The product of the negated poles is the prototype's denominator at s = 0. The poles come
      // in conjugate pairs or are real, so its imaginary part is only rounding and real() drops
      // it.
      for (Cplx x : p) neg *= -x;
      const double f = edge(m);
      std::vector<Cplx> a2(p.size()), a1(p.size()), a0(p.size());
      // Each factor (s^2 + W^2)/(B s) - p is multiplied by s, giving s^2/B - p s + W^2/B with 1/B
      // = f q/w. The m multiplications by s are why the numerator's one entry stands at s^m.
      for (std::size_t k = 0; k < p.size(); ++k) a2[k] = f * q / w, a1[k] = -p[k], a0[k] = w * q * f;
      C11 den{}, num{};
      POLY_QUADMUL(a2, a1, a0, m, den);
      num[static_cast<std::size_t>(m)] = gain(m) * neg.real();
      Design d = Make(n, ripple, w, q, kind, 3);
      close(d.den, den, "band-pass den");
      close(d.num, num, "band-pass num");
      // Here each factor B s/(s^2 + W^2) - p is multiplied by s^2 + W^2, giving -p s^2 + B s - p
      // W^2 with B = f w/q. The numerator therefore becomes (s^2 + W^2)^m, built next and then
      // scaled to the prototype's DC gain.
      for (std::size_t k = 0; k < p.size(); ++k) a2[k] = -p[k], a1[k] = f * w / q, a0[k] = -w * w * p[k];
      POLY_QUADMUL(a2, a1, a0, m, den);
      for (std::size_t k = 0; k < p.size(); ++k) a2[k] = 1.0, a1[k] = 0.0, a0[k] = w * w;
      POLY_QUADMUL(a2, a1, a0, m, num);
      for (double& v : num) v *= gain(m) * neg.real();
      d = Make(n, ripple, w, q, kind, 4);
      close(d.den, den, "band-stop den");
      close(d.num, num, "band-stop num");
    }
}

TEST_F(ChlpfnTest, DataADesignCannotBeMadeFrom) {
  // The same component numbers, 9 and 1, are passed to ExpectComponentEnd below, so the two places
  // must agree.
  SETCOMPID(9, 1);
  auto design = [](int32_t n, double ripple, double w, double q, int32_t kind, int32_t band) {
    // The closure is returned and run later, so it captures the arguments by copy; references to
    // them would dangle. The finiteness check is reached only by the designs from which CHLPFN
    // returns.
    return [=] {
      std::array<double, 11> den{}, num{};
      CHLPFN(n, ripple, w, q, kind, band, den, num);
      for (double v : den) EXPECT_TRUE(std::isfinite(v));
    };
  };
  const std::string order = "Filter order must be 1 to 10; it is ";
  const std::string ripple = "Chebyshev pass-band ripple must be above 0 and at most 3.0103 dB; it is ";
  const std::string freq = "Filter frequency must be above 0 rad/s; it is ";
  const std::string qtext = "Filter Q must be above 0; it is ";
  // The cases below take c_str() pointers into these strings by position, so the vector must
  // outlive them unchanged, and a new text belongs at the end or the indices shift.
  const std::vector<std::string> texts = {
      order + "11", order + "0", order + "-4", ripple + "0.0", ripple + "-1.0",
      ripple + "3.0104", ripple + "NaN", freq + "0.0", freq + "-314.0", qtext + "0.0",
      qtext + "-2.0"};
  // NaN fails every ordered comparison, so it needs a case of its own: a range test that only asks
  // whether the ripple is too small or too large would let it through. A null text marks data that
  // must be accepted.
  const ComponentEnd cases[] = {
      {"order 11", design(11, 1.0, 1.0, 1.0, 1, 1), texts[0].c_str(), "CHLPFN"},
      {"order 0", design(0, 1.0, 1.0, 1.0, 1, 1), texts[1].c_str(), "CHLPFN"},
      {"order -4 band-pass", design(-4, 1.0, 1.0, 1.0, 1, 3), texts[2].c_str(), "CHLPFN"},
      {"ripple 0", design(3, 0.0, 1.0, 1.0, 2, 1), texts[3].c_str(), "CHLPFN"},
      {"ripple -1", design(3, -1.0, 1.0, 1.0, 2, 2), texts[4].c_str(), "CHLPFN"},
      {"ripple above 3.0103", design(4, 3.0104, 1.0, 1.0, 2, 3), texts[5].c_str(), "CHLPFN"},
      {"ripple NaN", design(4, std::nan(""), 1.0, 1.0, 2, 1), texts[6].c_str(), "CHLPFN"},
      {"W 0", design(2, 1.0, 0.0, 1.0, 1, 1), texts[7].c_str(), "CHLPFN"},
      {"W negative", design(2, 1.0, -314.0, 1.0, 2, 4), texts[8].c_str(), "CHLPFN"},
      {"Q 0 band-pass", design(2, 1.0, 1.0, 0.0, 1, 3), texts[9].c_str(), "CHLPFN"},
      {"Q negative band-stop", design(4, 1.0, 1.0, -2.0, 2, 4), texts[10].c_str(), "CHLPFN"},
      // The ripple is a Chebyshev's only, Q a band filter's only.
      {"Butterworth ripple 0", design(3, 0.0, 1.0, 0.0, 1, 1), nullptr, ""},
      {"low-pass Q 0", design(3, 1.0, 1.0, 0.0, 2, 1), nullptr, ""},
      {"ripple 3.0103", design(5, 3.0103, 1.0, 0.0, 2, 2), nullptr, ""},
  };
  for (const ComponentEnd& c : cases) {
    // Cleared before each case so that the console text compared belongs to that case alone.
    ClearConsole();
    const int status = ExitStatus(c.call);
    ExpectComponentEnd(c, status, Console(), 9, 1);
  }
  // An odd order for a band filter: the warning and message 401.
  for (int32_t band : {3, 4}) {
    ClearConsole();
    EXPECT_EQ(ExitStatus(design(5, 1.0, 1.0, 1.0, 1, band)), 0);
    const std::vector<std::string> lines = ConsoleLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], " WARNING: BANDPASS OR BANDSTOP FILTER ORDER");
    EXPECT_EQ(lines[2], " MUST BE AN EVEN NUMBER; CHANGE ORDER FROM  5");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], " **** SORRY, MAXIMUM OF FOUR ATTEMPTS ALLOWED ****");
    EXPECT_TRUE(HasLine(lines, " **** EXECUTION TERMINATING  ****")) << Console();
    EXPECT_TRUE(HasLine(lines, AbortLine("OUTMSG"))) << Console();
  }
}

}  // namespace
}  // namespace kavro::test
