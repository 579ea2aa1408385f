// The susceptance allocation of a static var compensator's controller:
// the ratings turned into per-unit susceptances once, and on every step the
// reactor's share of a susceptance order with a number of capacitor stages
// in service. Per unit on the rated power, capacitive positive.
#pragma once

#include <cstdint>

namespace kavro {

// n capacitor stages, leakage reactance X (per unit), rated power S, the
// reactive powers QL of the reactor at full conduction and QC of all
// stages (by magnitude): Bt = -1/X, BLmax = -1/(S/|QL| - X) and
// Bs = 1/((S/|QC| + X) n) into RTCF 3. Data that give none of them: every
// message, then the end of the run.
void SVCALLOC(int32_t n, double X, double S, double QL, double QC);

// The order Bref with nin stages in service: the reactor's susceptance
// BTCR, and BL the reactor's at full conduction. RTCF 3.
void SVCALLOC_RUN(double Bref, double nin, double& BTCR, double& BL);

}  // namespace kavro
