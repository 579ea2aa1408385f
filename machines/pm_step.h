// The step that the two forms of the five-state machine share: the
// trapezoidal rule over the five states from the terminal voltages, with the
// coefficients of the discretised equations in the layout of the argument
// form's run-time constants. Internal to machines/.
#pragma once

#include <cstdint>

namespace kavro::pmstep {

// The coefficient table: offsets 11 to 36 as the argument form's run-time
// constants hold them (the others are not read).
constexpr int32_t NCOEF = 37;

// The machine's reactances and resistances, per unit.
struct Circuit {
  double Xd, Xq, Xmd, Xmq, Xkdd, Xkqq, Xl, Ra, Rkd, Rkq;
  double Dd() const { return 1.0 / (Xd * Xkdd - Xmd * Xmd); }
  double Dq() const { return 1.0 / (Xq * Xkqq - Xmq * Xmq); }
};

// Offsets 11 to 36 of the table for h = w DELT/2.
void COEFFICIENTS(const Circuit& m, double h, double* c);

// The state of one machine: the angle, the inputs of the last step and the
// states id, iq, i0, ikd, ikq.
struct State {
  double* theta;
  double* uprev;  // 3
  double* x;      // 5
};

// How the frame currents go back to the phases.
enum class Back { PARK_DQ0, INDUCMC_PARK };

// One step from the terminal voltages v (p.u. of Vb) at the speed s (p.u.)
// of the base w, with the direct-axis flux psi: the new state, the phase
// currents into the machine (p.u.), the advanced voltages and the torque.
struct Result {
  double i[3];
  double vadv[3];
  double Te;
};
void STEP(const double* c, const Circuit& m, double s, double w, double psi, const double v[3],
          State st, Back back, Result& r);

}  // namespace kavro::pmstep
