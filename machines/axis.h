// The inductance inverse of one axis of a machine with a stator winding and
// up to two rotor circuits per axis, and the derivatives of the six circuit
// currents. Both work on the storage block of the calling machine (slot j is
// STOR(NEXC + j); NEXC is not advanced); the direct axis at offset 0, the
// quadrature axis at offset 30:
//   o+1 magnetising inductance Lm, o+2 mutual leakage Lr of the two rotor
//   circuits, o+3 and o+4 leakages L1 and L2 of rotor circuits 1 and 2,
//   o+5 and o+6 their resistances, o+7 the stator voltage of the axis, o+8
//   the voltage of rotor circuit 1, o+13 to o+18 the packed inverse (upper
//   triangle row by row: inv11, inv12, inv13, inv22, inv23, inv33);
//   slot 24 the stator resistance, 30 the rotor speed, 54 the stator
//   leakage Ls.
#pragma once

#include <cstdint>

namespace kavro {

// The inverse of the axis matrix at offset o of c circuits (2: stator and
// rotor circuit 1, the third row and column 0; 3: all three), packed at
// o + 13 to o + 18. Other values of c write nothing.
void AXIS_LINV(int32_t o, int32_t c);

// did and diq from the currents id and iq (stator, rotor 1, rotor 2) of the
// two axes, through the packed inverses at od + 13 and oq + 13; od and oq
// grow by 13, pointing at the inverses on return.
void AXIS_DERIV(const double* id, double* did, const double* iq, double* diq, int32_t& od,
                int32_t& oq);

}  // namespace kavro
