// Measuring functions on node voltages, branch currents and signals: a
// rectified three-phase voltage, an RMS filter, a crest follower, the phase
// of a signal against a reference sine, a per-unit three-phase voltage
// magnitude through notch filters, three-phase power between node pairs, a
// single-phase P and Q meter of a branch, and the phase angle of a
// three-phase set or of one signal against a rotating reference.
#pragma once

#include <cstdint>

namespace kavro {

// 0.7407 times the spread of the three node voltages, through the library's
// lag with time constant T; near the line-to-line RMS voltage of a balanced
// set. STOR 2.
double VRECT3PH(int32_t ss, int32_t na, int32_t nb, int32_t nc, double T);
// The running RMS of x with time constant T (at least DELT). STOR 3.
double RMS_FILTER(double x, double T);
// The last crest of |x|, starting from y0. STOR 4.
double PEAK_HOLD(double x, double y0);
// The phase in radians by which x leaves zero before mag*sin(w t + ang)
// (ang in degrees). STOR 10.
double PHASE_CROSS(double x, double ang, double w, double mag);
// The per-unit magnitude of a three-phase voltage on base Vb (line-to-line
// RMS), through three notch filters at w0, 2 w0 and 6 w0 and a low-pass at
// 2 w0; with sel < 1.75 each phase is first notched at 628.318 rad/s.
// STOR 35 on every path.
void VMAG_PU3PH(int32_t ss, int32_t na, int32_t nb, int32_t nc, double sel, double Vb, double w0,
                double& out);
// Reactive and real power through the node pairs (na, ma), (nb, mb),
// (nc, mc), or into ground at na..nc when any of ma..mc is 0, through the
// library's lag of time constant T. A node na..nc at ground ends the run on
// the first step. STOR 2.
double Q3PH2(int32_t ss, int32_t na, int32_t nb, int32_t nc, int32_t ma, int32_t mb, int32_t mc,
             double T);
double P3PH2(int32_t ss, int32_t na, int32_t nb, int32_t nc, int32_t ma, int32_t mb, int32_t mc,
             double T);
// P and Q of the branch br (a negative number reverses its current) at the
// voltage of node: P into STORF(NSTORF), Q into the next slot. STOR 13,
// STORF 2.
void PQVI1PH(int32_t ss, int32_t node, int32_t br, double T);
// The phase of a three-phase set against a reference turning at f from
// -pi/2 (mode 1) or 0, both components through exact lags of time constant
// T; sel 1 gives degrees. STORF 1 and two LAG_BLOCK.
void ANGLE_DQ3PH(int32_t sel, int32_t mode, double a, double b, double c, double T, double f,
                 double& out);
// The phase of x = X cos(2 pi f t + phi) (mode 1: against a sine), from its
// mean and derivative over the step. STORF 3 and two LAG_BLOCK.
void ANGLE_1PH(int32_t sel, int32_t mode, double x, double T, double f, double& out);

}  // namespace kavro
