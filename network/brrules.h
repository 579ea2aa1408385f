// The present-value rules of a branch's history current and source voltage,
// shared by BRHISTORY/BRSOURCE and the per-step loops, which apply them to
// values they read through their own pointers. Internal to network/.
#pragma once

namespace kavro::brrules {

// x moved towards y by the fraction f; a fraction of exactly 1 gives y
// itself (the new solution point, not a value rounded on the way there).
inline double blend(double x, double y, double f) { return f == 1.0 ? y : x + (y - x) * f; }

// History current from the present and previous values. changed: the
// switch conductance changed since the previous step (NETIW01).
inline double history(bool atstepstart, bool changed, bool defrd, bool atinstant, bool interp,
                      double ccbr, double ccbrd, double f) {
  if (atstepstart) return changed ? ccbr : ccbrd;
  if (!defrd) return ccbr;
  if (!atinstant) return interp ? ccbr + (ccbr - ccbrd) * f : ccbr;
  return interp ? ccbrd + (ccbr - ccbrd) * f : ccbrd;
}

// Source voltage outside the fresh evaluation of a type-101 source. p101: a
// type-101 source in an extrapolating subsystem; the caller evaluates such a
// source afresh (not at the step start, not at an instant) and reads EBR.
inline double source(bool atstepstart, bool changed, bool atinstant, bool p101, bool interp,
                     double ebr, double ebrd, double f) {
  if (atstepstart) return changed ? ebr : ebrd;
  if (atinstant) return (p101 || !interp) ? ebrd : ebrd + (ebr - ebrd) * f;
  if (p101) return ebr;
  return interp ? ebr + (ebr - ebrd) * f : ebr;
}

// True when the rule of `source` asks for a fresh evaluation of a type-101
// source first.
inline bool evaluates(bool atstepstart, bool atinstant, bool p101) {
  return !atstepstart && !atinstant && p101;
}

}  // namespace kavro::brrules
