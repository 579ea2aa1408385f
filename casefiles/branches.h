// The BRANCHES: section: series R-L-C branches, branch sources, switch
// branches and ideal branches of a page.
#pragma once

#include <cstdint>

#include "storage/fixedtext.h"

namespace kavro {

// Reads the BRANCHES: section (entered with CURLINE "BRANCHES:"): maps the
// end nodes through the page at position pos of the node map, numbers each
// branch within its subsystem, sets its companion conductance and history
// coefficients by the trapezoidal rule and adds it to the subsystem's
// stored conductance matrix and connection mask (switch and ideal branches
// are not stamped). Returns with CURLINE holding the key line that ended the
// section.
void RDBRS(int32_t pos);

// Resets every table entry of branch (br, ss), takes the type word (the
// third word) out of the line, reads the two page nodes p and q and the
// values, and sets the branch kinds from the type letters. R, L, C
// (microfarads), E, I0 and V0 receive the values of the letters R, L, C, E,
// i and v, 0 when absent. A capacitance of 0 means no capacitor.
void BRPARM(Text255& line, int32_t ss, int32_t br, int32_t& p, int32_t& q, double& R,
            double& L, double& C, double& E, double& I0, double& V0);

}  // namespace kavro
