// INCALCVI: takes the subsystem to the instant that NETSOLVE has chosen,
// the end of the sub-step as solved or an interpolated instant inside it.
#include <array>
#include <cmath>
#include <utility>

#include "network/brrules.h"
#include "network/chatrules.h"
#include "network/netraw.h"
#include "casefiles/casefiles.h"
#include "network/network.h"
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
  netraw::transformers(s, RNAME34.sub(1, 12), [&](int32_t t) {
    const int32_t nw = NWIND(t);
    const bool core = TRFSAT(t) == 1;
    for (int32_t i = 1; i <= nw; ++i) {
      double c = 0.0;
      for (int32_t j = 1; j <= nw; ++j)
        c += TRFYNEW(i, j, t) * NODEVDIFF(WNDNODE1(j, t), WNDNODE2(j, t));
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
  });
}

// The branch tables of the subsystem being solved.
struct Branches {
  Branches(int32_t s_, int32_t n_, int32_t nb_, std::string_view rname_)
      : s(s_), n(n_), nb(nb_), rname(rname_) {}
  int32_t s, n, nb;
  std::string_view rname;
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
};

// Every branch to the solution point, for one combination of the loop's
// flags (known at compile time, so that each pass runs only the rules that
// apply to it). The tables come by value: the calls inside the walk cannot
// change them, so they stay in registers. With the chatter detection (CHAT)
// the new currents go to NETRW05, to be compared with CBR before they
// replace it. BLEND: histories are blended to the solution point (a
// fraction other than 1 of a step of DELT).
template <bool INTERP, bool ATINSTANT, bool ATSTEPSTART, bool CHAT, bool BLEND>
void take(const Branches br, double f, double FSTART, const double* vsol) {
  for (int32_t b = 0; b < br.nb; ++b) {
    const int32_t h = br.thisbr[b];
    const bool moved = LTEST(br.changed[b]);
    double e = 0.0;
    if (LTEST(br.source[b])) {
      const bool p101 = br.extrapolate && netraw::type101(h);
      if (brrules::evaluates(ATSTEPSTART, ATINSTANT, p101))
        br.ebrd[b] = INTERP ? blend(br.ebrd[b], br.ebr[b], f) : br.ebr[b];
      e = brrules::source(ATSTEPSTART, moved, ATINSTANT, p101, INTERP, br.ebr[b], br.ebrd[b],
                          FSTART);
    }
    if (LTEST(br.ideal[b])) continue;
    const netraw::Ends ends = netraw::ends(br.s, b + 1, br.ief, br.iet, br.n, br.rname);
    const double v = (netraw::node_value(vsol, ends.f) - netraw::node_value(vsol, ends.t)) + e;
    const bool defined = LTEST(br.defrd[b]);
    const double i = brrules::history(ATSTEPSTART, moved, defined, ATINSTANT, INTERP, br.ccbr[b],
                                      br.ccbrd[b], FSTART) +
                     br.geq[b] * v;
    if (CHAT)
      br.newcur[b] = i;
    else
      br.cbr[b] = INTERP ? blend(br.cbr[b], i, f) : i;
    if (!defined) {
      if (BLEND) br.ccbr[b] = blend(br.ccbrd[b], br.ccbr[b], f);
      // Both internal voltages from the histories that gave this solution,
      // before either history is taken to the solution point.
      const bool l = LTEST(br.ind[b]);
      const bool c = LTEST(br.cap[b]);
      const double ul = l ? br.rlg[b] * v + br.ccc[b] * br.rcl[b] - br.rsc[b] * br.ccl[b] : 0.0;
      const double uc = c ? br.rcg[b] * v + br.rcl[b] * br.ccl[b] - br.rsl[b] * br.ccc[b] : 0.0;
      if (l) {
        br.v12l[b] = INTERP ? blend(br.v12l[b], ul, f) : ul;
        if (BLEND) br.ccl[b] = blend(br.ccld[b], br.ccl[b], f);
      }
      if (c) {
        br.v20l[b] = INTERP ? blend(br.v20l[b], uc, f) : uc;
        if (BLEND) br.ccc[b] = blend(br.cccd[b], br.ccc[b], f);
      }
    }
    if (br.iorv[b] == 5) arrester_energy(br.s, b + 1);
  }
  // The header position of the last branch, as the walk over the branches
  // leaves it.
  if (br.nb > 0) LASTTHISBR = br.thisbr[br.nb - 1];
}

// take<> for the 32 combinations of INTERP (1), ATINSTANT (2), ATSTEPSTART
// (4), the chatter detection (8) and the blend of the histories (16).
using Take = void (*)(Branches, double, double, const double*);
template <std::size_t... K>
constexpr std::array<Take, sizeof...(K)> takes(std::index_sequence<K...>) {
  return {&take<(K & 1) != 0, (K & 2) != 0, (K & 4) != 0, (K & 8) != 0, (K & 16) != 0>...};
}
constexpr std::array<Take, 32> TAKE = takes(std::make_index_sequence<32>{});

// The node voltages to the solution point, with the chatter detection on
// the way when walk is given.
template <bool INTERP>
void take_nodes(int32_t n, double* vnode, const double* vsol, double f, chatrules::Walk* walk) {
  auto move = [&](int32_t j) { vnode[j] = INTERP ? blend(vnode[j], vsol[j], f) : vsol[j]; };
  if (walk)
    chatrules::pass(*walk, n, vnode, vsol, move);
  else
    for (int32_t j = 0; j < n; ++j) move(j);
}

// The detection over the branch currents, CBR before and NETRW05 after,
// and the new currents into CBR: interpolated for the branches that are not
// ideal, or every one as NETRW05 holds it.
template <bool INTERP>
void take_currents(const Branches& br, double f, chatrules::Walk& walk) {
  double* cbr = br.cbr;
  const double* newcur = br.newcur;
  const int32_t* ideal = br.ideal;
  chatrules::pass(walk, br.nb, cbr, newcur, [&](int32_t b) {
    if (!INTERP)
      cbr[b] = newcur[b];
    else if (!LTEST(ideal[b]))
      cbr[b] = blend(cbr[b], newcur[b], f);
  });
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

  const double* vsol = VSOL.data();
  double* vnode = netraw::col(VNODE, s);
  if (INTERP && !ATINSTANT) {
    double* nodecur = netraw::col(NODECUR, s);
    const double* saved = netraw::col(NETRW04, s);
    for (int32_t j = 0; j < n; ++j) nodecur[j] = blend(saved[j], nodecur[j], f);
  }
  // The node voltages, and the detection over them (before the branches
  // are taken, whose detection sees a request it makes).
  chatrules::Walk walk{};
  if (chatter) walk = chatrules::start(s, true);
  if (INTERP)
    take_nodes<true>(n, vnode, vsol, f, chatter ? &walk : nullptr);
  else
    take_nodes<false>(n, vnode, vsol, f, chatter ? &walk : nullptr);
  if (chatter) chatrules::finish(s, true, walk);

  Branches br(s, n, nb, rname);
  const bool blend_histories = !ATINSTANT && f != 1.0;
  const std::size_t mode = (INTERP ? 1 : 0) | (ATINSTANT ? 2 : 0) | (ATSTEPSTART ? 4 : 0) |
                           (chatter ? 8 : 0) | (blend_histories ? 16 : 0);
  TAKE[mode](br, f, FSTART, vsol);
  if (chatter) {
    walk = chatrules::start(s, false);
    if (INTERP)
      take_currents<true>(br, f, walk);
    else
      take_currents<false>(br, f, walk);
    chatrules::finish(s, false, walk);
  }

  if (NTRFSS(s) > 0) windings(s, f, INTERP, ATSTEPSTART, ATINSTANT);
  double result = 0.0;
  IDLCUR(s, f, 0, result, STEPEND, ATINSTANT);
}

}  // namespace kavro
