// Power-electronic switches: diodes, thyristors, GTOs, IGBTs, MOSFETs and
// transistors on switch branches, which turn on and off by their gate,
// their forward voltage and their holding current, break down forward or in
// reverse, and switch at instants inside the step where the subsystem
// interpolates. Voltages (forward voltage, breakdown voltages) in kV and
// currents in kA, as the network has them.
#pragma once

#include <cstdint>

#include "storage/fixedtext.h"

namespace kavro {

// Device types: 0 diode, 1 thyristor, 2 GTO, 3 IGBT, 4 MOSFET, 5 transistor;
// the header holds the type plus 10.

// The per-step front ends, before the network solution, for branch br of
// subsystem ss. The gate e with its instant: dt the time since the gate
// changed (the change at TIME - dt), inside the step when 0 < dt <= DELT.
// A diode ignores its gate but for e = 2 (off); a thyristor (or a negative
// type) takes e as its gate state; the other types are on for e = 1 and
// off otherwise. e = 2 on a type of 0 or below makes the caller's t 2.
// Resistances in ohm, the minimum off time in microseconds; protect
// non-zero: a forward breakdown does not latch the switch.
void PESWITCH(int32_t ss, int32_t br, double ron, double roff, int32_t e, double dt, int32_t& t,
              int32_t protect, double vfwd, double vrev, double vf, double minoff);
// With one breakdown voltage |vb| for both directions, unprotected.
void PESWITCH_2(int32_t ss, int32_t br, double ron, double roff, int32_t e, double dt,
                int32_t& t, double vb, double vf, double minoff);
// The data as run-time constants (1 RTCL, 1 RTCI, 6 RTCF), one set-up per
// switch in the order of the per-step calls.
void PESW3_INIT(int32_t t, int32_t protect, double ron, double roff, double vfwd, double vrev,
                double vf, double minoff);
void PESWITCH_3(int32_t ss, int32_t br, int32_t e, double dt);
// The discontinued thyristor interface: ends the run.
void THYR25(int32_t i1, int32_t i2, int32_t i3, double x1, double x2, int32_t i4, double x3,
            double x4, double x5, double x6, double x7, double x8);

// The switching rules of one step for the switch whose header lies at
// STORI position LASTTHISBR: switches the branch at once, or leaves the
// event for the network solution (at `instant`, when `ingate` says that the
// gate changed inside the step).
void PESW_CORE(double instant, bool ingate);
// The device label of type t, 12 characters.
void PESW_LABEL(int32_t t, FixedText<12>& label);
// The "Safety off" line of switch br of subsystem ss while count is below
// 2 (the second time with " (Multiple)"), count then raised by 1.
void PESW_OFFMSG(double& count, int32_t t, int32_t br, int32_t ss);

// The header: 8 STORI words from h (THISBR of the branch).
namespace peswhead {
constexpr int32_t COUNT = 8;
constexpr int32_t TYPE = 0;    // device type + 10
constexpr int32_t STORL = 1;   // position of the 2 STORL slots
constexpr int32_t STORF = 2;   // position of the 7 STORF slots
constexpr int32_t SS = 4;
constexpr int32_t BRANCH = 5;
constexpr int32_t GATE = 6;    // gate state of the present step
constexpr int32_t EXC = 7;     // the STOR slots are EXC + 1 to EXC + 25
}  // namespace peswhead

// STORL slots, offsets from their position.
namespace peswl {
constexpr int32_t COUNT = 2;
constexpr int32_t CONDUCTED = 0;  // has conducted
constexpr int32_t PROTECT = 1;    // breakdown protection
}  // namespace peswl

// STORF slots, offsets from their position.
namespace peswf {
constexpr int32_t COUNT = 7;
constexpr int32_t SETUP = 0;    // TIME at set-up
constexpr int32_t HOLD = 1;     // holding current Vf / Roff
constexpr int32_t VF = 2;       // forward voltage
constexpr int32_t VFWD = 3;     // forward breakdown voltage
constexpr int32_t MINOFF = 4;   // minimum off time, microseconds
constexpr int32_t DT = 5;       // gate time of the present step
constexpr int32_t VREV = 6;     // reverse breakdown voltage, negative
}  // namespace peswf

// STOR slots X + k.
namespace peswslot {
constexpr int32_t COUNT = 25;
constexpr int32_t SAFETY = 1;      // "Safety off" lines printed
constexpr int32_t GATE_ON = 4;     // last gate-on instant
constexpr int32_t HOLD = 6;        // holding current
constexpr int32_t VF = 7;          // forward voltage
constexpr int32_t TURN_ON = 10;    // last turn-on instant
constexpr int32_t TURN_OFF = 11;   // last turn-off instant
constexpr int32_t CONDUCTING = 14; // 1.0 on, 0.0 off, after the step's rules
constexpr int32_t GATE_OFF = 15;   // last gate-off instant
constexpr int32_t GATED = 20;      // 1.0 once a gate state other than off was seen
constexpr int32_t RISE = 21;       // last rise of the voltage above Vf
constexpr int32_t VPREV = 22;      // branch voltage of the previous call
constexpr int32_t HOLD_OFF = 23;   // turn-off to the following rise
constexpr int32_t LATCH = 24;      // 1.0 after a permanent breakdown
constexpr int32_t DELAY = 25;      // rise to the following turn-on
}  // namespace peswslot

}  // namespace kavro
