// The three-phase source behind impedance: an EMF per phase behind the same
// positive-sequence impedance Rs + (Rp parallel L), on three source branches
// whose history current the model writes, with an optional zero-sequence
// impedance R0 parallel L0 through three branches between the phases; the
// EMF's magnitude and phase from the inputs or from a voltage and a power
// controller.
#pragma once

#include <cstdint>

namespace kavro {

// Set-up, once from the initialisation (15 RTCF and 1 RTCL slots):
//   kind      2 direct current (phase fixed at 90 degrees), 3 AC with P and Q
//             in per unit of the base, other AC with P and Q in MW and MVAr
//   ztype     1 R (Rs), 2 L, 3 Rp parallel L, 4 Rs + (Rp parallel L)
//   zform     1 magnitude and angle (z1, a1, q; z0, a0), other element values
//             (rs, rp, l; r0, l0)
//   zero      zero-sequence impedance given
//   loadflow  1: the EMF from the terminal voltage and power; other: the EMF
//             is v at angle phase
//   ss, ba, bb, bc (phase branches, below 1 absent), bab, bbc, bca
//   fz        Hz of the impedance data; frun Hz of the run (stored)
//   phase     degrees; v kV line to line; p, q terminal power
//   mva, kvb  base; kvm kV of the voltage measurement
//   z1, a1    ohm and degrees; qh harmonic of the type-4 fit (2 at least)
void ESYS65_B(int32_t kind, int32_t ztype, int32_t zform, int32_t zero, int32_t loadflow,
              int32_t ss, int32_t ba, int32_t bb, int32_t bc, int32_t bab, int32_t bbc,
              int32_t bca, double fz, double frun, double phase, double v, double p, double q,
              double mva, double kvb, double kvm, double z1, double a1, double qh, double rs,
              double rp, double l, double z0, double a0, double r0, double l0);

// Per step, before the network solution (65 STOR slots, 59 for a mode
// outside 0 to 3; the 15 RTCF and 1 RTCL slots of the set-up):
//   ss, ba, bb, bc, bab, bbc, bca as in the set-up
//   ssm, na, nb, nc  the measuring nodes (a node below 1: no measurement)
//   mode      0 magnitude and phase from the inputs, 1 both controlled,
//             2 magnitude controlled, 3 phase controlled
//   f Hz; mag kV line to line RMS; tmag s (mode 0 lag from zero)
//   fa, fb, fc magnitude factors; phase radians
//   vset p.u.; tv s (measurement lag); tiv s (integration time)
//   pset p.u.; tpq s (P and Q lags); tip s (integration time)
//   Outputs: P and Q in per unit of the base, the EMF magnitude in per unit
//   and its phase in degrees.
void ESYS65_RUN(int32_t ss, int32_t ba, int32_t bb, int32_t bc, int32_t bab, int32_t bbc,
                int32_t bca, int32_t ssm, int32_t na, int32_t nb, int32_t nc, int32_t mode,
                double f, double mag, double tmag, double fa, double fb, double fc,
                double phase, double vset, double tv, double tiv, double pset, double tpq,
                double tip, double& pout, double& qout, double& magout, double& phout);

// The same source in one routine that sets itself up on the first step of a
// run from the case files, its constants in its STOR block (65 slots, 59
// for a mode outside 0 to 3), on the branches of ESYS65_B, with its
// per-step behaviour that of ESYS65_RUN. The impedance is z[0..4]: with
// z[0] > 0 the magnitude (ohm), angle (degrees) and harmonic number q of
// the type-4 fit, then Z0 (ohm) and its angle (degrees); otherwise minus
// Rp, then Rs (ohm), L (henry), R0 (ohm), L0 (henry). zero: the
// zero-sequence data are given when exactly 1.
void ESYS65_B2(int32_t ss, int32_t ba, int32_t bb, int32_t bc, int32_t bab, int32_t bbc,
               int32_t bca, int32_t ssm, int32_t na, int32_t nb, int32_t nc, double z1, double z2,
               double z3, double z4, double z5, double fz, double f, int32_t mode, double mag,
               double tmag, double fa, double fb, double fc, double phase, double kvb,
               double mva, double vset, double kvm, double tv, double tiv, double pset,
               double tpq, double tip, int32_t zero, double& pout, double& qout,
               double& magout, double& phout);

// The node form: no branches; the source's conductances are added to the
// stored matrix on the first step and its currents injected at the phase
// nodes a, b, c and the neutral n (0 = ground) every step. Nodes 0, 0, 0
// and n make a single-phase source at n. Arguments as ESYS65_B2 with nodes
// for branches; also the measured phase currents ia, ib, ic (kA).
void ESYS65(int32_t ss, int32_t na, int32_t nb, int32_t nc, int32_t nn, int32_t ssm, int32_t ma,
            int32_t mb, int32_t mc, double z1, double z2, double z3, double z4, double z5,
            double fz, double f, int32_t mode, double mag, double tmag, double fa, double fb,
            double fc, double phase, double kvb, double mva, double vset, double kvm,
            double tv, double tiv, double pset, double tpq, double tip, int32_t zero,
            double& pout, double& qout, double& magout, double& phout, double& ia,
            double& ib, double& ic);

// Building blocks of the source, each on its own STOR slots:
// a trapezoidal integrator limited to [lo, hi] of integration time t,
// starting at `init` on the first step (3 slots: previous term, state,
// gain); returns its output.
double ESYS_INTEG(double init, double lo, double hi, double t, double x);
// The source-current recurrence of one phase with the factors a, b, Rs and
// the conductance g, for the terminal voltage v and the EMF e (3 slots:
// history current, previous EMF, one unused); returns the current for the
// next solution, u the current delivered in the last one.
double ESYS_HISTCUR(double a, double b, double rs, double g, double v, double e, double& u);
// A first-order lag of time constant t on k x (2 slots: coefficient,
// state), starting at its input; returns its output.
double ESYS_LAG(double k, double t, double x);

// Run-time constants of the source, offsets from the set-up's first RTCF
// slot.
namespace esys65rtc {
constexpr int32_t COUNT = 15;
constexpr int32_t G = 0;       // companion conductance of Rs + (Rp parallel L)
constexpr int32_t Z3 = 1;      // 3 (G + 1/(1/G0 - 1/G)) with the zero sequence, else 0
constexpr int32_t G0 = 2;      // companion conductance of R0 parallel L0
constexpr int32_t GM = 3;      // -G^2 / Z3, the mutual conductance
constexpr int32_t A = 4;       // history factors of the parallel part
constexpr int32_t B = 5;
constexpr int32_t RS = 6;
constexpr int32_t A0 = 7;      // the same of the zero sequence
constexpr int32_t B0 = 8;
constexpr int32_t INVKVB = 9;  // 1 / base kV
constexpr int32_t INVKVM = 10; // 1 / measurement kV
constexpr int32_t INVMVA = 11; // 1 / base MVA
constexpr int32_t EMAG = 12;   // initial EMF, kV line to line
constexpr int32_t EANG = 13;   // its angle, radians
constexpr int32_t FRUN = 14;   // frequency of the run, Hz
}  // namespace esys65rtc

// Per-step state of the source, STOR slots n + k with n = NEXC at entry.
namespace esys65slot {
constexpr int32_t COUNT = 65;      // modes 0 to 3
constexpr int32_t COUNT_BAD = 59;  // any other mode
constexpr int32_t THETA = 1;       // phase accumulator, radians
constexpr int32_t MAG = 2;         // EMF magnitude, p.u.
constexpr int32_t PHASE = 3;       // EMF phase, radians
constexpr int32_t MODE = 4;        // mode of the previous step
constexpr int32_t VCTL = 5;        // 1.0 once the voltage controller has run
constexpr int32_t PCTL = 6;        // 1.0 once the power controller has run
// The all-in-one forms' set-up constants (as the run-time constants named).
constexpr int32_t G = 7;
constexpr int32_t Z3 = 8;
constexpr int32_t G0 = 9;
constexpr int32_t GM = 10;
constexpr int32_t A = 12;
constexpr int32_t B = 13;
constexpr int32_t RS = 14;
constexpr int32_t A0 = 15;
constexpr int32_t B0 = 16;
constexpr int32_t ZS = 17;         // zero sequence in use, 1.0
constexpr int32_t INVKVB = 18;
constexpr int32_t INVKVM = 19;
constexpr int32_t INVMVA = 20;
constexpr int32_t MAGLAG = 21;     // magnitude lag: coefficient, state (kV peak)
constexpr int32_t HIST = 23;       // phase k (0, 1, 2): history current at HIST + 3k,
                                   // EMF of the previous step one slot on
constexpr int32_t HIST0 = 32;      // zero sequence: history current, EMF
constexpr int32_t VLAG = 40;       // voltage measurement lag: coefficient, state
constexpr int32_t PLAG = 44;       // P lag
constexpr int32_t QLAG = 48;       // Q lag
constexpr int32_t VCTRL = 52;      // voltage controller: previous term, state, gain
constexpr int32_t PCTRL = 55;      // power controller: previous term, state, gain
}  // namespace esys65slot

}  // namespace kavro
