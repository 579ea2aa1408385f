// FORM_RHS: the right-hand side of the present solution: the line
// injections less the nodal history vector, the histories of the
// model-defined branches, the series sources and the Norton currents, each
// taken at the present instant.
#include "network/brrules.h"
#include "network/netraw.h"
#include "network/network.h"
#include "storage/storage.h"

namespace kavro {

void FORM_RHS(SOLCTX& ctx, double FSTART, bool INTERP, bool ATINSTANT, bool ATSTEPSTART) {
  const int32_t s = ctx.ISUB;
  constexpr std::string_view RNAME = "FORM_RHS";
  const int32_t n = netraw::nodes(s, RNAME);
  const int32_t nb = netraw::branches(s, RNAME);
  double* rhs = NETRW03.data();
  const double* tl = netraw::col(TLINJ, s);
  const double* tl0 = netraw::col(NETXW05, s);
  const double* nodecur = netraw::col(NODECUR, s);
  // Line injections: at the step start those of the previous step, at an
  // instant inside the step interpolated, beyond the step end extrapolated.
  if (ATSTEPSTART) {
    for (int32_t j = 0; j < n; ++j) rhs[j] = tl0[j] - nodecur[j];
  } else if (ATINSTANT) {
    for (int32_t j = 0; j < n; ++j) rhs[j] = tl0[j] + (tl[j] - tl0[j]) * FSTART - nodecur[j];
  } else {
    for (int32_t j = 0; j < n; ++j) rhs[j] = tl[j] + (tl[j] - tl0[j]) * FSTART - nodecur[j];
  }

  const bool extrapolate = LTEST(EXTRAPOLATE(s));
  const int32_t* thisbr = netraw::col(THISBR, s);
  const int32_t* defrd = netraw::col(DEFRDBR, s);
  const int32_t* source = netraw::col(SOURCE, s);
  const int32_t* changed = NETIW01.data();
  const int32_t* ief = netraw::col(IEF, s);
  const int32_t* iet = netraw::col(IET, s);
  const double* ccbr = netraw::col(CCBR, s);
  const double* ccbrd = netraw::col(CCBRD, s);
  const double* ebr = netraw::col(EBR, s);
  const double* ebrd = netraw::col(EBRD, s);
  const double* geq = netraw::col(GEQ, s);
  for (int32_t i = 0; i < nb; ++i) {
    const int32_t h = thisbr[i];
    const bool defined = LTEST(defrd[i]);
    const bool src = LTEST(source[i]);
    if (!defined && !src) continue;
    const bool moved = LTEST(changed[i]);
    double l = defined ? brrules::history(ATSTEPSTART, moved, true, ATINSTANT, INTERP, ccbr[i],
                                          ccbrd[i], FSTART)
                       : 0.0;
    if (src) {
      const bool p101 = extrapolate && netraw::type101(h);
      if (brrules::evaluates(ATSTEPSTART, ATINSTANT, p101)) {
        LASTTHISBR = h;
        ACSRC_VALUE();
      }
      const double e =
          brrules::source(ATSTEPSTART, moved, ATINSTANT, p101, INTERP, ebr[i], ebrd[i], FSTART);
      l = l + e * geq[i];
    }
    const netraw::Ends ends = netraw::ends(s, i + 1, ief, iet, n, RNAME);
    if (ends.t != 0) rhs[ends.t - 1] += l;
    if (ends.f != 0) rhs[ends.f - 1] -= l;
  }
  // The header position of the last branch, as the walk leaves it.
  if (nb > 0) LASTTHISBR = thisbr[nb - 1];

  const bool blend = extrapolate && INTERP;
  const int32_t* bus = netraw::col(NORTBUS, s);
  const double* ginj = netraw::col(GINJ, s);
  const double* ginj0 = netraw::col(NETXW07, s);
  const int32_t* gchanged = NETIW07.data();
  const int32_t nn = netraw::nortons(s, RNAME);
  for (int32_t k = 0; k < nn; ++k) {
    const int32_t b = bus[k];
    netraw::check_bus(s, b, n, RNAME);
    const double y = ginj[b - 1];
    const double y0 = ginj0[b - 1];
    if (ATSTEPSTART)
      rhs[b - 1] += LTEST(gchanged[b - 1]) ? y : y0;
    else if (ATINSTANT)
      rhs[b - 1] += blend ? y0 + (y - y0) * FSTART : y0;
    else
      rhs[b - 1] += blend ? y + (y - y0) * FSTART : y;
  }
}

}  // namespace kavro
