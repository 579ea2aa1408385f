/*
 * Clamps by two comparisons, so a NaN x becomes lo.
 */
#include "controls/limitval.h"

namespace kavro {

double LIMITVAL(double lo, double hi, double x) {
  if (x > hi) return hi;
  return x > lo ? x : lo;
}

}  // namespace kavro
