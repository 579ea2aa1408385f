// FFT_RADIX2, FFT_SEQUENCE and FFT_FREQ.
#include "controls/fft_blocks.h"

#include <array>
#include <cmath>

#include "controls/blockerrors.h"
#include "controls/slots.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

constexpr int32_t MAX_SAMPLES = 512;

// Complex values of the transform in plain arithmetic: the library's
// complex product guards against infinities at a cost the hot loop does not
// need.
struct Cx {
  double re, im;
};
inline Cx mul(Cx a, Cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

// e^(-j 2 pi / 2^d), d = 0 to 9: the root of unity of each stage, made once.
const std::array<Cx, 10> STAGE_ROOT = [] {
  std::array<Cx, 10> r{};
  for (std::size_t d = 0; d < r.size(); ++d) {
    const double a = TWO_PI / static_cast<double>(1 << d);
    r[d] = {std::cos(a), -std::sin(a)};
  }
  return r;
}();

// Two work rows of the transform; scratch between calls.
std::array<Cx, MAX_SAMPLES> WORK_A, WORK_B;

// One stage of the self-sorting decimation in frequency on n points with
// blocks of l: the butterflies of the two halves, the difference of block i
// turned by u^i (u^i as a running product), the sum and the turned
// difference of each block written side by side.
void stage(const Cx* x, Cx* y, int32_t n, int32_t l, Cx u) {
  const int32_t half = n / 2;
  const int32_t blocks = half / l;
  Cx t{1.0, 0.0};
  for (int32_t i = 0; i < blocks; ++i) {
    const Cx* a = x + i * l;
    const Cx* b = a + half;
    Cx* y0 = y + 2 * i * l;
    Cx* y1 = y0 + l;
    for (int32_t c = 0; c < l; ++c) {
      y0[c] = {a[c].re + b[c].re, a[c].im + b[c].im};
      y1[c] = mul(t, {a[c].re - b[c].re, a[c].im - b[c].im});
    }
    t = mul(t, u);
  }
}

inline double modulus(Cx z) { return std::sqrt(z.re * z.re + z.im * z.im); }

}  // namespace

bool FFT_COUNT_OK(int64_t n) {
  return n == 7 || n == 15 || n == 31 || n == 63 || n == 127 || n == 255;
}

void FFT_COUNT_END(std::string_view name, int64_t n) {
  BLOCK_LIMIT_END(name, "Number of harmonics must be 7, 15, 31, 63, 127 or 255", n);
}

double FFT_PHASE_FORM(int32_t form, double phi) {
  switch (form) {
    case 1:
      return RAD_TO_DEG * phi;
    case 2: {
      const double p = phi + HALF_PI;
      return p > PI_VALUE ? p - TWO_PI : p;
    }
    case 3: {
      const double p = RAD_TO_DEG * phi + 90.0;
      return p > 180.0 ? p - 360.0 : p;
    }
    default:
      return phi;
  }
}

void FFT_RADIX2(std::span<const double> samples, int32_t n, std::span<double> mag,
                std::span<double> phase, double& dc) {
  if (!FFT_COUNT_OK(n)) FFT_COUNT_END("FFT_RADIX2", n);
  const int32_t np = 2 * n + 2;
  int32_t stages = 0;
  while ((1 << stages) < np) ++stages;
  Cx* x = WORK_A.data();
  Cx* y = WORK_B.data();
  for (int32_t i = 0; i < np; ++i) x[i] = {samples[static_cast<std::size_t>(i)], 0.0};
  for (int32_t d = stages; d >= 1; --d) {
    stage(x, y, np, np >> d, STAGE_ROOT[static_cast<std::size_t>(d)]);
    std::swap(x, y);
  }
  // x now holds the transform in natural order. For real samples bin n - h
  // is the conjugate of bin h; both are read as the design reads them.
  const double inv = 1.0 / np;
  for (int32_t h = 1; h <= n; ++h) {
    const Cx p = x[h];
    const Cx m = x[np - h];
    const std::size_t k = static_cast<std::size_t>(h - 1);
    mag[k] = modulus({p.re + m.re, p.im - m.im}) * inv;
    phase[k] = modulus(m) < 1.0E-20 ? 0.0 : std::atan2(-m.im, m.re);
  }
  const double x0 = modulus(x[0]);
  if (!(x0 >= 1.0E-20)) {
    dc = 0.0;
  } else {
    const Cx q = x[np / 2];
    dc = (x[0].re / x0) * modulus({x[0].re + q.re, x[0].im - q.im}) * inv;
  }
}

void FFT_SEQUENCE(int32_t n, int32_t form, std::span<double> ma, std::span<double> mb,
                  std::span<double> mc, std::span<double> pa, std::span<double> pb,
                  std::span<double> pc) {
  // a = -1/2 + j sqrt(3)/2, a^2 its conjugate.
  constexpr double AR = -0.5, AI = 0.8660254037844385;
  constexpr double THIRD = 0.333333333333333;
  auto angle = [form](double re, double im) {
    const double phi = std::sqrt(re * re + im * im) < 1.0E-20 ? 0.0 : std::atan2(im, re);
    return FFT_PHASE_FORM(form, phi);
  };
  for (int32_t i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const double ar = ma[k] * std::cos(pa[k]), ai = ma[k] * std::sin(pa[k]);
    const double br = mb[k] * std::cos(pb[k]), bi = mb[k] * std::sin(pb[k]);
    const double cr = mc[k] * std::cos(pc[k]), ci = mc[k] * std::sin(pc[k]);
    // a B and a^2 B, a C and a^2 C.
    const double abr = AR * br - AI * bi, abi = AR * bi + AI * br;
    const double aabr = AR * br + AI * bi, aabi = AR * bi - AI * br;
    const double acr = AR * cr - AI * ci, aci = AR * ci + AI * cr;
    const double aacr = AR * cr + AI * ci, aaci = AR * ci - AI * cr;
    const double s1r = ar + abr + aacr, s1i = ai + abi + aaci;
    const double s2r = ar + aabr + acr, s2i = ai + aabi + aci;
    const double s0r = ar + br + cr, s0i = ai + bi + ci;
    ma[k] = THIRD * std::sqrt(s1r * s1r + s1i * s1i);
    mb[k] = THIRD * std::sqrt(s2r * s2r + s2i * s2i);
    mc[k] = THIRD * std::sqrt(s0r * s0r + s0i * s0i);
    pa[k] = angle(s1r, s1i);
    pb[k] = angle(s2r, s2i);
    pc[k] = angle(s0r, s0i);
  }
}

void FFT_FREQ(int32_t index, int32_t form, double phase, double initial, double& freq) {
  const std::span<double> slot = TAKE_STOR(2);
  double& f = slot[0];
  double& last = slot[1];
  if (LTEST(FIRSTSTEP)) f = initial;
  if (index == 1) {
    if (TIME >= 2.0 / f) {
      const bool radians = form == 0 || form == 2;
      const double half_turn = radians ? PI_VALUE : 180.0;
      const double per_turn = radians ? HZ_PER_RAD : 0.002777777777778;
      double step = phase - last;
      if (step > half_turn)
        step -= 2.0 * half_turn;
      else if (step < -half_turn)
        step += 2.0 * half_turn;
      f *= 1.0 + step * per_turn;
    }
    last = phase;
  }
  freq = f;
}

}  // namespace kavro
