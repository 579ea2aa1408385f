// Branch values: the current of a branch, and the history current and source
// voltage of a branch at the present solution point, by the flags of the
// solution loop (network/solctx.h) and the fraction FSTART. The voltage
// across a branch, BRVOLT, is a storage routine (storage/argchecks.h).
#pragma once

#include <cstdint>

namespace kavro {

// Current of branch br of subsystem ss from the solution VSOL: its history
// current plus (its source term + Vfrom - Vto) x GEQ. Sets LASTTHISBR to the
// branch's THISBR.
double BRCURRENT(int32_t ss, int32_t br, double fraction, bool a, bool b);

// The history current: CCBR or its previous-step value CCBRD, at the step
// start by whether the switch conductance changed (NETIW01); for a
// model-defined branch (DEFRDBR) extrapolated beyond the step end or
// interpolated inside the step by the fraction.
double BRHISTORY(int32_t br, int32_t s, bool atinstant, bool interp, bool atstepstart,
                 double fraction);
// The source voltage: EBR or its step-start value EBRD by the same rules.
// type101: the branch belongs to a single-phase AC source that can be
// evaluated at any instant; in an extrapolating subsystem such a source is
// evaluated afresh at TPREV + DELT (ACSRC_VALUE, when evaluate is true) for
// a step of DELT, and keeps its step-start value inside the step.
double BRSOURCE(int32_t br, int32_t s, bool atinstant, bool type101, bool interp, bool evaluate,
                bool atstepstart, double fraction);

// The single-phase AC source whose STORI header lies at LASTTHISBR: stores
// its voltage at the instant TPREV + DELT into EBR of its branch (a device
// model).
void ACSRC_VALUE();

}  // namespace kavro
