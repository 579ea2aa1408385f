// What the two forms of the compensator share: where each keeps its state
// in its storage block, the constants of a call, the loading and storing of
// the work record, and the sub-step integration of one network step.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "controls/slots.h"
#include "devices/svc.h"

namespace kavro::svc {

// A form's slot numbers (B + n) of what the two layouts place apart.
struct Layout {
  int32_t vstg;       // VSTG(k, j) at vstg + 10 k + j
  int32_t vgrp, vvlv, icnow, cgrp, nstg, nstages, direction;
  std::array<int32_t, 10> sc1;  // the slot of each SC1 entry
  std::array<int32_t, 14> sc2;
};
extern const Layout RUN_LAYOUT;
extern const Layout FILE_LAYOUT;

// The constants of one call.
struct Data {
  double L = 0.0, R1 = 0.0, Cs = 0.0, Ron = 0.0, Roff = 0.0, Cstage = 0.0, Cmin = 0.0,
         Rdis = 0.0;
  double decay = 0.0;  // Cstage Rdis
  double Kp = 0.0, Ki = 0.0;
  int32_t ncap = 0, nc0 = 0, nsub = 0, nrep = 0;
};

// The eight circuit elements from a run of slots that holds them in the
// order L, R1, Cs, Ron, Roff, Cstage, Cmin, Rdis (both forms store them so).
inline void TAKE_ELEMENTS(const double* e, Data& d) {
  d.L = e[0];
  d.R1 = e[1];
  d.Cs = e[2];
  d.Ron = e[3];
  d.Roff = e[4];
  d.Cstage = e[5];
  d.Cmin = e[6];
  d.Rdis = e[7];
}

// The controls of one call, the caller's variables.
struct Controls {
  double alpha;
  int32_t& request;
  int32_t enable;
  int32_t& direction;
  int32_t& nstages;
  int32_t noPLL;
};

// The circuit state: i1..i8, vc(1..6), iT(1..6), w1..w4.
constexpr int32_t NSTATE = 24;
constexpr int32_t XI = 0, XVC = 8, XIT = 14, XW = 20;
using State = std::array<double, NSTATE>;

// The work record's per-instance part from the block (b(n) = slot B + n)
// and the circuit state; with `first`, the start of a run from the case
// files: stages and valves as the data give them. NCAPW must be set. A
// stage count that the block holds outside 0 to NCAPW ends the run under
// `name`.
void LOAD(Slots<double> b, const Layout& lay, const Data& d, bool first, Controls& c,
          State& x, std::string_view name);

// One network step: the sub-steps and passes, the state and the work
// record's per-instance part stored back into the block.
void ADVANCE(Slots<double> b, const Layout& lay, const Data& d, bool first, Controls& c,
             State& x);

// The voltage across capacitor group m (0-based): the delta's sides from
// VGRP, the star side's as the difference of two terminal voltages.
inline double GROUP_VOLTAGE(const SvcWork& w, int32_t m) {
  if (m < 3) return w.VGRP[m];
  const int32_t next = m == 5 ? 3 : m + 1;
  return w.VGRP[next] - w.VGRP[m];
}

// The phase-locked loop and its pulses on the block's slots.
void PLL(Slots<double> b, double alpha, double kp, double ki, int32_t enable, double va,
         double vb, double vc);

// The constant matrices of the work record from where a form keeps them:
// GAM (64) and GAMB (32) row by row, TCRM (6) row by row, v (8).
void LOAD_MATRICES(const double* gam, const double* tcrm, const double* gamb, const double* v);

// The derivatives of the state from the work record.
void DERIV(const double* x, double* dx);

// The capacitor bank coefficients SC1 and SC2 from the group capacitances
// and the discharge resistance.
void CAP_COEFFICIENTS(const double* C, double R, double* sc1, double* sc2);

// The reduced winding inductance A = T' L9 T (8 by 8, by columns) and the
// row vector v = row 9 of L9 T, from L9 (9 by 9, by columns), T taking the
// ninth current as -(i7 + i8).
void REDUCE_L9(const double* l9, double* a, double* v);
// B, the winding incidence of the capacitor voltages (8 by 4, by columns).
void INCIDENCE(double* b);

// The winding matrices from L9 (9 by 9, by columns): gam = A^-1 (8 by 8)
// and gamb = gam B (8 by 4), both by columns, and v. A zero pivot in the
// inversion ends the run under `name`.
void WINDING_MATRICES(const double* l9, double* gam, double* gamb, double* v,
                      std::string_view name);

// The ends of a set-up that cannot go on: the component message "<what> =
// <value>", then the abnormal end under `name`.
[[noreturn]] void REFUSE(std::string_view name, std::string_view what, double value);
[[noreturn]] void REFUSE(std::string_view name, std::string_view what, int32_t value);
// Refuses a value that is not positive (a NaN included).
inline void POSITIVE(std::string_view name, std::string_view what, double value) {
  if (!(value > 0.0)) REFUSE(name, what, value);
}

}  // namespace kavro::svc
