// The phase-domain frequency-dependent lines in a step. At each end the line
// current of the previous solution plus the incident current is the wave
// reflected there; it goes into the end's ring. The propagation matrix,
// delay group by delay group, carries the reflected waves of the other end
// (delayed by the group's travel time, interpolated between two slots) to
// this end's incident current; the characteristic admittance convolves the
// end's own voltage. The history current is twice the incident current less
// the admittance's memory: i = Yc * v - 2 incident.
//
// All poles are states s = e s' + u' whose output is Re(s r'), r' the
// residue with its step coefficients; the present input's weight lies in
// the conductance G and in the direct terms. The tables are walked through
// raw pointers, 0-based, and the packed tables strictly in storage order:
// tlstep::VALIDATE has checked every index on the run's first step.
#include "lines/tlstep.h"
#include "storage/arrays.h"
#include "storage/dims.h"
#include "storage/runstate.h"

namespace kavro::tlstep {

namespace {

// The phase-domain tables of a step, 0-based.
struct Phase : EndTables {
  Phase() : EndTables(END_TABLES()) {}
  const int32_t ldm = TLXW10.extent(1);  // conductors and groups (MAXMODES-PH)
  const int32_t ldl = TLIW05.extent(1);  // lines (TLINES-PH)
  const int32_t ldp = TLCW05.extent(1);  // poles (MAXPOLES-PH)
  const int32_t* basic1 = PHBASIC1.data();
  const int32_t* basic2 = PHBASIC2.data();
  const int32_t* basic3 = PHBASIC3.data();
  int32_t* basic4 = PHBASIC4.data();
  const int32_t* basic5 = PHBASIC5.data();
  const int32_t* inflength = TLIW03.data();
  const int32_t* longest = TLIW04.data();
  const int32_t* whole = TLIW05.data();  // (line, group)
  const double* frac = TLXW11.data();    // (line, group)
  int32_t* slot = TLIW06.data();         // (group, line)
  int32_t* older = TLIW11.data();        // (group, line)
  const int32_t* hpoles = TLIW07.data();  // (group, line)
  const int32_t* ypoles = TLIW08.data();  // (column, line)
  const Cplx* hfac = TLCW05.data();       // (pole, group, line)
  const Cplx* yfac = TLCW06.data();       // (pole, column, line)
  Cplx* ysend = TLCW04.data();
  Cplx* yrecv = TLCW03.data();
  const double* G = TLRW21.data();  // (row, column, line)
  double* hsend = TLXW10.data();    // (conductor, line)
  double* hrecv = TLXW09.data();
  double* isend = TLXW08.data();
  double* irecv = TLXW07.data();
  double* wsend = TLRW19.data();  // (conductor, group, line)
  double* wrecv = TLRW20.data();
  double* lsend = TLRW48.data();
  double* lrecv = TLRW47.data();
  const int32_t* snode = RUNIW02.data();
  const int32_t* rnode = RUNIW03.data();
  const Cplx* hres = PHSPARSE1.data();
  const Cplx* yres = PHSPARSE2.data();
  Cplx* hstate_r = PHSPARSE3.data();  // driven by the receiving end's waves
  Cplx* hstate_s = PHSPARSE4.data();  // driven by the sending end's waves
  const double* hdir = PHSPARSE5.data();
  double* ring_s = PHSPARSE6.data();
  double* ring_r = PHSPARSE7.data();
};

}  // namespace

void PHASE_DOMAIN_LINES() {
  if (NTLPHASE < 1) return;
  const Phase t;
  int32_t row = 0;                                // 0-based row of the line
  int32_t c0 = 0, r0 = 0;                          // conductors, ring slots before
  int64_t h1 = 0, h2 = 0, h3 = 0, h5 = 0;          // packed positions
  for (int32_t p = 0; p < NTLPHASE; ++p, ++row) {
    while (t.rowtype[row] != 2) ++row;
    const int32_t n = t.basic3[p];
    const int32_t slots = t.longest[p] + 1;
    const int32_t groups = t.basic5[p];
    if (n < 1) continue;
    const std::ptrdiff_t lp = static_cast<std::ptrdiff_t>(p) * t.ldm;  // (., line) columns
    const double* v1 = t.vnode + static_cast<std::ptrdiff_t>(t.basic1[p] - 1) * t.nodes_ld;
    const double* v2 = t.vnode + static_cast<std::ptrdiff_t>(t.basic2[p] - 1) * t.nodes_ld;
    const int32_t* a = t.snode + c0;
    const int32_t* b = t.rnode + c0;
    const double* G = t.G + lp * t.ldm;
    double* hs = t.hsend + lp;
    double* hr = t.hrecv + lp;
    double* is = t.isend + lp;
    double* ir = t.irecv + lp;
    double* ws = t.wsend + lp * t.ldm;
    double* wr = t.wrecv + lp * t.ldm;

    // The ring moves on; each group's slot of d steps ago, and the one before.
    int32_t pos = t.basic4[p] + 1;
    if (pos > slots) pos = 1;
    t.basic4[p] = pos;
    for (int32_t g = 0; g < groups; ++g) {
      t.older[lp + g] = t.slot[lp + g];
      int32_t s = pos - t.whole[p + g * t.ldl] + 1;
      if (s < 1) s += slots;
      t.slot[lp + g] = s;
    }

    // Line currents of the previous solution, and the waves reflected there.
    for (int32_t i = 0; i < n; ++i) {
      double js = 0.0, jr = 0.0;
      for (int32_t j = 0; j < n; ++j) {
        js += G[i + j * t.ldm] * v1[a[j] - 1];
        jr += G[i + j * t.ldm] * v2[b[j] - 1];
      }
      t.lsend[i] = js - hs[i];
      t.lrecv[i] = jr - hr[i];
      hs[i] = hr[i] = 0.0;
    }
    for (int32_t c = 0; c < n; ++c) {
      const std::ptrdiff_t at = r0 + static_cast<std::ptrdiff_t>(c) * slots + pos - 1;
      t.ring_s[at] = t.lsend[c] + is[c];
      t.ring_r[at] = t.lrecv[c] + ir[c];
      is[c] = ir[c] = 0.0;
    }

    // Propagation: each group's delayed waves through its poles and direct
    // terms, the receiving end's to the sending end and the other way round.
    for (int32_t g = 0; g < groups; ++g) {
      const int32_t s6 = t.slot[lp + g] - 1;
      const int32_t s11 = t.older[lp + g] - 1;
      const double f = t.frac[p + g * t.ldl];
      const int32_t m = t.hpoles[lp + g];
      const Cplx* e = t.hfac + (lp + g) * t.ldp;
      double* wrg = wr + g * t.ldm;
      double* wsg = ws + g * t.ldm;
      for (int32_t j = 0; j < n; ++j) {
        const double* rr = t.ring_r + r0 + static_cast<std::ptrdiff_t>(j) * slots;
        const double* rs = t.ring_s + r0 + static_cast<std::ptrdiff_t>(j) * slots;
        const double wR = rr[s6] + (rr[s11] - rr[s6]) * f;
        const double wS = rs[s6] + (rs[s11] - rs[s6]) * f;
        Cplx* xr = t.hstate_r + h3;
        Cplx* xs = t.hstate_s + h3;
        for (int32_t k = 0; k < m; ++k) {
          xr[k] = mul(xr[k], e[k]) + wrg[j];
          xs[k] = mul(xs[k], e[k]) + wsg[j];
        }
        wrg[j] = wR;
        wsg[j] = wS;
        for (int32_t i = 0; i < n; ++i) {
          const double d = t.hdir[h5++];
          double ys = d * wR, yr = d * wS;
          const Cplx* r = t.hres + h1;
          for (int32_t k = 0; k < m; ++k) {
            ys += re_mul(xr[k], r[k]);
            yr += re_mul(xs[k], r[k]);
          }
          h1 += m;
          is[i] += ys;
          ir[i] += yr;
        }
        h3 += m;
      }
    }
    // An infinitely long line: no wave returns.
    if (LTEST(t.inflength[p]))
      for (int32_t i = 0; i < n; ++i) is[i] = ir[i] = 0.0;

    // The characteristic admittance's memory of the end voltages.
    for (int32_t j = 0; j < n; ++j) {
      const int32_t m = t.ypoles[lp + j];
      const std::ptrdiff_t at = (lp + j) * t.ldp;
      const Cplx* e = t.yfac + at;
      Cplx* xs = t.ysend + at;
      Cplx* xr = t.yrecv + at;
      const double vs = v1[a[j] - 1], vr = v2[b[j] - 1];
      for (int32_t k = 0; k < m; ++k) {
        xs[k] = mul(xs[k], e[k]) + vs;
        xr[k] = mul(xr[k], e[k]) + vr;
      }
      for (int32_t i = 0; i < n; ++i) {
        const Cplx* r = t.yres + h2;
        double ys = 0.0, yr = 0.0;
        for (int32_t k = 0; k < m; ++k) {
          ys += re_mul(xs[k], r[k]);
          yr += re_mul(xr[k], r[k]);
        }
        h2 += m;
        hs[i] -= ys;
        hr[i] -= yr;
      }
    }

    double* end1 = t.ends + static_cast<std::ptrdiff_t>(row) * 2 * t.ends_ld;
    double* end2 = end1 + t.ends_ld;
    double* inj1 = t.tlinj + (v1 - t.vnode);
    double* inj2 = t.tlinj + (v2 - t.vnode);
    for (int32_t c = 0; c < n; ++c) {
      hs[c] += 2.0 * is[c];
      hr[c] += 2.0 * ir[c];
      inj1[a[c] - 1] += hs[c];
      inj2[b[c] - 1] += hr[c];
      end1[c] = -hs[c];
      end2[c] = -hr[c];
    }
    c0 += n;
    r0 += n * slots;
  }
}

}  // namespace kavro::tlstep
