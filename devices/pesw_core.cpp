// PESW_CORE: the switching rules of a power-electronic switch for one step;
// PESW_LABEL and PESW_OFFMSG, its label and its "Safety off" line.
#include <cmath>
#include <string_view>

#include "devices/pesw.h"
#include "network/services.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

// An instant inside the step by at most this much is its start.
constexpr double ROUNDOFF = 1.0E-9;

void breakdown(std::string_view text) { NONSTD_MSG(CMPID1, CMPID2, 1, text); }

}  // namespace

void PESW_LABEL(int32_t t, FixedText<12>& label) {
  static constexpr std::string_view LABELS[] = {"Diode:", "Thyristor",  "GTO:",
                                                "IGBT:",  "MOSFET:",    "Transistor:"};
  label = t >= 0 && t <= 5 ? LABELS[t] : "PESwitch:";
}

void PESW_OFFMSG(double& count, int32_t t, int32_t br, int32_t ss) {
  if (!(count < 2.0)) return;
  count += 1.0;
  FixedText<12> label;
  PESW_LABEL(t, label);
  WRITE_FMT(OUTUNIT,
            count < 1.5 ? "(A12,'Safety off: SS# ',I2,'   Br# ',I4)"
                        : "(A12,'Safety off: SS# ',I2,'   Br# ',I4,' (Multiple)')",
            {label, ss, br});
}

void PESW_CORE(double instant, bool ingate) {
  namespace w = peswhead;
  namespace sl = peswslot;
  const int32_t h = LASTTHISBR;
  (void)STORI(h + w::COUNT - 1);
  const int32_t* const head = &STORI(h);
  const int32_t t = head[w::TYPE] - 10;
  const int32_t l = head[w::STORL], f = head[w::STORF], x = head[w::EXC];
  const int32_t ss = head[w::SS], br = head[w::BRANCH], g = head[w::GATE];
  NSTORI = h + w::COUNT;
  NSTORL = l + peswl::COUNT;
  NSTORF = f + peswf::COUNT;
  NEXC = x + sl::COUNT;
  // The switch's blocks, each checked at its two ends once.
  (void)STOR(x + sl::COUNT);
  (void)STORF(f + peswf::COUNT - 1);
  (void)STORL(l + peswl::COUNT - 1);
  double* const block = &STOR(x + 1);
  const double* const fl = &STORF(f);
  int32_t* const lg = &STORL(l);
  auto st = [block](int32_t k) -> double& { return block[k - 1]; };
  if (st(sl::LATCH) > 0.5) return;
  if (g != -1) st(sl::GATED) = 1.0;

  const double v = BRVOLT(ss, br);
  const double i = CBR(br, ss);
  double& fraction = SWBRDAT1(br, ss);
  const double fr = fraction;
  fraction = 1.5;
  const double vf = st(sl::VF), hold = st(sl::HOLD);
  const double vfwd = fl[peswf::VFWD], vrev = fl[peswf::VREV];
  const double minoff = fl[peswf::MINOFF];
  const bool interpolate = LTEST(INTERPOLATE(ss));
  const double start = TIME - DELT;

  // The voltage rose above Vf between the two previous solutions.
  const double p = st(sl::VPREV);
  if (v > vf && !(p > vf)) {
    const double q = std::fabs(p - v) > 1.0E-20 ? (vf - p) / (v - p) : 0.0;
    const double r = TIME - (2.0 - q) * DELT;
    st(sl::RISE) = r;
    if (r >= st(sl::TURN_OFF)) st(sl::HOLD_OFF) = r - st(sl::TURN_OFF);
  }
  const double off = (TIME - st(sl::TURN_OFF)) * 1.0E6;

  // A gate instant inside the step is left to the solution; one at the
  // step's start (where the solution would not find it) switches now.
  const bool timed = ingate && interpolate;
  const bool now = timed && instant <= start + ROUNDOFF * DELT;
  auto at_instant = [&] {
    IORV(br, ss) = 8;
    ISWFORCE(br, ss) = instant;
  };

  if (LTEST(OPENBR(br, ss))) {
    if (fr <= 1.0) st(sl::TURN_OFF) = TIME - (2.0 - fr) * DELT;
    bool reverse = false;
    if (g == 1) {
      if (v > vf) {
        if (timed && !now) {
          at_instant();
        } else {
          // On until the current falls below the holding current.
          SWBR_ON(ss, br, -13, hold);
          st(sl::TURN_ON) = now ? start : TIME;
        }
      } else if (v < vrev) {
        reverse = true;
      } else if (interpolate) {
        IORV(br, ss) = 3;
        ISWFORCE(br, ss) = vf;
      } else {
        IORV(br, ss) = 6;
      }
    } else {
      IORV(br, ss) = 6;
      if (v > vfwd) {
        SWBR_ON(ss, br, 6, 0.0);
        breakdown("Forward break down of PESwitch");
        if (!LTEST(lg[peswl::PROTECT])) {
          breakdown("Permanent break down of PESwitch");
          st(sl::LATCH) = 1.0;
        }
      } else if (v > vf) {
        // Forward voltage again before the minimum off time has passed.
        if (minoff > off && LTEST(lg[peswl::CONDUCTED])) {
          SWBR_ON(ss, br, -13, hold);
          st(sl::TURN_ON) = start;
        }
      } else if (v < vrev) {
        reverse = true;
      }
    }
    if (reverse) {
      SWBR_ON(ss, br, 6, 0.0);
      st(sl::LATCH) = 1.0;
      breakdown("Reverse break down of PESwitch");
      st(sl::TURN_ON) = start;
    }
  } else {
    lg[peswl::CONDUCTED] = LTRUE;
    if (fr <= 1.0) {
      const double on = TIME - (2.0 - fr) * DELT;
      st(sl::TURN_ON) = on;
      if (t == 0) st(sl::RISE) = on;
    }
    // Off at once, the current having fallen below the holding current
    // without the solution turning the switch off inside the step.
    auto safety_off = [&] {
      SWBR_OFF(ss, br, 6, 0.0);
      if (interpolate) {
        st(sl::TURN_OFF) = start;
        PESW_OFFMSG(st(sl::SAFETY), t, br, ss);
      } else {
        st(sl::TURN_OFF) = TIME;
      }
    };
    if (g == -1) {
      if (i < hold) {
        safety_off();
      } else if (timed && !now) {
        at_instant();
      } else {
        SWBR_OFF(ss, br, 6, 0.0);
        st(sl::TURN_OFF) = now ? start : TIME;
      }
    } else if (i < hold) {
      safety_off();
      if (g == 1) {
        // A gated device turns on again as soon as its voltage exceeds Vf.
        IORV(br, ss) = 3;
        ISWFORCE(br, ss) = vf;
      }
    } else if (interpolate) {
      IORV(br, ss) = -13;
      ISWFORCE(br, ss) = hold;
    } else {
      IORV(br, ss) = 6;
    }
  }

  st(sl::VPREV) = v;
  if (st(sl::RISE) >= st(sl::TURN_OFF)) st(sl::HOLD_OFF) = st(sl::RISE) - st(sl::TURN_OFF);
  if (st(sl::TURN_ON) >= st(sl::RISE)) st(sl::DELAY) = st(sl::TURN_ON) - st(sl::RISE);
}

}  // namespace kavro
