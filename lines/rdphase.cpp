// The phase-domain frequency-dependent line reader ("FRE-PHASE"): the
// characteristic admittance Yc, fitted column by column with poles of its
// own, and the propagation function H, split into delay groups each with a
// travel time and poles shared by all its elements, both given directly in
// phase quantities as constant terms, poles and residues. Every pole term
// r/(s + q) becomes a recursive convolution over one step with the input
// taken linear over the step,
//   x = e x' + alpha u + beta u',  e = exp(-q dt),
//   alpha = (1 - (1 - e)/(q dt))/q,  beta = ((1 - e)/(q dt) - e)/q,
// kept as a state s = e s' + u' with the output Re(s r (e alpha + beta)); the
// present input's weight Re(r alpha) goes into the conductance G of the line
// end (Yc) and into the direct terms (H). Poles of 1E15 rad/s or more lie
// beyond the fit: their terms are constants, folded into d and the direct
// terms wherever they stand in their lists.
#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "casefiles/linereader.h"
#include "lines/lines.h"
#include "lines/tlline.h"
#include "storage/arrays_tl.h"
#include "storage/dims.h"
#include "storage/parameters.h"
#include "storage/runstate.h"

namespace kavro::tlline {

namespace {

constexpr double FAST = 1.0E15;

struct Coef {
  Cplx e, alpha, beta;
};
Coef coefficients(const Cplx& q) {
  const double dt = DELT;
  const Cplx e = std::exp(-q * dt);
  const Cplx ramp = (1.0 - e) / (q * dt);
  return {e, (1.0 - ramp) / q, (ramp - e) / q};
}

bool is_fast(const Cplx& q) { return std::abs(q) >= FAST; }

// The constant a fast pole's term leaves: Re(r/q), 0 for an infinite pole.
double folded(const Cplx& r, const Cplx& q) {
  if (!std::isfinite(q.real()) || !std::isfinite(q.imag())) return 0.0;
  return (r / q).real();
}

// A pole that no convolution can take: not a number, or at s = 0.
void check_pole(const Line& c, const Cplx& q, const std::string& where) {
  if (std::isnan(q.real()) || std::isnan(q.imag()))
    BAD_LINE(c, "a pole of " + where + " of line # " + std::to_string(c.family) + " is not a number");
  if (q == Cplx{})
    BAD_LINE(c, "a pole of " + where + " of line # " + std::to_string(c.family) + " lies at s = 0");
}

// The entries of the packed tables and of the rings that the phase-domain
// lines before line P take.
struct Taken {
  int64_t rings = 0;   // PHSPARSE6, PHSPARSE7
  int64_t states = 0;  // PHSPARSE3, PHSPARSE4
};
Taken taken_before(int32_t P) {
  Taken t;
  for (int32_t p = 1; p < P; ++p) {
    const int64_t n = PHBASIC3(p);
    t.rings += n * (int64_t{TLIW04(p)} + 1);
    for (int32_t g = 1; g <= PHBASIC5(p); ++g) t.states += n * TLIW07(g, p);
  }
  return t;
}

// The characteristic admittance of line P, n conductors: records 4 to 6,
// the fast poles folded, the conductance G into TLRW21 and TLRW05, the
// residues with their step coefficients appended to PHSPARSE2.
void admittance(const Line& c, int32_t P, int32_t n) {
  const tlread::Block& b = c.block;
  tlread::LABEL(b);
  for (int32_t j = 1; j <= n; ++j) {
    const int32_t poles = std::max(tlread::INT_VALUE(b), int32_t{0});
    ROOM(c, 49, 0, poles);
    TLIW08(j, P) = poles;
    for (int32_t k = 1; k <= poles; ++k) {
      TLCW11(j, k) = -tlread::COMPLEX_PAIR(b);
      for (int32_t i = 1; i <= n; ++i) TLCW10(i, j, k) = tlread::COMPLEX_PAIR(b);
    }
  }
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) TLRW28(i, j) = tlread::REAL_VALUE(b);

  // The fast poles folded into d; the others kept in their order.
  int64_t residues = 0;
  for (int32_t j = 1; j <= n; ++j) {
    int32_t kept = 0;
    for (int32_t k = 1; k <= TLIW08(j, P); ++k) {
      const Cplx q = TLCW11(j, k);
      check_pole(c, q, "column " + std::to_string(j) + " of the characteristic admittance");
      if (is_fast(q)) {
        for (int32_t i = 1; i <= n; ++i) TLRW28(i, j) += folded(TLCW10(i, j, k), q);
        continue;
      }
      if (++kept == k) continue;
      TLCW11(j, kept) = q;
      for (int32_t i = 1; i <= n; ++i) TLCW10(i, j, kept) = TLCW10(i, j, k);
    }
    TLIW08(j, P) = kept;
    residues += int64_t{n} * kept;
  }
  ROOM(c, 47, NTLPHYRES, residues);

  for (int32_t j = 1; j <= n; ++j)
    for (int32_t k = 1; k <= TLIW08(j, P); ++k) {
      const Coef f = coefficients(TLCW11(j, k));
      TLCW06(k, j, P) = f.e;
      TLCW09(j, k) = f.alpha;
      TLCW08(j, k) = f.beta;
    }
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) {
      double g = TLRW28(i, j);
      for (int32_t k = 1; k <= TLIW08(j, P); ++k) g += (TLCW09(j, k) * TLCW10(i, j, k)).real();
      TLRW21(i, j, P) = g;
      TLRW05(i, j) = g;
    }
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t k = 1; k <= TLIW08(j, P); ++k)
        PHSPARSE2(++NTLPHYRES) = TLCW10(i, j, k) * (TLCW06(k, j, P) * TLCW09(j, k) + TLCW08(j, k));
}

// The whole steps and the fraction of each delay group's travel time.
void travel_times(const Line& c, int32_t P, int32_t groups) {
  int32_t longest = 0;
  for (int32_t g = 1; g <= groups; ++g) {
    const double tau = TLRW27(g);
    if (!std::isfinite(tau))
      BAD_LINE(c, "the travel time of delay group " + std::to_string(g) + " of line # " +
                      std::to_string(c.family) + " is not a number");
    double s = c.inflength ? 1.0 : tau / DELT;
    if (s < 1.0) {
      SHORT_TRAVEL(c, s, true);
      s = 1.0;
    }
    int32_t d = 0;
    double f = 0.0;
    tlread::RING_OF(s, c.interp, d, f);
    if (d < 1) {
      d = 1;
      f = 0.0;
    }
    TLIW05(P, g) = d;
    TLXW11(P, g) = f;
    longest = std::max(longest, d);
  }
  PHBASIC4(P) = 0;
  for (int32_t g = 1; g <= groups; ++g) TLIW06(g, P) = 2;
  TLIW04(P) = groups < 1 ? 0 : longest;
}

// The propagation function of line P: records 7 to 14, the direct terms
// into PHSPARSE5 and the residues of the kept poles into PHSPARSE1; then
// the travel times, and the step coefficients of the residues.
void propagation(const Line& c, int32_t P, int32_t n) {
  const tlread::Block& b = c.block;
  tlread::LABEL(b);
  tlread::LABEL(b);
  const int32_t groups = std::max(tlread::INT_VALUE(b), int32_t{0});
  // The group tables are as long as the conductor tables.
  ROOM(c, 43, 0, groups);
  PHBASIC5(P) = groups;
  tlread::LABEL(b);
  for (int32_t g = 1; g <= groups; ++g) TLRW27(g) = tlread::REAL_VALUE(b);
  tlread::LABEL(b);
  for (int32_t g = 1; g <= groups; ++g) {
    const int32_t poles = std::max(tlread::INT_VALUE(b), int32_t{0});
    ROOM(c, 49, 0, poles);
    TLIW07(g, P) = poles;
    for (int32_t k = 1; k <= poles; ++k) TLCW07(g, k) = -tlread::COMPLEX_PAIR(b);
  }
  tlread::LABEL(b);

  // What the groups take of the packed tables, before any is written.
  const int64_t nn = int64_t{n} * n;
  int64_t kept = 0;
  for (int32_t g = 1; g <= groups; ++g)
    for (int32_t k = 1; k <= TLIW07(g, P); ++k) {
      check_pole(c, TLCW07(g, k), "delay group " + std::to_string(g));
      if (!is_fast(TLCW07(g, k))) ++kept;
    }
  ROOM(c, 45, NTLPHHDIR, nn * groups);
  ROOM(c, 46, NTLPHHRES, nn * kept);
  ROOM(c, 48, taken_before(P).states, n * kept);

  const int32_t first_residue = NTLPHHRES;
  const int32_t first_direct = NTLPHHDIR;
  for (int32_t g = 1; g <= groups; ++g)
    for (int32_t j = 1; j <= n; ++j)
      for (int32_t i = 1; i <= n; ++i) {
        double& direct = PHSPARSE5(++NTLPHHDIR);
        direct = 0.0;
        for (int32_t k = 1; k <= TLIW07(g, P); ++k) {
          const Cplx r = tlread::COMPLEX_PAIR(b);
          const Cplx q = TLCW07(g, k);
          if (is_fast(q))
            direct += folded(r, q);
          else
            PHSPARSE1(++NTLPHHRES) = r;
        }
      }
  // The kept poles of each group, in their order, as their residues were
  // appended.
  for (int32_t g = 1; g <= groups; ++g) {
    int32_t m = 0;
    for (int32_t k = 1; k <= TLIW07(g, P); ++k) {
      const Cplx q = TLCW07(g, k);
      if (is_fast(q)) continue;
      ++m;
      TLCW07(g, m) = q;
    }
    TLIW07(g, P) = m;
  }

  travel_times(c, P, groups);
  ROOM(c, 44, taken_before(P).rings, int64_t{n} * (int64_t{TLIW04(P)} + 1));

  int32_t pos = first_residue;
  int32_t dir = first_direct;
  std::vector<Coef> f;
  for (int32_t g = 1; g <= groups; ++g) {
    f.clear();
    for (int32_t k = 1; k <= TLIW07(g, P); ++k) {
      f.push_back(coefficients(TLCW07(g, k)));
      TLCW05(k, g, P) = f.back().e;
    }
    for (int32_t j = 1; j <= n; ++j)
      for (int32_t i = 1; i <= n; ++i) {
        double& direct = PHSPARSE5(++dir);
        for (const Coef& k : f) {
          Cplx& r = PHSPARSE1(++pos);
          direct += (r * k.alpha).real();
          r *= k.e * k.alpha + k.beta;
        }
      }
  }
}

}  // namespace

void READ_FREPHASE(Line& c) {
  const int32_t P = c.family;
  tlread::OPTIONS(c.interp, c.inflength);
  if (!tlread::SECTION_KEY(CURLINE)) tlread::KEY_IN_BLOCK(c.block);
  TLIW03(P) = LVAL(c.inflength);

  tlread::LABEL(c.block);
  tlread::LABEL(c.block);
  if (tlread::INT_VALUE(c.block) != c.n) CONDUCTOR_COUNT(c);
  const int32_t n = c.n;
  ROOM(c, 43, 0, n);

  admittance(c, P, n);
  propagation(c, P, n);
  if (c.block.header) CLOSEFILE();
}

}  // namespace kavro::tlline
