// The B-H curve of a core transformer, in both directions, and the copy of
// its branch fluxes into the model storage.
#include <cmath>
#include <span>

#include "storage/storage.h"
#include "transformers/umec.h"

namespace kavro {

namespace {

// Points 1 .. 10 of a curve column; the curve ends before the first value
// that is not positive.
struct Curve {
  const double* b;  // fluxes
  const double* h;  // forces
};

Curve curve(int32_t k) { return {&TRFRW08(1, k), &TRFRW09(1, k)}; }

// The working point of the magnitude g on the column `key` (the fluxes for
// PHI -> F, the forces for F -> PHI): the segment's slope s and the
// segment's start (b0, h0), with S = 0 on the linear part below point 1.
struct Segment {
  int32_t S;
  double s, b0, h0;
};

Segment segment(const Curve& c, const double* key, double g) {
  if (g < key[0] || !(key[1] > 0.0)) return {0, c.b[0] / c.h[0], 0.0, 0.0};
  // The first point beyond g ends the segment; past the curve's last point
  // the last segment goes on.
  int32_t m = 1;  // 0-based index of the segment's end
  while (m < 9 && key[m] <= g && key[m + 1] > 0.0) ++m;
  const double s = (c.b[m] - c.b[m - 1]) / (c.h[m] - c.h[m - 1]);
  return {1, s, c.b[m - 1], c.h[m - 1]};
}

}  // namespace

void UMEC_BHPERM(int32_t k, double PHI, double& F, int32_t& S, double a, double l, double& P) {
  if (TRFXW05(k) != 1) {
    P = a * TRFRW12(k) / l;
    S = 0;
    F = PHI / P;
    return;
  }
  const Curve c = curve(k);
  const double g = std::fabs(PHI / a);
  const Segment seg = segment(c, c.b, g);
  S = seg.S;
  const double h = seg.S == 0 ? g / seg.s : seg.h0 + (g - seg.b0) / seg.s;
  F = PHI / a > 0.0 ? h * l : -(l * h);
  P = F != 0.0 ? PHI / F : seg.s * a / l;
}

void UMEC_BHINV(int32_t k, double F, double& PHI, int32_t& S, double a, double l, double& P) {
  if (TRFXW05(k) != 1) {
    P = a * TRFRW12(k) / l;
    S = 0;
    PHI = F * P;
    return;
  }
  const Curve c = curve(k);
  const double g = std::fabs(F / l);
  const Segment seg = segment(c, c.h, g);
  S = seg.S;
  const double b = seg.S == 0 ? g * seg.s : (g - seg.h0) * seg.s + seg.b0;
  PHI = F / l > 0.0 ? b * a : -(a * b);
  P = F != 0.0 ? PHI / F : seg.s * a / l;
}

void UMEC_STORE(int32_t k) {
  const int32_t nb = TRFXW03(k);
  const std::span<double> slots = TAKE_STOR(19);
  for (int32_t j = 1; j <= nb && j <= 19; ++j) slots[static_cast<std::size_t>(j - 1)] = NETRW10(j, k);
}

}  // namespace kavro
