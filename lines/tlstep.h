// What the per-step line routines share (used inside lines/ only).
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>

namespace kavro::tlstep {

using Cplx = std::complex<double>;

// Checks once per run, on its first step, that every index the per-step
// line routines take from the line tables (nodes, subsystems, rows, modes,
// ring slots, poles) lies within the arrays, so that the steps can walk the
// tables without checking each access. A table that does not fit (a
// snapshot that disagrees with its dimensions) ends the run, naming the
// table.
void VALIDATE();

// The stages of the phase-domain and of the MFDTD lines in a step.
void PHASE_DOMAIN_LINES();
void MFDTD_LINES();

// The tables through which every family's step reaches the network, 0-based:
// the family of each terminal row, the line-end currents, the node
// voltages and the line injections (VNODE and TLINJ share their layout).
struct EndTables {
  const int32_t* rowtype;  // column 1 of RUNIW01
  double* ends;            // RUNRW02
  int32_t ends_ld;
  const double* vnode;
  double* tlinj;
  int32_t nodes_ld;
};
EndTables END_TABLES();

// Re(a b) and a b for complex a, b, written out.
inline double re_mul(const Cplx& a, const Cplx& b) {
  return a.real() * b.real() - a.imag() * b.imag();
}
inline Cplx mul(const Cplx& a, const Cplx& b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// One MFDTD segment's pole states over a step, and its convolution term.
// The segment's currents at three successive half steps (newest xn, middle
// xm, oldest xo) drive the state psi(i, k) of conductor i and pole k, which
// lies at psi[i + k * pstride]:
//   psi = psi e_k + (2 xm - xn - xo) zeta2_k + (xm - xo) xhi2_k;
// the term out(i) = Re sum_k sum_j (R_k / p_k)(i, j) psi(j, k), with R/p
// stored by columns (leading extent ld) one matrix every rstride entries.
inline void PSI_SEGMENT(int32_t np, int32_t n, const double* xn, const double* xm,
                        const double* xo, Cplx* psi, std::ptrdiff_t pstride, const Cplx* polexp,
                        const double* zeta2, const double* xhi2, const Cplx* rp, std::ptrdiff_t ld,
                        std::ptrdiff_t rstride, double* out) {
  for (int32_t i = 0; i < n; ++i) out[i] = 0.0;
  for (int32_t k = 0; k < np; ++k) {
    const Cplx e = polexp[k];
    const double z2 = zeta2[k], x2 = xhi2[k];
    Cplx* s = psi + k * pstride;
    for (int32_t i = 0; i < n; ++i) {
      const double u = (2.0 * xm[i] - xn[i] - xo[i]) * z2 + (xm[i] - xo[i]) * x2;
      s[i] = mul(s[i], e) + u;
    }
    const Cplx* R = rp + k * rstride;
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) out[i] += re_mul(R[i + j * ld], s[j]);
  }
}

}  // namespace kavro::tlstep
