// INCALCVI: takes the subsystem to the instant that NETSOLVE has chosen,
// the end of the sub-step as solved or an interpolated instant inside it.
#include <cmath>

#include "network/brrules.h"
#include "network/netraw.h"
#include "casefiles/casefiles.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

namespace {

using brrules::blend;

const Text34 RNAME34("INCALCVI");

// Energy of an arrester branch, integrated by the trapezoidal rule over the
// time since its last update (x 1000).
void arrester_energy(int32_t s, int32_t b) {
  const int32_t k = STORI(THISBR(b, s) + 1);
  const int32_t e = NINT(STOR(k + 1));
  if (STOR(k + 2) > TPREV) STOR(k + 2) = TPREV;
  if (NINT(STOR(k + 3)) == 1) {
    const double dt = TPREV - STOR(k + 2);
    const double v = BRVOLT(s, b);
    const double c = CBR(b, s);
    STOR(e) = STOR(e) + 250.0 * dt * std::fabs((STOR(e - 1) + v) * (STOR(e - 2) + c));
    STOR(e - 1) = v;
    STOR(e - 2) = c;
  }
  STOR(k + 2) = TPREV;
}

// Winding currents of the subsystem's transformers at the solution point.
void windings(int32_t s, double f, bool INTERP, bool ATSTEPSTART, bool ATINSTANT) {
  int32_t m = 0;
  auto v_of = [&](int32_t node) { return node == 0 ? 0.0 : VSOL(node); };
  for (int32_t t = 1; t <= NTRF; ++t) {
    if (std::abs(TRFSS(t)) != s) continue;
    if (++m > NTRFSS(s)) {
      WRITE_LIST(6, {"ERROR during solution of transformers!"});
      WRITE_LIST(6, {"Transformer Subsystem Numbers are mis-aligned!"});
      ABNORMAL_END(RNAME34.sub(1, 12), 0);
    }
    const int32_t nw = NWIND(t);
    const bool core = TRFSAT(t) == 1;
    for (int32_t i = 1; i <= nw; ++i) {
      double c = 0.0;
      for (int32_t j = 1; j <= nw; ++j)
        c += TRFYNEW(i, j, t) * (v_of(WNDNODE1(j, t)) - v_of(WNDNODE2(j, t)));
      c += ATSTEPSTART ? WNDHISTOLD(i, t) : WNDHIST(i, t);
      if (INTERP) {
        WNDVOLT(i, t) = blend(WNDVOLT(i, t), c, f);
        if (!ATINSTANT) {
          WNDHIST(i, t) = blend(WNDHISTOLD(i, t), WNDHIST(i, t), f);
          if (core) {
            WNDICORE(i, t) = blend(NETRW08(i, t), WNDICORE(i, t), f);
            NETRW12(i, t) = blend(NETRW11(i, t), NETRW12(i, t), f);
            NETRW11(i, t) = NETRW12(i, t);
          }
        }
      } else {
        WNDVOLT(i, t) = c;
      }
    }
    if (!ATINSTANT && core)
      for (int32_t k = 1; k <= 23; ++k) NETRW10(k, t) = blend(NETRW09(k, t), NETRW10(k, t), f);
  }
}

}  // namespace

void INCALCVI(SOLCTX& ctx, double FSTART, double FSTEP, bool STEPEND, bool INTERP,
              bool ATSTEPSTART, bool ATINSTANT) {
  const int32_t s = ctx.ISUB;
  const std::string_view rname = RNAME34.sub(1, 12);
  const int32_t n = netraw::nodes(s, rname);
  const int32_t nb = netraw::branches(s, rname);
  const double f = FSTEP;
  const bool chatter = STEPEND && LTEST(DETECT_CHATTER(s));
  if (chatter) CHATDETECT(s, 1);

  const double* vsol = VSOL.data();
  double* vnode = netraw::col(VNODE, s);
  if (INTERP) {
    if (!ATINSTANT) {
      double* nodecur = netraw::col(NODECUR, s);
      const double* saved = netraw::col(NETRW04, s);
      for (int32_t j = 0; j < n; ++j) nodecur[j] = blend(saved[j], nodecur[j], f);
    }
    for (int32_t j = 0; j < n; ++j) vnode[j] = blend(vnode[j], vsol[j], f);
  } else {
    for (int32_t j = 0; j < n; ++j) vnode[j] = vsol[j];
  }

  const bool extrapolate = LTEST(EXTRAPOLATE(s));
  const int32_t* thisbr = netraw::col(THISBR, s);
  const int32_t* source = netraw::col(SOURCE, s);
  const int32_t* ideal = netraw::col(IDEALBR, s);
  const int32_t* defrd = netraw::col(DEFRDBR, s);
  const int32_t* ind = netraw::col(INDUCTOR, s);
  const int32_t* cap = netraw::col(CAPACITR, s);
  const int32_t* iorv = netraw::col(IORV, s);
  const int32_t* changed = NETIW01.data();
  const int32_t* ief = netraw::col(IEF, s);
  const int32_t* iet = netraw::col(IET, s);
  const double* geq = netraw::col(GEQ, s);
  const double* ebr = netraw::col(EBR, s);
  double* ebrd = netraw::col(EBRD, s);
  double* cbr = netraw::col(CBR, s);
  double* ccbr = netraw::col(CCBR, s);
  const double* ccbrd = netraw::col(CCBRD, s);
  const double* rlg = netraw::col(RLG, s);
  const double* rcg = netraw::col(RCG, s);
  const double* rcl = netraw::col(RCL, s);
  const double* rsc = netraw::col(RSC, s);
  const double* rsl = netraw::col(RSL, s);
  double* ccl = netraw::col(CCL, s);
  const double* ccld = netraw::col(CCLD, s);
  double* ccc = netraw::col(CCC, s);
  const double* cccd = netraw::col(CCCD, s);
  double* v12l = netraw::col(V12L, s);
  double* v20l = netraw::col(V20L, s);
  double* newcur = NETRW05.data();
  for (int32_t b = 0; b < nb; ++b) {
    const int32_t h = thisbr[b];
    LASTTHISBR = h;
    const bool moved = LTEST(changed[b]);
    double e = 0.0;
    if (LTEST(source[b])) {
      const bool p101 = extrapolate && netraw::type101(h);
      if (!ATSTEPSTART && p101 && !ATINSTANT) ebrd[b] = INTERP ? blend(ebrd[b], ebr[b], f) : ebr[b];
      e = brrules::source(ATSTEPSTART, moved, ATINSTANT, p101, INTERP, ebr[b], ebrd[b], FSTART);
    }
    if (LTEST(ideal[b])) continue;
    const netraw::Ends ends = netraw::ends(s, b + 1, ief, iet, n, rname);
    const double vf = ends.f == 0 ? 0.0 : vsol[ends.f - 1];
    const double vt = ends.t == 0 ? 0.0 : vsol[ends.t - 1];
    const double v = (vf - vt) + e;
    const bool defined = LTEST(defrd[b]);
    const double i =
        brrules::history(ATSTEPSTART, moved, defined, ATINSTANT, INTERP, ccbr[b], ccbrd[b], FSTART) +
        geq[b] * v;
    if (chatter)
      newcur[b] = i;
    else
      cbr[b] = INTERP ? blend(cbr[b], i, f) : i;
    if (!defined) {
      if (!ATINSTANT) ccbr[b] = blend(ccbrd[b], ccbr[b], f);
      // Both internal voltages from the histories that gave this solution,
      // before either history is taken to the solution point.
      const bool l = LTEST(ind[b]);
      const bool c = LTEST(cap[b]);
      const double ul = l ? rlg[b] * v + ccc[b] * rcl[b] - rsc[b] * ccl[b] : 0.0;
      const double uc = c ? rcg[b] * v + rcl[b] * ccl[b] - rsl[b] * ccc[b] : 0.0;
      if (l) {
        v12l[b] = INTERP ? blend(v12l[b], ul, f) : ul;
        if (!ATINSTANT) ccl[b] = blend(ccld[b], ccl[b], f);
      }
      if (c) {
        v20l[b] = INTERP ? blend(v20l[b], uc, f) : uc;
        if (!ATINSTANT) ccc[b] = blend(cccd[b], ccc[b], f);
      }
    }
    if (iorv[b] == 5) arrester_energy(s, b + 1);
  }

  if (chatter) {
    CHATDETECT(s, 2);
    if (INTERP) {
      for (int32_t b = 0; b < nb; ++b)
        if (!LTEST(ideal[b])) cbr[b] = blend(cbr[b], newcur[b], f);
    } else {
      for (int32_t b = 0; b < nb; ++b) cbr[b] = newcur[b];
    }
  }

  if (NTRFSS(s) > 0) windings(s, f, INTERP, ATSTEPSTART, ATINSTANT);
  double result = 0.0;
  IDLCUR(s, f, 0, result, STEPEND, ATINSTANT);
}

}  // namespace kavro
