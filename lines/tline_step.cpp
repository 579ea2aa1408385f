// TLINE_STEP: the history currents of the travelling-wave lines for the
// network solution of a step. From the node voltages of the previous
// solution each modal line's modes send their waves into the rings, take
// the waves that left the other end one travel time ago, and inject the
// resulting history currents at both ends (TLINJ), whose negatives begin
// the line-end currents (RUNRW02). The phase-domain and MFDTD lines follow
// (tlphase_step.cpp, tlmfdtd_step.cpp).
//
// The tables are walked through raw pointers, 0-based: tlstep::VALIDATE has
// checked every index on the run's first step.
#include <complex>

#include "lines/lines.h"
#include "lines/tlstep.h"
#include "storage/arrays.h"
#include "storage/dims.h"
#include "storage/runstate.h"

namespace kavro {

namespace {

// The modal tables of a step, 0-based.
struct Modal : tlstep::EndTables {
  Modal() : EndTables(tlstep::END_TABLES()) {}
  const int32_t* basic1 = TLBASIC1.data();
  const int32_t* basic2 = TLBASIC2.data();
  const int32_t* basic3 = TLBASIC3.data();
  const int32_t* basic4 = TLBASIC4.data();
  const int32_t* basic5 = TLBASIC5.data();
  const double* berg1 = TLBERG1.data();
  const double* berg2 = TLBERG2.data();
  const int32_t* snode = TLMODE05.data();
  const int32_t* rnode = TLMODE04.data();
  const int32_t* ring = TLMODE06.data();
  int32_t* slot = TLXW01.data();
  const int32_t* surges = TLMODE01.data();
  const int32_t* props = TLMODE02.data();
  const double* frac = TLXW03.data();
  const double* g = TLXW04.data();
  const double* k0 = TLXW05.data();
  const double* rw07 = TLRW07.data();  // (q, 1..2): column 2 at + nmodes
  const double* rw06 = TLRW06.data();
  double* w07 = TLRW07.data();
  double* w06 = TLRW06.data();
  const int32_t nmodes = TLRW07.extent(1);
  double* hs = TLMODE08.data();
  double* hr = TLMODE09.data();
  double* ls = TLMODE10.data();
  double* lr = TLMODE11.data();
  double* vsend = TLXW06.data();
  double* vrecv = TLMODE07.data();
  double* buf1 = TLTWBUF1.data();
  double* buf2 = TLTWBUF2.data();
  double* buf3 = TLTWBUF3.data();
  double* buf4 = TLTWBUF4.data();
  const double* tlti = TLTI.data();
  Cplx* cpf1 = TLRCPF1.data();
  Cplx* cpf2 = TLRCPF2.data();
  const Cplx* cpf3 = TLRCPF3.data();
  const Cplx* cpf4 = TLRCPF4.data();
  const Cplx* cpf5 = TLRCPF5.data();
  const Cplx* zs1 = TLZSURG1.data();
  const Cplx* zs2 = TLZSURG2.data();
  Cplx* zs3 = TLZSURG3.data();
  Cplx* zs4 = TLZSURG4.data();
};

using tlstep::mul;
using tlstep::re_mul;

// A Bergeron mode q of line i (0-based), the line's k-th (first when k = 0).
void bergeron(const Modal& t, int32_t i, int32_t k, int32_t q, double vs, double vr, int32_t cur,
              int32_t prev) {
  const double G = t.g[q];
  const double A = t.rw07[q], B = t.rw07[q + t.nmodes];
  const double C = t.rw06[q], D = t.rw06[q + t.nmodes];
  const double h = 2.0 * A - 1.0;
  const double f = t.frac[q];
  const double a = t.berg1[i];
  // The waves leaving each end now, and those that left one travel time ago.
  const double old_r = t.buf2[prev];
  t.buf2[prev] = G * (1.0 + h) * vr - h * t.hr[q];
  const double old_s = t.buf1[prev];
  t.buf1[prev] = G * (1.0 + h) * vs - h * t.hs[q];
  const double dr = t.buf2[cur] + (old_r - t.buf2[cur]) * f;
  const double ds = t.buf1[cur] + (old_s - t.buf1[cur]) * f;
  // The smoothed part of the arriving waves and the remainder.
  const double lr = t.lr[q] + (dr - t.lr[q]) * a;
  const double ls = t.ls[q] + (ds - t.ls[q]) * a;
  t.lr[q] = lr;
  t.ls[q] = ls;
  const double es = A * lr + B * ls + C * (dr - lr) + D * (ds - ls);
  const double er = A * ls + B * lr + C * (ds - ls) + D * (dr - lr);
  const double s = t.berg2[2 * i + (k == 0 ? 0 : 1)];
  t.hr[q] += (er - t.hr[q]) * s;
  t.hs[q] += (es - t.hs[q]) * s;
}

// A "FRE-DEP" mode q whose propagation poles start at g and surge poles at
// h (0-based): recursive convolution of the waves reflected at the other
// end through the propagation function, and of the line current through
// the surge impedance.
void fredep(const Modal& t, int32_t q, bool inflength, int32_t g, int32_t h, double vs,
            double vr, int32_t cur, int32_t prev) {
  const double f = t.frac[q];
  const double G = t.g[q];
  const double old_s = t.buf3[prev];
  const double old_r = t.buf4[prev];
  t.buf3[prev] = vs;
  t.buf4[prev] = vr;
  double ys = 0.0, yr = 0.0;
  if (!inflength) {
    double* us_prev = t.w07 + q + t.nmodes;
    double* ur_prev = t.w06 + q + t.nmodes;
    const double ur = 2.0 * (t.buf4[cur] + (old_r - t.buf4[cur]) * f) -
                      (t.buf2[cur] + (t.rw06[q] - t.buf2[cur]) * f);
    const double us = 2.0 * (t.buf3[cur] + (old_s - t.buf3[cur]) * f) -
                      (t.buf1[cur] + (t.rw07[q] - t.buf1[cur]) * f);
    ys = t.k0[q] * ur;
    yr = t.k0[q] * us;
    for (int32_t p = g, e = g + t.props[q]; p < e; ++p) {
      t.cpf1[p] = mul(t.cpf3[p], t.cpf1[p]) + t.cpf4[p] * ur + t.cpf5[p] * *ur_prev;
      t.cpf2[p] = mul(t.cpf3[p], t.cpf2[p]) + t.cpf4[p] * us + t.cpf5[p] * *us_prev;
      ys += t.cpf1[p].real();
      yr += t.cpf2[p].real();
    }
    t.w07[q] = t.buf1[cur];
    t.buf1[cur] = ys;
    t.w06[q] = t.buf2[cur];
    t.buf2[cur] = yr;
    *us_prev = us;
    *ur_prev = ur;
  }
  // Minus the modal line currents of the previous solution.
  const double js = t.hs[q] - G * vs;
  const double jr = t.hr[q] - G * vr;
  for (int32_t p = h, e = h + t.surges[q]; p < e; ++p) {
    const Cplx decay = mul(t.zs1[p], t.zs2[p]);
    t.zs3[p] = decay * (t.zs3[p] - js);
    t.zs4[p] = decay * (t.zs4[p] - jr);
    ys += re_mul(t.zs1[p], t.zs3[p]);
    yr += re_mul(t.zs1[p], t.zs4[p]);
  }
  t.hs[q] = G * ys;
  t.hr[q] = G * yr;
}

void modal_lines() {
  const Modal t;
  int32_t row = 0;  // 0-based row of the line before
  int32_t q0 = 0, t0 = 0, b = 0, g = 0, h = 0;
  for (int32_t i = 0; i < NTLINE; ++i) {
    while (t.rowtype[row] > 1) ++row;
    const int32_t n = t.basic3[i];
    const double* v1 = t.vnode + static_cast<std::ptrdiff_t>(t.basic1[i] - 1) * t.nodes_ld;
    const double* v2 = t.vnode + static_cast<std::ptrdiff_t>(t.basic2[i] - 1) * t.nodes_ld;
    const double* T = t.tlti + t0;  // T(mode k, conductor c) at k + c n, 0-based
    const bool is_fredep = t.basic4[i] == 1;
    const bool inflength = LTEST(t.basic5[i]);
    for (int32_t k = 0; k < n; ++k) {
      const int32_t q = q0 + k;
      double vs = 0.0, vr = 0.0;
      for (int32_t c = 0; c < n; ++c) {
        vs += T[k + c * n] * v1[t.snode[q0 + c] - 1];
        vr += T[k + c * n] * v2[t.rnode[q0 + c] - 1];
      }
      const int32_t p = t.slot[q];
      const int32_t L = t.ring[q];
      const int32_t cur = b + p - 1;
      const int32_t prev = p == 1 ? b + L - 1 : cur - 1;
      if (is_fredep) {
        fredep(t, q, inflength, g, h, vs, vr, cur, prev);
        g += t.props[q];
        h += t.surges[q];
      } else if (inflength) {
        t.hs[q] = t.hr[q] = 0.0;
      } else {
        bergeron(t, i, k, q, vs, vr, cur, prev);
      }
      t.slot[q] = p + 1 > L ? 1 : p + 1;
      b += L;
    }
    double* end1 = t.ends + static_cast<std::ptrdiff_t>(row) * 2 * t.ends_ld;
    double* end2 = end1 + t.ends_ld;
    double* inj1 = t.tlinj + (v1 - t.vnode);
    double* inj2 = t.tlinj + (v2 - t.vnode);
    for (int32_t c = 0; c < n; ++c) {
      double is = 0.0, ir = 0.0;
      for (int32_t k = 0; k < n; ++k) {
        is += T[k + c * n] * t.hs[q0 + k];
        ir += T[k + c * n] * t.hr[q0 + k];
      }
      inj1[t.snode[q0 + c] - 1] += is;
      inj2[t.rnode[q0 + c] - 1] += ir;
      end1[c] = -is;
      end2[c] = -ir;
    }
    if (is_fredep) {
      for (int32_t q = q0; q < q0 + n; ++q) {
        t.vsend[q] = v1[t.snode[q] - 1];
        t.vrecv[q] = v2[t.rnode[q] - 1];
        t.ls[q] = t.hs[q];
        t.lr[q] = t.hr[q];
      }
    }
    ++row;
    q0 += n;
    t0 += n * n;
  }
}

// Clears the injections at every end of every line, before any line adds
// its own: lines that end at one node sum there.
void clear_one(const FArray<int32_t, 1>& sending, const FArray<int32_t, 1>& receiving,
               const int32_t* s1, const int32_t* s2, const int32_t* count, int32_t lines) {
  double* tlinj = TLINJ.data();
  const int32_t ld = TLINJ.extent(1);
  const int32_t* a = sending.data();
  const int32_t* b = receiving.data();
  int32_t base = 0;
  for (int32_t i = 0; i < lines; ++i) {
    const int32_t n = count[i];
    for (int32_t c = base; c < base + n; ++c) {
      tlinj[static_cast<std::ptrdiff_t>(s1[i] - 1) * ld + a[c] - 1] = 0.0;
      tlinj[static_cast<std::ptrdiff_t>(s2[i] - 1) * ld + b[c] - 1] = 0.0;
    }
    base += n > 0 ? n : 0;
  }
}

void clear_ends() {
  clear_one(TLMODE05, TLMODE04, TLBASIC1.data(), TLBASIC2.data(), TLBASIC3.data(), NTLINE);
  clear_one(RUNIW02, RUNIW03, PHBASIC1.data(), PHBASIC2.data(), PHBASIC3.data(), NTLPHASE);
  clear_one(MFNODE2, MFNODE1, MFBASIC1.data(), MFBASIC2.data(), MFBASIC3.data(), NTLMFDTD);
}

}  // namespace

namespace tlstep {
EndTables END_TABLES() {
  return {RUNIW01.data(), RUNRW02.data(), RUNRW02.extent(1), VNODE.data(), TLINJ.data(), VNODE.extent(1)};
}
}  // namespace tlstep

void TLINE_STEP() {
  if (LTEST(RUNSTEP1)) {
    tlstep::VALIDATE();
    // The pole factors of the MFDTD lines, which a snapshot does not carry.
    for (int32_t l = 1; l <= NTLMFDTD; ++l) MFDTD_FACTORS(l);
  }
  clear_ends();
  modal_lines();
  tlstep::PHASE_DOMAIN_LINES();
  tlstep::MFDTD_LINES();
  // The first step has no previous injections: they are the present ones.
  if (LTEST(RUNSTEP1) && NSS > 0)
    for (int32_t s = 1; s <= NSS; ++s)
      for (int32_t k = 1; k <= NBUS(s); ++k) NETXW05(k, s) = TLINJ(k, s);
}

}  // namespace kavro
