// The limiter of the control library, also used by the models.
#pragma once

namespace kavro {

// x limited to lo .. hi: hi when x > hi, otherwise the larger of lo and x
// (so lo wins when lo > hi).
double LIMITVAL(double lo, double hi, double x);

}  // namespace kavro
