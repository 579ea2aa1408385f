// The kinds of switch that the switching-instant search and the in-step
// switching tell apart, and the records of each kind: the arrester's
// piecewise-linear characteristic in STOR, the user-defined switch's record
// in RTCI/RTCF and the power-electronic valve's header in STORI. Internal to
// network/.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "storage/storage.h"

namespace kavro::swkinds {

enum class Kind { PLAIN, ARRESTER, USER, VALVE };

// A valve header's first word is 10 plus the device type (0 a diode).
inline bool valve_header(int32_t h) {
  if (h < 1) return false;
  const int32_t w = STORI(h);
  return w >= 10 && w <= 19;
}

// By the event code first (5 an arrester, 15 a user-defined switch), then by
// the device header that THISBR points to.
inline Kind kind_of(int32_t s, int32_t b) {
  const int32_t r = std::abs(IORV(b, s));
  if (r == 5) return Kind::ARRESTER;
  if (r == 15) return Kind::USER;
  if (valve_header(THISBR(b, s))) return Kind::VALVE;
  return Kind::PLAIN;
}

// The arrester characteristic at STOR position P with N segments: the
// conductance and series voltage of segment g (0 to N - 1), and the voltage
// breakpoints V(1) to V(N + 1), segment g - 1 covering magnitudes from V(g)
// up to V(g + 1).
struct Arrester {
  int32_t P = 0;
  int32_t N = 0;
  double conductance(int32_t g) const { return STOR(P + g + 1); }
  double series_voltage(int32_t g) const { return STOR(P + N + g + 1); }
  double breakpoint(int32_t g) const { return STOR(P + 2 * N + g); }
};
// The switch fields hold the table position and the segment count.
inline Arrester arrester_of(int32_t s, int32_t b) {
  return Arrester{NINT(GSWOFF(b, s)), NINT(NETRW01(b, s))};
}

// A user-defined switch's record at RTCI position k = -THISBR: its tables at
// RTCF position t with n current breakpoints RTCF(t) to RTCF(t + n), the
// segment inductances RTCF(t + n + 1 + a), the instant of its last change
// counted in steps RTCF(t + 3n + 1); its present segment, last direction and
// companion branch in RTCI(k + 2) to RTCI(k + 4).
struct UserSwitch {
  int32_t k = 0;
  int32_t t = 0;
  int32_t n = 0;
  int32_t& segment() const { return RTCI(k + 2); }
  int32_t& direction() const { return RTCI(k + 3); }
  int32_t companion() const { return RTCI(k + 4); }
  double breakpoint(int32_t f) const { return RTCF(t + f); }
  double inductance(int32_t a) const { return RTCF(t + n + 1 + a); }
  double& last_change() const { return RTCF(t + 3 * n + 1); }
};
inline UserSwitch user_of(int32_t s, int32_t b) {
  const int32_t k = -THISBR(b, s);
  return UserSwitch{k, RTCI(k), RTCI(k + 1)};
}

// A valve header at STORI position h: the valve's STORF block (holding
// current in its second word, forward voltage in its third) and the STOR
// position e after which its slots begin (turn-on instant in STOR(e + 10),
// turn-off instant in STOR(e + 11)).
struct Valve {
  int32_t h = 0;
  int32_t type() const { return STORI(h) - 10; }
  int32_t storf() const { return STORI(h + 2); }
  int32_t exc() const { return STORI(h + 7); }
  double holding_current() const { return STORF(storf() + 1); }
  double forward_voltage() const { return STORF(storf() + 2); }
  double& turned_on() const { return STOR(exc() + 10); }
  double& turned_off() const { return STOR(exc() + 11); }
};

}  // namespace kavro::swkinds

namespace kavro::swkinds {

// The segment searches of the switching-instant search, each giving the
// fraction of the sub-step at which the switch leaves its present segment
// (1.5 for none) and recording the direction of the change: the arrester's
// by its branch voltage at the start (vs) and end (ve) of the sub-step into
// SWBRDAT2, the user-defined switch's by the current of the branch and its
// companion into its direction word.
double arrester_search(int32_t s, int32_t b, double vs, double ve);
double user_search(int32_t s, int32_t b, double is, double ie, double fstart, bool atstepstart,
                   bool atinstant);

}  // namespace kavro::swkinds
