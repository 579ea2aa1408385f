// The step that the two forms of the induction machine share: the speed and
// angle, the stator and rotor voltages in the rotor frame, one integration
// step of the flux linkages, the saturation factors, the new currents and
// the torque. Each form keeps the same state in its own block of STOR slots;
// the layout names where. Internal to machines/.
#pragma once

#include <array>
#include <cstdint>

#include "machines/induction.h"

namespace kavro::inducmc {

// A block of STOR slots, 1-based: b[k] is slot k.
struct Block {
  double* p;
  double& operator[](int32_t slot) const { return p[slot - 1]; }
};

// Where a form keeps its state. From `psid` on, in this order: psid(1..5),
// psiq(1..5), psi0, id(1..5), iq(1..5), i0, the speed, the angle, the
// derivatives of psid, psiq and psi0, the inverse inductance matrix (n^2
// slots, row after row).
struct Layout {
  int32_t psid;
  int32_t te;     // electrical torque
  int32_t dw;     // speed derivative of the last step
  int32_t fm;     // magnetising saturation factor in use
  int32_t v;      // vd, vq, vz at the step start
  int32_t fl;     // leakage saturation factor in use
  int32_t vr;     // rotor voltages alpha, beta
  int32_t shaft;  // shaft torque output
  int32_t speed;  // speed output
  constexpr int32_t psiq() const { return psid + 5; }
  constexpr int32_t psi0() const { return psid + 10; }
  constexpr int32_t id() const { return psid + 11; }
  constexpr int32_t iq() const { return psid + 16; }
  constexpr int32_t i0() const { return psid + 21; }
  constexpr int32_t w() const { return psid + 22; }
  constexpr int32_t theta() const { return psid + 23; }
  constexpr int32_t fd() const { return psid + 24; }
  constexpr int32_t fq() const { return psid + 29; }
  constexpr int32_t f0() const { return psid + 34; }
  constexpr int32_t inv() const { return psid + 35; }
};

// The machine's data, unsaturated.
struct Data {
  const double* R;  // R(1..5)
  const double* X;  // X(1..12)
  double wb, J, D;
  int32_t n;
};

// How a wrong saturation curve is reported.
enum class Report { CONSOLE, MESSAGE };

// The curves of the two saturation factors.
struct Curves {
  const double* magnetising;  // curve 1, 20 values
  const double* leakage;      // curve 2
  Report report;
};

struct Inputs {
  std::array<double, 3> vs;  // stator phase voltages, p.u.
  std::array<double, 3> vr;  // rotor phase voltages referred to the stator, p.u.
  double win;                // imposed speed
  int32_t mode;              // 0: speed from the torque balance
  double Tin;                // load torque
  Report report;             // of an integration failure
};

struct Outputs {
  std::array<double, 3> iabc;  // stator phase currents into the machine, p.u.
  double i0 = 0.0;             // zero-sequence stator current
  double id2 = 0.0, iq2 = 0.0; // rotor circuit 2 currents
  double ramp = 0.0;           // the start-up ramp of the stator injection
};

// The rotor circuit 2 currents of `out` as phase currents a, b, c, p.u.
std::array<double, 3> ROTOR_PHASES(const Outputs& out);

// The saturation factor at x on a curve (INDUCMC_SAT, INDUCMC_SAT2).
double SAT_FACTOR(const double* curve, double x, Report report);

// The inverse of the inductance matrix of the reactances X into the block.
void BUILD_INVERSE(Block b, const Layout& L, const double* X, double wb, int32_t n);

// One step of the machine.
void STEP(Block b, const Layout& L, const Data& d, const Curves& c, const Inputs& in, Outputs& out);

// The stator injection ramp at TIME: 0 to 1 over three periods of wb.
double RAMP(double wb);

// The two layouts.
constexpr Layout FILE_LAYOUT{21, 81, 84, 106, 107, 130, 132, 136, 137};
constexpr Layout ARG_LAYOUT{1, 61, 62, 63, 64, 67, 68, 70, 71};

// The checks that both forms make of their data; each ends the run under
// "INDUCMC" with a component message.
void CHECK_NEXTRA(int32_t nextra);
void CHECK_VOLTAGE(double V);

}  // namespace kavro::inducmc
