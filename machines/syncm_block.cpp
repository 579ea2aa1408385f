// The machine's block on its first step, and the coefficients that follow the
// time step.
#include <algorithm>
#include <cmath>

#include "machines/syncm_block.h"
#include "storage/numeric.h"

namespace kavro {

using namespace syncm;

// Must run before the other set-up routines, which read the block slots filled here.
void SYNCM_RTCDAT(SyncmBlock b, std::span<const int32_t> ri, std::span<const double> rf) {
  b[FORMAT] = ri[rtci::FORMAT];
  // One q-axis damper gives 0 and two give 1; SYNCM_QINV chooses its matrix size by this.
  b[QFLAG] = ri[rtci::NQ] - 1;
  b[FROMFLOW] = ri[rtci::FROMFLOW];
  for (int32_t j = 0; j < 7; ++j) b[IB + j] = rf[rtcf::IB + j];
  for (int32_t j = 0; j < 3; ++j) b[RA + j] = rf[rtcf::RA + j];
  for (int32_t j = 0; j < 6; ++j) b[XMD + j] = rf[rtcf::DCIRCUIT + j];
  if (b[FORMAT] < 0.5) b[DCIRCUIT_GIVEN] = 1.0E6;
  for (int32_t j = 0; j < 6; ++j) b[XMQ + j] = rf[rtcf::QCIRCUIT + j];
  for (int32_t j = 0; j < 7; ++j) b[DDATA + j] = rf[rtcf::DATA + j];
  for (int32_t j = 0; j < 5; ++j) b[QDATA + j] = rf[rtcf::DATA + 7 + j];
  b[MARK66] = 1.0E6;
  // The two raw arrays are interleaved into pairs, and all MAXSAT pairs are copied whatever the
  // point count.
  for (int32_t j = 0; j < MAXSAT; ++j) {
    b[RAWCURVE + 2 * j] = rf[rtcf::SATI_RAW + j];
    b[RAWCURVE + 2 * j + 1] = rf[rtcf::SATV_RAW + j];
  }
  // The clamp keeps the copy within the arrays. The block stores the count unclamped, so
  // SYNCM_DINV clamps it again.
  const int32_t k = std::clamp(ri[rtci::NSAT], 0, MAXSAT);
  b[NSAT] = ri[rtci::NSAT];
  // Block entries count from 1 and the constants from 0, so entry 1 comes from offset 0.
  for (int32_t j = 1; j <= k; ++j) {
    b[SATI + j] = rf[rtcf::SATI + j - 1];
    b[SATPSI + j] = rf[rtcf::SATPSI + j - 1];
    b[SATSLOPE + j] = rf[rtcf::SATSLOPE + j - 1];
  }
  for (int32_t j = 0; j < 5; ++j) b[INIT_THETA + j] = rf[rtcf::INIT + j];
  for (int32_t j = 0; j < 4; ++j) b[FLOW + j] = rf[rtcf::FLOW + j];
  b[KPC] = rf[rtcf::KPC];
  b[TPC] = rf[rtcf::TPC];
  b[TRAMP] = rf[rtcf::TRAMP];
}

namespace {

// The inverse of the symmetric matrix [[a, d, e], [d, b, f], [e, f, c]] by
// cofactors, as (inv11, inv12, inv13, inv22, inv23, inv33) from slot s on.
void sym3_inverse(SyncmBlock bl, int32_t s, double a, double b, double c, double d, double e,
                  double f) {
  const double c11 = b * c - f * f;
  const double c12 = e * f - d * c;
  const double c13 = d * f - b * e;
  const double c22 = a * c - e * e;
  const double c23 = d * e - a * f;
  const double c33 = a * b - d * d;
  // Expansion along the first row reuses the cofactors already formed. The matrix must be
  // non-singular.
  const double det = a * c11 + d * c12 + e * c13;
  bl[s] = c11 / det;
  bl[s + 1] = c12 / det;
  bl[s + 2] = c13 / det;
  bl[s + 3] = c22 / det;
  bl[s + 4] = c23 / det;
  bl[s + 5] = c33 / det;
}

}  // namespace

// One inverse is formed per saturation segment, with the segment's slope as the magnetising
// reactance. Segment i fills six slots from DINV + 6i, so segment 2 takes offsets 12 to 17.
void SYNCM_DINV(SyncmBlock b) {
  const int32_t k = std::clamp(NINT(b[NSAT]), 0, MAXSAT);
  const double Xl = b[XL], Xf = b[XF], Xkd = b[XKD], Xfkd = b[XFKD];
  for (int32_t i = 1; i <= k; ++i) {
    const double Xm = b[SATSLOPE + i];
    sym3_inverse(b, DINV + 6 * i, Xl + Xm, Xf + Xfkd + Xm, Xkd + Xfkd + Xm, Xm, Xm, Xfkd + Xm);
  }
}

void SYNCM_QINV(SyncmBlock b) {
  const double Xl = b[XL], Xmq = b[XMQ], Xkq1 = b[XKQ1];
  if (b[QFLAG] < 0.5) {
    const double a = Xl + Xmq, d = Xmq, c = Xkq1 + Xmq;
    const double det = a * c - d * d;
    b[QINV] = c / det;
    // The 2 x 2 inverse is laid out as a 3 x 3 one, with inv22 at offset 3 and zeros for the
    // absent damper. For Xl = Xkq1 = 0.1 and Xmq = 1, the determinant is 0.21 and the entries are
    // 5.24, -4.76 and 5.24.
    b[QINV + 1] = -d / det;
    b[QINV + 3] = a / det;
    b[QINV + 2] = b[QINV + 4] = b[QINV + 5] = 0.0;
    return;
  }
  const double Xkq2 = b[XKQ2], X12 = b[XKQ12];
  // X12 links the two dampers but not the armature, so it is missing from the armature's mutual
  // terms.
  sym3_inverse(b, QINV, Xl + Xmq, Xkq1 + Xmq + X12, Xkq2 + Xmq + X12, Xmq, Xmq, Xmq + X12);
}

void SYNCM_BASES(SyncmBlock b, int32_t release) {
  constexpr double SQRT2 = 1.414213562373095;
  constexpr double SQRT3 = 1.7320508075688772;
  const double w = b[OMEGA], Vb = b[VB], Ib = b[IB], Xmd = b[XMD], Xl = b[XL];
  const double Zb = Vb / Ib;
  b[VF_SCALE] = SQRT2 * w * b[RF] / Xmd;
  b[EF_SCALE] = Xmd / SQRT2;
  b[ZB] = Zb;
  b[G_SRC] = 1.0 / (0.01 * Zb);
  b[INV_ZB] = 1.0 / Zb;
  b[INV_VB] = 1.0 / Vb;
  b[G_SH] = 1.0 / (b[RSH] * Zb);
  // The subtransient reactance of the circuit.
  const double rotor =
      std::max(0.0, b[XFKD]) + 1.0 / (1.0 / std::max(1.0E-6, b[XF]) + 1.0 / std::max(1.0E-6, b[XKD]));
  // The floors avoid division by zero when a rotor reactance is 0, and a negative Xfkd counts as
  // 0. With Xmd = 1.8, Xl = Xf = Xkd = 0.2 and Xfkd = 0, rotor is 0.1 and xd2 about 0.295.
  const double xd2 = Xl + 1.0 / (1.0 / Xmd + 1.0 / rotor);
  // This is 1/(2L) for the subtransient inductance L in henry, which is why SYNC_MACHINE recovers
  // L per unit as 1/(2 G_SUB).
  b[G_SUB] = 0.5 * w * Ib / (Vb * xd2);
  // The two rows take the phase voltages to stationary two-axis components, scaled by w/Vb.
  const double c = 2.0 * w / (3.0 * Vb);
  b[ROW_A] = c;
  b[ROW_A + 1] = -0.5 * c;
  b[ROW_A + 2] = -0.5 * c;
  b[ROW_B] = 0.0;
  b[ROW_B + 1] = 0.5 * SQRT3 * c;
  b[ROW_B + 2] = -0.5 * SQRT3 * c;
  b[RA_W] = b[RA] * w;
  b[RF_W] = b[RF] * w;
  b[RKD_W] = b[RKD] * w;
  b[RKQ1_W] = b[RKQ1] * w;
  b[RKQ2_W] = b[RKQ2] * w;
  b[INV_W] = 1.0 / w;
  b[ACCEL] = w / (2.0 * b[H]);
  b[SBASE] = 3.0 * Vb * Ib;
  b[INV_SBASE] = 1.0 / (3.0 * Vb * Ib);
  b[SPEED_CORR] = 0.0;
  b[RELEASED_AT_START] = release == 1 ? 1.0 : 0.0;
  b[SRC_DW] = b[SRC_DTHETA] = b[ANGCTL_ON] = 0.0;
  b[RELEASED] = 0.0;
  b[T_RELEASE] = 1.0E9;
  b[GS_BUILT] = 1.0E9;
  b[SRC_PHASE] = 0.0;
  b[PF_ON] = 0.0;
  b[XD_SUM] = Xmd + Xl;
  b[INV_KPC] = 1.0 / std::max(1.0E-6, b[KPC]);
  b[RAMP] = Vb / std::max(1.0E-6, b[TRAMP]);
  // The floor of 0.05 limits this to 20; a TPC of 0.01 gives 20, not 100.
  b[INV_TPC] = 1.0 / std::max(0.05, b[TPC]);
  b[PF] = b[QF] = 0.0;
}

// Forms the rows of SYNCM_BASES turned by the angle w delt, using cos = 1/sqrt(1 + t t). The
// positive root holds only while w delt is below a quarter turn. With delt = 0 the rows equal
// ROW_A and ROW_B. A new time step needs a new call.
void SYNCM_TANCF(SyncmBlock b, double delt) {
  constexpr double SQRT3 = 1.7320508075688772;
  const double w = b[OMEGA];
  const double t = std::tan(delt * w);
  const double c = (2.0 / 3.0) * w / (b[VB] * std::sqrt(t * t + 1.0));
  const double d = t * 0.577350269189626;
  b[ROWT_A] = c;
  b[ROWT_A + 1] = -(1.0 + 3.0 * d) * c / 2.0;
  b[ROWT_A + 2] = -(1.0 - 3.0 * d) * c / 2.0;
  b[ROWT_B] = SQRT3 * c * d;
  b[ROWT_B + 1] = (1.0 - d) * (SQRT3 / 2.0) * c;
  b[ROWT_B + 2] = -(d + 1.0) * (SQRT3 / 2.0) * c;
}

void SYNCM_DAMPCF(SyncmBlock b, double delt) {
  // The zero-sequence circuit of the armature with the neutral impedance,
  // ohm and henry.
  const double Zb = b[ZB], w = b[OMEGA];
  // The neutral carries three times the zero-sequence current, so its resistance and inductance
  // count threefold in the per-phase circuit.
  const double rn = 3.0 * std::max(0.0, b[RN]) * Zb;
  const double Rz = b[RA] * Zb + rn;
  const double ll = b[XL] * Zb / w;
  double Ln = std::max(0.0, b[XN]) * Zb / w;
  double Lz = 3.0 * Ln + ll;
  // A time constant Lz/Rz shorter than the step is raised to the step, which keeps g at or below
  // 1/2 and Z0_H at or above 1/3. With Rz = 1 ohm, Lz = 20 uH and delt = 50 us, Lz becomes 50 uH.
  // Ln is refitted so that Lz = 3 Ln + ll still holds.
  if (delt * Rz > Lz) {
    Lz = delt * Rz;
    Ln = (delt * Rz - ll) / 3.0;
  }
  const double g = Rz * delt / (2.0 * Lz);
  b[Z0_G] = delt / (3.0 * Lz * (1.0 + g));
  b[Z0_H] = (1.0 - g) / (1.0 + g);
  // The neutral voltage is rn i + 3 Ln di/dt; putting (v - Rz i)/Lz for the derivative leaves one
  // factor on voltage and one on current. Ln/Lz without the 3 applies to the sum of the three
  // phase voltages.
  b[VN_V] = Ln / Lz;
  b[VN_I] = rn - 3.0 * Ln * Rz / Lz;
}

}  // namespace kavro
