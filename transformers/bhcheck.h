// The check of a core transformer's B-H table, shared by the section reader
// and the core set-up. Internal to transformers/.
#pragma once

#include <cstdint>

namespace kavro {

enum class BhCheck {
  KEPT,     // the table is usable as given (points dropped silently at most)
  DROPPED,  // points were dropped as unrealistic
  NO_DATA,  // no point has a positive abscissa: saturation is off
};

// Checks the B-H table of transformer tr (abscissas TRFRW09, the forces;
// ordinates TRFRW08, the fluxes): the table starts at its first point of
// positive abscissa; a point whose segment is not steeper than the one
// before (within one part in a million) is dropped, silently when its slope
// is that of the segment before, as unrealistic when it is steeper, flat or
// falling; the table ends at the first point without a positive ordinate,
// which is cleared. TRFRW12 takes the slope of point 1. Without a point of
// positive abscissa the saturation flag TRFXW05 is cleared and TRFRW12 is
// left alone. The caller reports.
BhCheck BH_CHECK(int32_t tr);

}  // namespace kavro
