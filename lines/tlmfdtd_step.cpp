// The MFDTD lines in a step: a leapfrog over the line's segments, the
// segment currents at half steps between the node voltages at whole steps,
// the frequency-dependent part of the series impedance carried by pole
// states per segment. Spatial node 1 is the receiving end, node S + 1 the
// sending end; segment k lies between nodes k and k + 1, its current
// positive from node k to node k + 1. Each end is half a cell, integrated
// by the trapezoidal rule: i = Yp v + (2 I_segment - i' + Yh v').
//
// The tables are walked through raw pointers, 0-based: tlstep::VALIDATE has
// checked every index on the run's first step. A segment's currents and
// pole states are taken where they are kept, without copies.
#include "lines/tlstep.h"
#include "storage/arrays.h"
#include "storage/dims.h"
#include "storage/runstate.h"

namespace kavro::tlstep {

namespace {

// The MFDTD tables of a step, 0-based.
struct Mfdtd : EndTables {
  Mfdtd() : EndTables(END_TABLES()) {}
  const std::ptrdiff_t ldn = TLRW46.extent(1);  // conductors (MAXMODES-MFDTD)
  const std::ptrdiff_t ldi = TLRW46.extent(2);  // spatial nodes (MAXINC-MFDTD)
  const std::ptrdiff_t ldq = TLRW18.extent(1);  // poles (MAXPOLES-MFDTD)
  const int32_t* basic1 = MFBASIC1.data();
  const int32_t* basic2 = MFBASIC2.data();
  const int32_t* basic3 = MFBASIC3.data();
  const int32_t* segments = TLIW02.data();
  const int32_t* poles = TLIW01.data();
  const double* dx = TLRW08.data();
  const int32_t* snode = MFNODE2.data();
  const int32_t* rnode = MFNODE1.data();
  double* volts = TLRW46.data();
  double* cur = TLRW36.data();
  double* cur3 = TLRW37.data();  // oldest
  double* cur2 = TLRW38.data();
  double* cur1 = TLRW39.data();  // newest
  Cplx* psi = TLCW14.data();
  const double* yh = TLRW09.data();
  const double* ym = TLRW10.data();
  const double* ypinv = TLRW11.data();
  const double* yp = TLRW12.data();
  const double* zm = TLRW13.data();
  const double* zpinv = TLRW14.data();
  const double* xhi1 = TLRW15.data();
  const double* zeta1 = TLRW16.data();
  const double* xhi2 = TLRW17.data();
  const double* zeta2 = TLRW18.data();
  const Cplx* polexp = MFPOLEXP.data();
  const Cplx* respf = MFRESPF.data();
  double* hsend = TLRW42.data();
  double* hrecv = TLRW43.data();
  double* isend = TLRW44.data();
  double* irecv = TLRW45.data();
  double* conv = TLRW35.data();
  double* rhs = TLRW33.data();
  double* w = TLRW34.data();
};

}  // namespace

void MFDTD_LINES() {
  if (NTLMFDTD < 1) return;
  const Mfdtd t;
  const std::ptrdiff_t ldn = t.ldn, mat = ldn * ldn, hist = ldn * t.ldi;
  int32_t row = 0;
  int32_t c0 = 0;
  for (int32_t l = 0; l < NTLMFDTD; ++l, ++row) {
    while (t.rowtype[row] != 3) ++row;
    const int32_t n = t.basic3[l];
    if (n < 1) continue;
    const int32_t S = t.segments[l];
    const int32_t np = t.poles[l];
    const double dx = t.dx[l];
    const double* v1 = t.vnode + static_cast<std::ptrdiff_t>(t.basic1[l] - 1) * t.nodes_ld;
    const double* v2 = t.vnode + static_cast<std::ptrdiff_t>(t.basic2[l] - 1) * t.nodes_ld;
    const int32_t* a = t.snode + c0;
    const int32_t* b = t.rnode + c0;
    double* V = t.volts + l * hist;
    double* I0 = t.cur + l * hist;
    double* I3 = t.cur3 + l * hist;
    double* I2 = t.cur2 + l * hist;
    double* I1 = t.cur1 + l * hist;
    Cplx* psi = t.psi + l * hist * t.ldq;
    const double* Yh = t.yh + l * mat;
    const double* Ym = t.ym + l * mat;
    const double* Ypinv = t.ypinv + l * mat;
    const double* Yp = t.yp + l * mat;
    const double* Zm = t.zm + l * mat;
    const double* Zpinv = t.zpinv + l * mat;
    const double* Xhi1 = t.xhi1 + l * mat;
    const double* Zeta1 = t.zeta1 + l * mat;
    const double* z2 = t.zeta2 + l * t.ldq;
    const double* x2 = t.xhi2 + l * t.ldq;
    const Cplx* pe = t.polexp + l * t.ldq;
    const Cplx* rp = t.respf + l * mat * t.ldq;
    double* hs = t.hsend + l * ldn;
    double* hr = t.hrecv + l * ldn;

    // The end voltages of the previous solution, and the end currents.
    double* VR = V;
    double* VS = V + S * ldn;
    for (int32_t j = 0; j < n; ++j) {
      VR[j] = v2[b[j] - 1];
      VS[j] = v1[a[j] - 1];
    }
    for (int32_t j = 0; j < n; ++j) {
      double js = hs[j], jr = hr[j];
      for (int32_t k = 0; k < n; ++k) {
        js += Yp[j + k * ldn] * VS[k];
        jr += Yp[j + k * ldn] * VR[k];
      }
      t.isend[j] = js;
      t.irecv[j] = jr;
    }

    // Segment currents, each segment's histories moving on at once.
    for (int32_t k = 0; k < S; ++k) {
      const std::ptrdiff_t at = k * ldn;
      double* i3 = I3 + at;
      double* i2 = I2 + at;
      double* i1 = I1 + at;
      PSI_SEGMENT(np, n, i1, i2, i3, psi + at, hist, pe, z2, x2, rp, ldn, mat, t.conv);
      const double* vl = V + at;
      const double* vr = vl + ldn;
      for (int32_t j = 0; j < n; ++j) {
        double aj = 0.0, bj = 0.0;
        for (int32_t m = 0; m < n; ++m) {
          aj += (Zeta1[j + m * ldn] + Xhi1[j + m * ldn]) * i2[m];
          bj += Zm[j + m * ldn] * i1[m];
        }
        t.rhs[j] = (aj - t.conv[j]) * dx + bj - (vr[j] - vl[j]);
      }
      double* i0 = I0 + at;
      for (int32_t i = 0; i < n; ++i) {
        double x = 0.0;
        for (int32_t j = 0; j < n; ++j) x += Zpinv[i + j * ldn] * t.rhs[j];
        i0[i] = x;
      }
      for (int32_t i = 0; i < n; ++i) {
        i3[i] = i2[i];
        i2[i] = i1[i];
        i1[i] = i0[i];
      }
    }

    // Internal node voltages from the new segment currents.
    for (int32_t k = 1; k < S; ++k) {
      double* vk = V + k * ldn;
      const double* right = I1 + k * ldn;
      const double* left = right - ldn;
      for (int32_t i = 0; i < n; ++i) {
        double x = 0.0;
        for (int32_t j = 0; j < n; ++j) x += Ym[i + j * ldn] * vk[j];
        t.w[i] = x - (right[i] - left[i]);
      }
      for (int32_t i = 0; i < n; ++i) {
        double x = 0.0;
        for (int32_t j = 0; j < n; ++j) x += Ypinv[i + j * ldn] * t.w[j];
        t.rhs[i] = x;
      }
      for (int32_t i = 0; i < n; ++i) vk[i] = t.rhs[i];
    }

    // The end values: each end's half cell.
    const double* first = I0;
    const double* last = I0 + (S - 1) * ldn;
    for (int32_t j = 0; j < n; ++j) {
      double er = 0.0, es = 0.0;
      for (int32_t k = 0; k < n; ++k) {
        er += Yh[j + k * ldn] * VR[k];
        es += Yh[j + k * ldn] * VS[k];
      }
      hr[j] = 2.0 * first[j] - t.irecv[j] + er;
      hs[j] = -2.0 * last[j] - t.isend[j] + es;
    }

    double* end1 = t.ends + static_cast<std::ptrdiff_t>(row) * 2 * t.ends_ld;
    double* end2 = end1 + t.ends_ld;
    double* inj1 = t.tlinj + (v1 - t.vnode);
    double* inj2 = t.tlinj + (v2 - t.vnode);
    for (int32_t j = 0; j < n; ++j) {
      inj2[b[j] - 1] -= hr[j];
      inj1[a[j] - 1] -= hs[j];
      end1[j] = hs[j];
      end2[j] = hr[j];
    }
    c0 += n;
  }
}

}  // namespace kavro::tlstep
