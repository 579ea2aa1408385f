// Passive branches set up from the case code's initialisation: a series
// R-L-C branch and the three-phase fixed loads built on it. None of them
// takes model storage; their values live in the branch tables.
#pragma once

#include <cstdint>

namespace kavro {

// Branch br of subsystem ss (branch first) as the series connection of the
// elements whose flags are non-zero: r in ohm, l in henry, c in microfarad.
// Writes the companion conductance and history coefficients of the
// trapezoidal rule, the element flags and values, and corrects the stored
// conductance matrix by the change of the branch's conductance (a switch
// branch's entries are left to the solution). A resistance at or below the
// subsystem's short-circuit limit is dropped with a console notice: a
// resistor alone becomes an ideal branch. A capacitance whose companion
// resistance is not finite (c = 0) leaves the branch open. Must run before
// the first step's change of the stored diagonals to column sums.
void RLC_BRANCH(int32_t br, int32_t ss, int32_t has_r, int32_t has_l, int32_t has_c, double r,
                double l, double c);

// Three-phase fixed loads on branches b1, b2, b3 of subsystem ss, in star
// (delta = 0) or in delta, from a power and a voltage (MW, MVAr and kV, or
// W, VAr and V); f in Hz. Unusable data give a component message and three
// open branches.
void RES_LOAD3(int32_t ss, int32_t b1, int32_t b2, int32_t b3, int32_t delta, double p, double v);
void IND_LOAD3(int32_t ss, int32_t b1, int32_t b2, int32_t b3, int32_t delta, double q, double v,
               double f);
void CAP_LOAD3(int32_t ss, int32_t b1, int32_t b2, int32_t b3, int32_t delta, double q, double v,
               double f);

}  // namespace kavro
