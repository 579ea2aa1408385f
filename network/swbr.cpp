// Switch services for the models: registration, closing, opening, and the
// lowering of the first row to refactor.
#include <cmath>
#include <cstdlib>

#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// The smaller non-zero of two node numbers; 0 when both are 0.
int32_t lower_of(int32_t a, int32_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  return a < b ? a : b;
}

// The switch's source voltage becomes v, at the start of the step as well.
void set_source(int32_t s, int32_t b, double v) {
  EBR(b, s) = v;
  EBRD(b, s) = v;
  SOURCE(b, s) = LVAL(std::fabs(v) > 1.0E-20);
}

void lower_to_branch(int32_t s, int32_t b) { LOWER_MXINV(s, IEF(b, s), IET(b, s)); }

// The closed or open state with its conductance and source voltage, and the
// next event to watch. Closing at zero resistance makes an ideal branch.
void change_state(int32_t s, int32_t b, bool open, int32_t code, double value) {
  OPENBR(b, s) = LVAL(open);
  GEQ(b, s) = open ? GSWOFF(b, s) : GSWON(b, s);
  set_source(s, b, open ? NETRW01(b, s) : SWBRDAT2(b, s));
  IORV(b, s) = code;
  ISWFORCE(b, s) = value;
  if (open)
    IDEALBR(b, s) = LFALSE;
  else if (GSWON(b, s) == 0.0)
    IDEALBR(b, s) = LTRUE;
  lower_to_branch(s, b);
}

}  // namespace

void LOWER_MXINV(int32_t s, int32_t na, int32_t nb) {
  const int32_t low = lower_of(na, nb);
  if (low < MXINV(s)) MXINV(s) = low;
}

void SWBR_SETUP(int32_t s, int32_t b, double ron, double roff, double von, double voff,
                std::string_view name) {
  CHK_BRANCH(name, b, s);
  CHK_SWBRANCH(name, std::abs(b), s);
  if (ron >= roff) {
    WRITE_LIST(OUTUNIT, {"OFF resistance of switch must be larger than ON res."});
    ABNORMAL_END(name, 0);
  }
  const double rsc = 1.0 / SHORT_CIRCUIT(s);
  if (rsc > roff) {
    WRITE_LIST(OUTUNIT, {"OFF resistance of switch must be > ", rsc});
    ABNORMAL_END(name, 0);
  }
  GSWOFF(b, s) = 1.0 / roff;
  SWBRDAT2(b, s) = -von;
  NETRW01(b, s) = -voff;
  SWBRDAT1(b, s) = 1.5;
  GEQ(b, s) = 1.0 / roff;
  set_source(s, b, -voff);
  if (rsc > std::fabs(ron)) {
    // Closes as an ideal branch.
    IDEALSS(s) = LTRUE;
    GSWON(b, s) = 0.0;
  } else {
    GSWON(b, s) = 1.0 / ron;
  }
  OPENBR(b, s) = LTRUE;
  IDEALBR(b, s) = LFALSE;
  IORV(b, s) = 6;
  ISWFORCE(b, s) = 0.0;
  lower_to_branch(s, b);
}

void SWBR_ON(int32_t s, int32_t b, int32_t code, double value) {
  change_state(s, b, false, code, value);
}

void SWBR_OFF(int32_t s, int32_t b, int32_t code, double value) {
  change_state(s, b, true, code, value);
}

}  // namespace kavro
