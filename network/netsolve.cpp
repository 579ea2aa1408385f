// NETSOLVE: the network solution of one step, subsystem by subsystem.
#include <cmath>
#include <cstdlib>
#include <string>

#include "casefiles/casefiles.h"
#include "lines/lines.h"
#include "network/netraw.h"
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// On the first step: the previous-step Norton values are the present ones,
// and the nodes with injections (or declared by a model) become the
// subsystem's Norton buses for the rest of the run.
void list_norton_buses() {
  for (int32_t s = 1; s <= NSS; ++s) {
    int32_t n = 0;
    for (int32_t j = 1; j <= NBUS(s); ++j) {
      NETXW06(j, s) = CURINJ(j, s);
      NETXW07(j, s) = GINJ(j, s);
      if (std::fabs(CURINJ(j, s)) > 1.0E-20 || std::fabs(GINJ(j, s)) > 1.0E-20 ||
          LTEST(NETIW08(j, s))) {
        ++n;
        NORTBUS(n, s) = j;
      }
    }
    NNORTON(s) = n;
  }
}

// The changes since the previous step: Norton conductances (which lower
// MXINV) and switch conductances; the switches' watch and count for the
// step.
void mark_changes(int32_t s) {
  int32_t m = MXINV(s);
  for (int32_t k = 1; k <= NNORTON(s); ++k) {
    const int32_t b = NORTBUS(k, s);
    const double was = NETXW06(b, s);
    if (std::fabs(was - CURINJ(b, s)) > std::fabs(was) * 1.0E-10) {
      NETIW07(b) = LTRUE;
      if (b < m) m = b;
      MXINV(s) = m;
    } else {
      NETIW07(b) = LFALSE;
    }
  }
  const int32_t nb = netraw::branches(s, "NETSOLVE");
  int32_t* changed = NETIW01.data();
  for (int32_t i = 0; i < nb; ++i) changed[i] = LFALSE;
  const bool interpolate = LTEST(INTERPOLATE(s));
  for (int32_t k = 1; k <= NSWBR(s); ++k) {
    const int32_t b = SWBRNO(k, s);
    const int32_t c = std::abs(IORV(b, s));
    SWBRDAT1(b, s) = 1.5;
    NETIW12(b) = LVAL(interpolate && c != 0 && c != 6);
    NETIW14(b) = (c == 5 || c == 15) ? 0 : 10;
    const double was = GEQD(b, s);
    NETIW01(b) = LVAL(std::fabs(was - GEQ(b, s)) > std::fabs(was) * 1.0E-10);
  }
}

// The solutions of one subsystem in one step are bounded: switches whose
// changes keep finding further changes at the same instant (an arrester
// stepping down, down, up, up... is not stopped by its reversal count) would
// never let the step advance. Past the bound no switching instant is located
// for the rest of the step; the switches' models, or the next step's search,
// take up what is left.
constexpr int32_t MAXPASSES = 1000;

void stop_switching(int32_t s) {
  for (int32_t k = 1; k <= NSWBR(s); ++k) NETIW12(SWBRNO(k, s)) = LFALSE;
  const std::string text = "Network solution: " + std::to_string(MAXPASSES) +
                           " solutions of subsystem " + std::to_string(s) +
                           " in the step at time " + LIST_REAL(TIME) + " s" +
                           "; no further switching is located in this step";
  NONSTD_MSG(0, 0, 1, text);
}

void solve_subsystem(int32_t s) {
  SOLCTX ctx;
  ctx.ISUB = s;
  NETIV01 = LTRUE;
  TPREV = (static_cast<double>(NSTEP) - 1.0) * DELT;
  mark_changes(s);
  // A step whose conductances changed starts, when it interpolates, with a
  // re-solution at its start instant.
  ctx.ATINSTANT = ctx.ATSTEPSTART = MXINV(s) <= NBUS(s) && LTEST(INTERPOLATE(s));
  ITRIANG(ctx);
  ctx.INTERP = false;
  double fstart = 0.0, fevent = 0.0, fgroup = 0.0, fstep = 0.0;
  bool halfstep = false;
  if (!ctx.ATINSTANT) HISTINJECT(ctx);
  for (int32_t passes = 1;; ++passes) {
    if (passes == MAXPASSES + 1) stop_switching(s);
    if (!LTEST(REMOVE_CHATTER(s))) NETIW13(s) = LFALSE;
    FORM_RHS(ctx, fstart, ctx.INTERP, ctx.ATINSTANT, ctx.ATSTEPSTART);
    SUBSTITUTE(ctx, fstart, ctx.INTERP, ctx.ATINSTANT, ctx.ATSTEPSTART);
    INTERPOL(ctx, fstart, fevent, fgroup, ctx.ATSTEPSTART, ctx.ATINSTANT);
    SOLPOINT(ctx, fstart, fevent, fgroup, fstep, halfstep);
    INCALCVI(ctx, fstart, fstep, ctx.STEPEND, ctx.INTERP, ctx.ATSTEPSTART, ctx.ATINSTANT);
    if (NETSOLVE_STATE.PASSHOOK) NETSOLVE_STATE.PASSHOOK(ctx, fstart, fstep, halfstep);
    if (ctx.ATINSTANT) {
      if (fevent >= 1.0) {
        // Nothing more switches at this instant: a step of DELT from it.
        ctx.ATINSTANT = ctx.ATSTEPSTART = false;
        HISTINJECT(ctx);
        continue;
      }
    } else {
      if (ctx.STEPEND) break;
      fstart += fevent;
    }
    NETIV01 = LFALSE;
    if (halfstep) {
      // The half step becomes the start of a new step of DELT.
      NETIW13(s) = LFALSE;
      ctx.ATINSTANT = ctx.ATSTEPSTART = false;
      HISTINJECT(ctx);
      continue;
    }
    ctx.ATINSTANT = true;
    SWITCHBR(ctx, fevent);
    ITRIANG(ctx);
  }
  FINISHUP(ctx);
}

}  // namespace

void NETSOLVE() {
  if (LTEST(FIRSTSTEP)) list_norton_buses();
  if (NTLINE > 0 || NTLPHASE > 0 || NTLMFDTD > 0) TLINE_STEP();
  for (int32_t s = 1; s <= NSS; ++s) solve_subsystem(s);
  TLINE_VOLTS();
}

}  // namespace kavro
