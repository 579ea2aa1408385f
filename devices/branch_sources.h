// Sources that drive branches of the network directly, every step before
// the network solution: voltage sources writing the source voltage EBR of
// their branches, current sources writing the source current CCBR of a
// branch whose current the model defines. Voltages in kV, currents in kA.
#pragma once

#include <cstdint>

namespace kavro {

// A three-phase voltage source of amplitude a (peak) on branches ba, bb,
// bc of subsystem |ss|, phase a at w t + phi (w rad/s, phi radians), b and
// c 120 degrees behind and ahead. A negative branch number inverts its
// phase; a negative ss gives the line-to-line form (sqrt 3 times the
// amplitude, 30 degrees ahead); a negative w rises linearly over three
// periods of |w| (1 STOR slot).
void ESYS1(int32_t ss, int32_t ba, int32_t bb, int32_t bc, double a, double w, double phi);

// The same three phases with a linear rise of the amplitude over tr
// seconds (1 STOR and 2 STORF slots); branch numbers must be positive.
void EBR3P2(int32_t ss, int32_t ba, int32_t bb, int32_t bc, double a, double w, double phi,
            double tr);
// One phase of it, or with dc non-zero the direct voltage a.
void EBR1P2(int32_t ss, int32_t br, double a, double w, double phi, double tr, int32_t dc);

// A current source: ISRC_INIT at set-up (5 RTCF and 1 RTCI slots), then
// ISRC_RUN every step on the branch (the same run-time constants, 1 STORF
// slot): kind 1 an AC current of amplitude a (kA) at f Hz and `phase`
// degrees, any other kind a direct current a; both rise linearly over tr
// seconds.
void ISRC_INIT(int32_t kind, double a, double f, double phase, double tr);
void ISRC_RUN(int32_t br, int32_t ss);
// Branch br as one whose current a control sets: no conductance, its
// current in CCBR.
void ISRC_BRANCH(int32_t br, int32_t ss);
// The branch's Norton equivalent: current i (kA) and conductance g (S);
// a changed conductance has its rows refactored.
void SET_NORTON(int32_t br, int32_t ss, double g, double i);

}  // namespace kavro
