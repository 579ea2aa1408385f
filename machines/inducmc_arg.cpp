// The induction machine with its data given as arguments: the set-up
// INDUCMC_SET, which writes the machine's run-time constants, and the step
// INDUCMC_ARG, coupled through branches: a companion branch per stator and
// rotor phase with the machine's current as its history current, and a
// series R-C damping branch beside each.
#include <array>
#include <span>

#include "machines/induction.h"
#include "machines/inducmc_step.h"
#include "network/services.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/harmonics.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

using inducmc::Block;
constexpr double SQRT3 = 1.732050807568877;

constexpr int32_t SLOTS = 77;
// One more than TD, the last offset; the set-up and the step must take the same number of
// constants.
constexpr int32_t NRTCF_MACHINE = 67;
// RTCF offsets.
constexpr int32_t R1 = 0;       // 0-4: R(1..5)
constexpr int32_t X1 = 5;       // 5-16: X(1..12)
constexpr int32_t S_RATED = 17;
// Holds the reciprocal of the phase voltage, so the step code inverts it to get volts back.
constexpr int32_t INV_VPH = 18;
constexpr int32_t WB = 19;
constexpr int32_t J_INERTIA = 20;
constexpr int32_t D_DAMP = 21;
constexpr int32_t G_SUB = 22;
constexpr int32_t CURVE1 = 23;  // 23-42
constexpr int32_t CURVE2 = 43;  // 43-62
constexpr int32_t RATIO = 63;
constexpr int32_t G_ROTOR = 64;
constexpr int32_t RD = 65;
constexpr int32_t TD = 66;

// Interleaves the points as x, y, x, y, so ten points fill the twenty places reserved for each
// curve.
void curve(std::span<double> to, const std::array<double, 10>& x, const std::array<double, 10>& y) {
  for (std::size_t k = 0; k < 10; ++k) {
    to[2 * k] = x[k];
    to[2 * k + 1] = y[k];
  }
}

// A zero in rotor or rdamp marks a branch that is absent; the stator and sdamp entries are used
// without such a test.
struct Branches {
  int32_t ss;
  std::array<int32_t, 3> stator, sdamp, rotor, rdamp;
};

void first_step(Block b, std::span<const double> rc, const Branches& br, double win, int32_t mode,
                int32_t n) {
  const inducmc::Layout& L = inducmc::ARG_LAYOUT;
  // Only mode 1 takes the starting speed from win.
  if (mode == 1) b[L.w()] = win;
  const double wb = rc[WB];
  inducmc::BUILD_INVERSE(b, L, &rc[X1], wb, n);

  const int32_t ss = br.ss;
  const double vph = 1.0 / rc[INV_VPH];
  // Works out to 3 vph squared over S, the same base impedance that INDUCMC_SET gets as V squared
  // over S.
  const double zb = vph / (rc[S_RATED] * (1.0 / 3.0) * (1.0 / vph));
  const double a = rc[RATIO];
  for (const int32_t k : br.stator) {
    HARM_APPEND(9, {k, 0, 0, 0, 0, 0, ss});
    // DELT / (2 G_SUB) undoes the companion formula and gives the subtransient inductance, zb xsub
    // / wb.
    HARM_APPEND(12, {IEF(k, ss), IET(k, ss), 0, 0, 0, 0, ss},
                {rc[R1] * zb, DELT / (2.0 * rc[G_SUB]), -1.0});
  }
  for (const int32_t k : br.rotor) {
    if (k == 0) continue;
    HARM_APPEND(9, {k, 0, 0, 0, 0, 0, ss});
    HARM_APPEND(12, {IEF(k, ss), IET(k, ss), 0, 0, 0, 0, ss},
                {rc[R1 + 1] * zb, rc[X1 + 2] * zb / wb, -1.0});
  }
  for (const int32_t k : br.stator) {
    DEFRDBR(k, ss) = LTRUE;
    GEQ(k, ss) = GEQD(k, ss) = rc[G_SUB];
  }
  // Damping branches with R C = Td DELT.
  const double rs = rc[RD] * zb;
  // The factor 1.0E6 puts the capacitance in microfarads. With DELT = 50 microseconds, Td = 2 and
  // rs = 10 ohms it is 10, and R C is 100 microseconds, two steps. A resistance of zero gets
  // capacitance 0 instead of a division by zero.
  for (const int32_t k : br.sdamp) SETBR_RC(ss, k, rs, rs > 0.0 ? DELT * 1.0E6 * rc[TD] / rs : 0.0);
  for (const int32_t k : br.rotor) {
    if (k == 0) continue;
    DEFRDBR(k, ss) = LTRUE;
    GEQ(k, ss) = GEQD(k, ss) = rc[G_ROTOR];
  }
  // On the rotor side the base impedance is divided by the square of the ratio.
  const double rr = rc[RD] * zb / (a * a);
  for (std::size_t k = 0; k < 3; ++k) {
    const int32_t d = br.rdamp[k];
    if (d == 0) continue;
    // A damping branch whose rotor phase is absent is given -1 and 0 in place of its R and C.
    if (br.rotor[k] != 0)
      SETBR_RC(ss, d, rr, rr > 0.0 ? DELT * 1.0E6 * rc[TD] / rr : 0.0);
    else
      SETBR_RC(ss, d, -1.0, 0.0);
  }
}

}  // namespace

// Stores the circuit count and the constants that INDUCMC_ARG takes back, so it has to run before
// the machine's first step. Both companion conductances are worked out here and depend on DELT.
void INDUCMC_SET(int32_t nextra, double S, double V, double wb, double J, double D, double a,
                 double Rd, double Td, const std::array<double, 5>& R,
                 const std::array<double, 12>& X, const std::array<double, 10>& x2,
                 const std::array<double, 10>& y2, const std::array<double, 10>& x1,
                 const std::array<double, 10>& y1) {
  inducmc::CHECK_NEXTRA(nextra);
  const int32_t n = nextra + 2;
  TAKE_RTCI() = n;
  const std::span<double> rf = TAKE_RTCF(NRTCF_MACHINE);
  for (std::size_t k = 0; k < 5; ++k) rf[R1 + k] = R[k];
  for (std::size_t k = 0; k < 12; ++k) rf[X1 + k] = X[k];
  rf[S_RATED] = S;
  // Comes before the first division by V.
  inducmc::CHECK_VOLTAGE(V);
  rf[INV_VPH] = SQRT3 / V;
  rf[WB] = wb;
  rf[J_INERTIA] = J;
  rf[D_DAMP] = D;
  const double zb = V * V / S;
  // The companion conductance DELT / (2 L) of the subtransient inductance L = zb xsub / wb.
  rf[G_SUB] = DELT * wb / (2.0 * zb * INDUCMC_XSUB(X.data(), wb, n));
  // The arguments list the second curve before the first, while the constants hold the first one
  // first.
  curve(rf.subspan(CURVE1, 20), x1, y1);
  curve(rf.subspan(CURVE2, 20), x2, y2);
  rf[RATIO] = a;
  // Uses the rotor-side base zb / a²: a ratio of 2 makes this conductance four times that for a
  // ratio of 1.
  rf[G_ROTOR] = DELT * wb / (2.0 * (zb / (a * a)) * X[2]);
  rf[RD] = Rd;
  rf[TD] = Td;
}

// Turns branch voltages into per-unit values, lets STEP advance the machine, then scales its
// currents back to amperes as the history currents of the companion branches.
void INDUCMC_ARG(int32_t ss, int32_t bsa, int32_t bsb, int32_t bsc, int32_t dsa, int32_t dsb,
                 int32_t dsc, int32_t bra, int32_t brb, int32_t brc, int32_t dra, int32_t drb,
                 int32_t drc, double win, int32_t mode, double Tin) {
  const Block b{TAKE_STOR(SLOTS).data()};
  const int32_t n = TAKE_RTCI();
  const std::span<const double> rc = TAKE_RTCF(NRTCF_MACHINE);
  // The set-up refuses any other count; a corrupt constant must not reach
  // the fixed arrays.
  inducmc::CHECK_NEXTRA(n - 2);
  const Branches br{ss, {bsa, bsb, bsc}, {dsa, dsb, dsc}, {bra, brb, brc}, {dra, drb, drc}};
  if (LTEST(FIRSTSTEP)) first_step(b, rc, br, win, mode, n);

  const double vph = 1.0 / rc[INV_VPH];
  const double ib = rc[S_RATED] * (1.0 / 3.0) * (1.0 / vph);
  const double a = rc[RATIO];
  inducmc::Inputs in{{}, {}, win, mode, Tin, inducmc::Report::MESSAGE};
  for (std::size_t k = 0; k < 3; ++k) {
    in.vs[k] = BRVOLT(ss, br.stator[k]) / vph;
    // Rotor voltages are referred to the stator by the ratio; an absent phase enters as zero
    // volts.
    in.vr[k] = br.rotor[k] > 0 ? BRVOLT(ss, br.rotor[k]) * a / vph : 0.0;
  }
  const inducmc::Data d{&rc[R1], &rc[X1], rc[WB], rc[J_INERTIA], rc[D_DAMP], n};
  const inducmc::Curves c{&rc[CURVE1], &rc[CURVE2], inducmc::Report::MESSAGE};
  inducmc::Outputs out;
  inducmc::STEP(b, inducmc::ARG_LAYOUT, d, c, in, out);

  for (std::size_t k = 0; k < 3; ++k) {
    const int32_t s = br.stator[k];
    // The branch conductance already carries G v, so that part is taken off: with G = 0.5, v = 10
    // and a machine current of 3 the history current is -2.
    CCBR(s, ss) = out.iabc[k] * ib * out.ramp - rc[G_SUB] * BRVOLT(ss, s);
  }
  const std::array<double, 3> ir = inducmc::ROTOR_PHASES(out);
  // Absent phases keep zero but still count in the mean, which divides by three.
  double j[3] = {0.0, 0.0, 0.0};
  for (std::size_t k = 0; k < 3; ++k)
    if (br.rotor[k] != 0) j[k] = rc[G_ROTOR] * BRVOLT(ss, br.rotor[k]) - ir[k] * ib * a;
  const double m = (j[0] + j[1] + j[2]) / 3.0;
  // With all three phases present, removing the mean makes the history currents add up to zero: j
  // of 3, 0, 0 gives -2, 1, 1. The sign is reversed because j holds G v minus the machine current.
  for (std::size_t k = 0; k < 3; ++k)
    if (br.rotor[k] != 0) CCBR(br.rotor[k], ss) = m - j[k];
}

}  // namespace kavro
