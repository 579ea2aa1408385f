// BREAKER and its variants BREAKER_SAFE and BREAKER_RTCF (set up by
// BREAKER1), and PREINS_CHECK.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "devices/breakers.h"
#include "network/services.h"
#include "storage/arrays.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

constexpr std::string_view NAME = "BREAKER";

enum class Variant { PLAIN, SAFE, RTCF };

// The closed-state conductance of a registered switch: ideal below the
// short-circuit limit, which makes its subsystem an ideal one.
void refresh_closed(int32_t ss, int32_t b, double ron) {
  if (std::fabs(ron) >= 1.0 / SHORT_CIRCUIT(ss)) {
    GSWON(b, ss) = 1.0 / ron;
  } else {
    GSWON(b, ss) = 0.0;
    IDEALSS(ss) = LTRUE;
  }
}

// First step of a snapshot start: the conductance of the state the breaker
// is not in follows the arguments; the present one is the snapshot's.
void refresh(Variant v, int32_t ss, int32_t b, double ron, double roff) {
  if (roff <= ron) {
    if (v == Variant::RTCF) {
      WRITE_LIST(OUTUNIT, {"OFF resistance of switch must be larger than ON res."});
      WRITE_LIST(OUTUNIT, {"Proceeding with original values."});
    } else {
      NONSTD_MSG(CMPID1, CMPID2, 1,
                 "OFF resistance of switch must be larger than ON resistance, Proceeding "
                 "with original values.");
    }
    return;
  }
  if (LTEST(OPENBR(b, ss)))
    refresh_closed(ss, b, ron);
  else
    GSWOFF(b, ss) = 1.0 / roff;
}

void breaker(Variant v, int32_t ss, int32_t branch, double ron, double roff, double ic,
             int32_t open_now, int32_t command) {
  const int32_t b = std::abs(branch);
  const bool safe = v == Variant::SAFE;
  if (LTEST(FIRSTSTEP)) SWBR_SETUP(ss, branch, ron, roff, 0.0, 0.0, NAME);
  if (!safe && LTEST(RUNSTEP1) && !LTEST(FIRSTSTEP)) refresh(v, ss, b, ron, roff);

  const double i = CBR(b, ss);
  const int32_t code = IORV(b, ss);
  SWBRDAT1(b, ss) = 1.5;
  if (LTEST(OPENBR(b, ss))) {
    IORV(b, ss) = 6;
    if (command == 1) SWBR_ON(ss, b, 6, 0.0);
  } else if ((code == 13 && i >= -ic) || (code == -13 && i <= ic)) {
    // The awaited crossing has passed without the solution acting on it.
    SWBR_OFF(ss, b, 6, ic);
    if (safe && LTEST(INTERPOLATE(ss)))
      WRITE_LIST(OUTUNIT, {"BREAKER:Safety turnoff at nodes:", IEF(b, ss), IET(b, ss), "ss:", ss});
  } else if (command != 0) {
    IORV(b, ss) = 6;
  } else if (open_now != 0) {
    SWBR_OFF(ss, b, 6, ic);
  } else if (i > ic) {
    IORV(b, ss) = -13;
    if (!safe) ISWFORCE(b, ss) = ic;
  } else if (i < -ic) {
    IORV(b, ss) = 13;
    if (!safe) ISWFORCE(b, ss) = -ic;
  } else if (!safe) {
    SWBR_OFF(ss, b, 6, ic);
  }
  BRANCH_R(b, ss) = LTEST(OPENBR(b, ss)) ? roff : std::max(ron, 1.0E-12);
}

}  // namespace

void BREAKER(int32_t ss, int32_t br, double ron, double roff, double chop, int32_t open_now,
             int32_t command) {
  breaker(Variant::PLAIN, ss, br, ron, roff, std::fabs(chop), open_now, command);
}

void BREAKER_SAFE(int32_t ss, int32_t br, double ron, double roff, int32_t open_now,
                  int32_t command) {
  breaker(Variant::SAFE, ss, br, ron, roff, 0.0, open_now, command);
}

void BREAKER_RTCF(int32_t ss, int32_t br, double ron, double roff, int32_t open_now,
                  int32_t command) {
  const double ic = TAKE_RTCF();
  breaker(Variant::RTCF, ss, br, ron, roff, ic, open_now, command);
}

void BREAKER1(double ron, double roff, double chop) {
  if (roff <= ron) {
    WRITE_LIST(OUTUNIT, {"Open resistance must be greater than closed resistance"});
    ABNORMAL_END("BREAKER1", 0);
  }
  TAKE_RTCF() = std::fabs(chop);
}

void PREINS_CHECK(double ron, double roff, double rpre, std::string_view name) {
  if (ron < rpre && rpre < roff) return;
  NONSTD_MSG(CMPID1, CMPID2, 1, "Pre-insertion resistance must be between ON and OFF resistances");
  ABNORMAL_END(name, 0);
}

}  // namespace kavro
