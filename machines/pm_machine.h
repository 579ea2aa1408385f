// The five-state d/q machine: a constant flux on the direct axis (a magnet)
// and one damper circuit on each axis. Its states are the direct-,
// quadrature- and zero-sequence armature currents and the two damper
// currents; its speed is an input, its electrical torque the result, the
// mechanics the caller's. The machine starts de-energised, its angle
// following the speed from 0.
//
// Per unit: base voltage Vb = VLL/sqrt 3 (kV), base current Ib (kA),
// Zb = Vb/Ib, base angular frequency w (rad/s); currents in motor
// orientation (into the machine).
#pragma once

#include <array>
#include <cstdint>

namespace kavro {

// The data-file form: reads its six records on the first step of a run from
// the case files and couples at its three nodes of subsystem ss (0: the
// phase not connected), beside the series R-C damping branches brRC1..3.
// speed in per unit of w; Te the electrical torque, per unit. 30 STORF on
// every call.
void PM_MACHINE(int32_t ss, const std::array<int32_t, 3>& nodes, int32_t brRC1, int32_t brRC2,
                int32_t brRC3, double speed, double& Te);

// The argument form: the set-up (once, before the first step) checks the
// data and writes 37 RTCF: VLL (kV), S (MVA), f (Hz), the reactances Xd,
// Xq, Xkdd, Xkqq, Xl, the resistances Ra, Rkd, Rkq (p.u.), the magnet flux
// psim (RMS p.u.), the Norton resistance Rm (ohm; 0 or less leaves the
// machine branches open), Rs (p.u.; 0 or less leaves the R-C branches open)
// and Ns (their time constant in steps).
void PM_MACH_ARGS(double VLL, double S, double f, double Xd, double Xq, double Xkdd, double Xkqq,
                  double Xl, double Ra, double Rkd, double Rkq, double psim, double Rm, double Rs,
                  double Ns);
// The step, coupled through the machine branches brA..brC of subsystem ss
// (terminal to star point) beside the R-C branches: 37 RTCF and 10 STORF on
// every call.
void PM_MACH_RTCF(int32_t ss, int32_t brA, int32_t brB, int32_t brC, int32_t brRC1, int32_t brRC2,
                  int32_t brRC3, double speed, double& Te);

}  // namespace kavro
