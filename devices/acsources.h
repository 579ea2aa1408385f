// AC sources that the network solution can evaluate again at an instant
// inside the step, and the set-up calculators of source data.
#pragma once

#include <cstdint>

namespace kavro {

// A single-phase voltage source on branch br of subsystem ss: with ac true
// a (kV peak) sin(w t + phi) (w rad/s, phi radians), otherwise the direct
// voltage a; the amplitude rises linearly over tr seconds. Its record (6
// STORI, 1 STORL and 8 STORF slots, THISBR of the branch pointing at it)
// lets the solution of an extrapolating subsystem evaluate it at the end of
// each sub-step it solves (ACSRC_VALUE, declared with the branch values of
// network/).
void PVSRC1(int32_t ss, int32_t br, double tr, int32_t ac, double a, double w, double phi);
// Three such phases on ba, bb, bc: b 120 degrees behind a, c ahead.
void PVSRC3(int32_t ss, int32_t ba, int32_t bb, int32_t bc, double tr, int32_t ac, double a,
            double w, double phi);

// The EMF a source must have behind its impedance to deliver the power p,
// q (MW, MVAr) at the terminal voltage v (kV; RMS for AC) and `phase`
// degrees, or (mode 0) the EMF given as v: 4 RTCF slots, the peak EMF, the
// angular frequency, the EMF's phase (radians) and `pass`. kind 1 is AC,
// any other a direct source. Impedance types: 1 r; 2 r + (x parallel j w l)
// (x a resistance); 3 r + j (w l - 1 / (w C)), x = C in microfarads; 4 j w
// l; 5 -j / (w C).
void ACSRC_Z(int32_t kind, int32_t mode, int32_t ztype, double v, double f, double phase,
             double r, double l, double x, double p, double q, double pass);
// Its three-phase form: the line voltage vll times vscale, the three-phase
// power times pscale.
void ACSRC3_Z(int32_t ztype, double vll, double f, double phase, double r, double l, double x,
              double p, double q, double vscale, double pscale, double pass);

// Sequence impedance data to resistances and inductances: form 1 the
// magnitudes and angles (degrees) of the series positive sequence and the
// parallel zero sequence (z1, a1, z0, a0), any other form the series R and
// X of both (z1 = R1, a1 = X1, z0 = R0, a0 = X0), the zero sequence turned
// into its parallel equivalent. zero 1: the zero sequence is given.
void SOURCE3R(int32_t form, int32_t zero, double z1, double a1, double z0, double a0, double f,
              double& r1, double& l1, double& r0, double& l0);

}  // namespace kavro
