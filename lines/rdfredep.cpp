// The frequency-dependent modal line reader ("FRE-DEP"): per mode its travel
// time, the fitted surge impedance, the fitted propagation function and the
// fitted entries of its column of the modal transformation, each fitted
// function turned into the constants of its recursive convolution over one
// time step.
#include <algorithm>
#include <cmath>
#include <complex>
#include <string>

#include "casefiles/linereader.h"
#include "lines/lines.h"
#include "lines/tlline.h"
#include "storage/arrays_tl.h"
#include "storage/dims.h"
#include "storage/fmtio.h"
#include "storage/outmsg.h"
#include "storage/parameters.h"
#include "storage/runstate.h"

namespace kavro::tlline {

namespace {

constexpr double FAST = 1.0E15;  // a pole or zero at or above it lies beyond the fit

enum Function { SURGE = 1, PROPAGATION = 2, ENTRY = 3 };

std::string which(const Line& c, int32_t k, Function f) {
  static const char* const NAMES[] = {"", "surge impedance", "propagation function",
                                      "transformation entry"};
  return "the " + std::string(NAMES[f]) + " of mode " + std::to_string(k) + " of line # " +
         std::to_string(c.family);
}

// A fitted function as its poles p (term r/(s + p)), residues r and
// constant term k0.
struct Fit {
  int32_t np = 0;
  double k0 = 0.0;
};

// An inline block: zeros and poles to residues. The zeros beyond the poles
// are not used; a pole or zero beyond the fit ends the function there.
Fit inline_fit(const Line& c, const tlread::FittedHead& h, int32_t np, int32_t k, Function f) {
  int32_t nz = std::min(h.nz, np);
  for (int32_t i = 1; i <= np; ++i) {
    bool cut = false;
    if (TLRW02(i) >= FAST) {
      np = i - 1;
      cut = true;
    } else if (i <= nz && TLXW02(i) >= FAST) {
      np = i;
      cut = true;
    }
    if (cut) {
      nz = std::min(nz, f == PROPAGATION ? std::max(np - 1, 0) : np);
      break;
    }
  }
  for (int32_t i = 1; i <= np; ++i)
    if (TLRW02(i) == 0.0 || (i <= nz && TLXW02(i) == 0.0))
      BAD_LINE(c, which(c, k, f) + " has a pole or zero at s = 0");
  for (int32_t i = 1; i <= np; ++i)
    for (int32_t j = 1; j < i; ++j)
      if (TLRW02(i) == TLRW02(j)) BAD_LINE(c, which(c, k, f) + " has a repeated pole");
  double K = h.gain;
  double k0 = 0.0;
  PZ_RESIDUES(nz, np, K, k0, 1);
  for (int32_t j = 1; j <= np; ++j) {
    TLCW12(j) = Cplx(TLRW02(j), 0.0);
    TLCW13(j) = Cplx(TLRW03(j), 0.0);
  }
  return {np, k0};
}

// Reads one fitted block into poles TLCW12 and residues TLCW13 (both forms).
Fit read_fit(const Line& c, int32_t k, Function f) {
  const bool cf = c.block.header;
  const tlread::FittedHead h = tlread::FITTED_HEAD(c.block, cf);
  int32_t np = h.np;
  if (np > ND8) {
    if (c.block.header) WRITE_LIST(OUTUNIT, {"Line/Cable Name :", c.msgname});
    OUTMSG(276, ND8, c.family, 0, 0.0, 0.0, LASTLINE().view());
    np = ND8;
  }
  const auto keep = static_cast<std::size_t>(np);
  if (!cf) {
    const auto zeros = static_cast<std::size_t>(std::min(h.nz, ND8));
    tlread::FITTED_VALUES(c.block, cf, h,
                          {.zeros = std::span<double>(TLXW02.data(), zeros),
                           .poles = std::span<double>(TLRW02.data(), keep)});
    return inline_fit(c, h, np, k, f);
  }
  tlread::FITTED_VALUES(c.block, cf, h,
                        {.cpoles = std::span<Cplx>(TLCW12.data(), keep),
                         .cresidues = std::span<Cplx>(TLCW13.data(), keep)});
  for (int32_t j = 1; j <= np; ++j) {
    TLCW12(j) = -TLCW12(j);
    if (TLCW12(j) == Cplx{}) BAD_LINE(c, which(c, k, f) + " has a pole at s = 0");
  }
  return {np, h.gain};
}

// The surge impedance k0 + sum r/(s + p) of mode M: with the current held
// over a step, each pole's part is z1 times the present current plus z1
// times a state that decays by e = z1 z2 per step; the line end's
// conductance is 1 / (k0 + sum z1).
void surge_impedance(const Line& c, int32_t k, int32_t M, const Fit& fit) {
  ROOM(c, 35, TLIV06, fit.np);
  TLMODE01(M) = fit.np;
  double z = fit.k0;
  for (int32_t j = 1; j <= fit.np; ++j) {
    const Cplx p = TLCW12(j);
    const Cplx r = TLCW13(j);
    const Cplx e = std::exp(-p * DELT);
    const Cplx z1 = (r / p) * (1.0 - e);
    const int32_t h = TLIV06 + j;
    TLZSURG1(h) = z1;
    // A pole without residue adds nothing, and its state stays 0.
    TLZSURG2(h) = z1 == Cplx{} ? Cplx{} : e / z1;
    z += z1.real();
  }
  if (z == 0.0) BAD_LINE(c, which(c, k, SURGE) + " sums to 0: its line end has no conductance");
  TLXW04(M) = 1.0 / z;
  TLIV06 += fit.np;
}

// The propagation function k0 + sum r/(s + p) of mode M, its input taken
// linear over a step: x = a x' + b u + c u'.
void propagation(const Line& c, int32_t M, const Fit& fit) {
  ROOM(c, 34, TLIV07, fit.np);
  TLMODE02(M) = fit.np;
  TLXW05(M) = fit.k0;
  for (int32_t j = 1; j <= fit.np; ++j) {
    const Cplx p = TLCW12(j);
    const Cplx r = TLCW13(j);
    const Cplx e = std::exp(-p * DELT);
    const Cplx ramp = (1.0 - e) / (p * DELT);
    const int32_t q = TLIV07 + j;
    TLRCPF3(q) = e;
    TLRCPF4(q) = (r / p) * (1.0 - ramp);
    TLRCPF5(q) = (r / p) * (ramp - e);
  }
  TLIV07 += fit.np;
}

}  // namespace

void READ_FREDEP(Line& c) {
  const int32_t L = c.family;
  FixedText<8> keyword;
  int32_t n = 0, unused = 0, ss1 = 0, ss2 = 0;
  tlread::LIST_AGAIN(c.block, {keyword, n, unused, ss1, ss2});
  MODAL_RECORD(c, n, ss1, ss2);
  if (!c.block.header) {
    if (c.n < 0 || c.n > ND5) OUTMSG(31, ND5, L, 0, 0.0, 0.0, LASTLINE().view());
    SUBSYSTEM_RANGE(c, c.ss1, c.ss2, L, LINE_NAME);
  }
  tlread::OPTIONS(c.interp, c.inflength);
  TLBASIC5(L) = LVAL(c.inflength);

  const int32_t nn = c.n;
  if (nn >= 1) {
    if (!c.block.header) ROOM(c, 36, c.q0, nn);
    ROOM(c, 32, c.t0, int64_t{nn} * nn);
  }
  for (int32_t k = 1; k <= nn; ++k) {
    const int32_t M = ++TLIV08;
    TLRW07(M, 1) = TLRW07(M, 2) = TLRW06(M, 1) = TLRW06(M, 2) = 0.0;
    const int32_t col = c.t0 + (k - 1) * nn;
    for (int32_t m = 1; m <= nn; ++m) TLTI(col + m) = 0.0;
    int32_t a = 0, b = 0;
    double tau = 0.0;
    tlread::LIST_RECORD(c.block, {a, b, tau});
    if (!c.block.header) {
      END_NODES(c, c.ss1, c.ss2, a, b, L, true);
      TLMODE05(M) = a;
      TLMODE04(M) = b;
    }
    TRAVEL_TIME(c, k, M, tau);
    surge_impedance(c, k, M, read_fit(c, k, SURGE));
    propagation(c, M, read_fit(c, k, PROPAGATION));
    for (int32_t m = 1; m <= nn; ++m) {
      const Fit entry = read_fit(c, k, ENTRY);
      TLTI(col + m) = entry.k0;
      TLMODE03(col + m) = entry.np;
    }
    TLIV04 += nn;
  }
  if (nn >= 1) MODAL_CONDUCTANCE(c);
  if (c.block.header) CLOSEFILE();
}

}  // namespace kavro::tlline
