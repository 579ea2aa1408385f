// The per-axis inductance inverse and the circuit derivatives.
#include "machines/axis.h"

#include "storage/arrays.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

// Returns a reference, so the same helper reads the inputs and stores the inverse.
double& slot(int32_t j) { return STOR(NEXC + j); }

// The packed inverse at p into a full symmetric matrix.
void unpack(int32_t p, double m[3][3]) {
  m[0][0] = slot(p);
  m[0][1] = m[1][0] = slot(p + 1);
  m[0][2] = m[2][0] = slot(p + 2);
  m[1][1] = slot(p + 3);
  m[1][2] = m[2][1] = slot(p + 4);
  m[2][2] = slot(p + 5);
}

}  // namespace

// Inverts the symmetric matrix as its adjugate over its determinant; the stator couples to both
// rotor circuits through Lm alone, so entries 12 and 13 equal Lm.
void AXIS_LINV(int32_t o, int32_t c) {
  if (c != 2 && c != 3) return;
  const double Lm = slot(o + 1), Lr = slot(o + 2), L1 = slot(o + 3), L2 = slot(o + 4);
  const double Ls = slot(54);
  const double L11 = Ls + Lm, L22 = L1 + Lr + Lm, L23 = Lr + Lm, L33 = L2 + Lr + Lm;
  double adj[6] = {};  // 11, 12, 13, 22, 23, 33
  double det;
  if (c == 3) {
    adj[0] = L22 * L33 - L23 * L23;
    adj[1] = Lm * (L23 - L33);
    adj[2] = Lm * (L23 - L22);
    adj[3] = L11 * L33 - Lm * Lm;
    adj[4] = Lm * Lm - L11 * L23;
    adj[5] = L11 * L22 - Lm * Lm;
    det = L11 * adj[0] + Lm * (adj[1] + adj[2]);
  } else {
    // Entries 13, 23 and 33 stay zero, which keeps the derivative of the third current at zero in
    // AXIS_DERIV. With L11 = L22 = 3 and Lm = 2, det is 5 and the packed values begin 0.6, -0.4,
    // 0, 0.6.
    adj[0] = L22;
    adj[1] = -Lm;
    adj[3] = L11;
    det = L11 * L22 - Lm * Lm;
  }
  for (int32_t k = 0; k < 6; ++k) slot(o + 13 + k) = adj[k] / det;
}

void AXIS_DERIV(const double* id, double* did, const double* iq, double* diq, int32_t& od,
                int32_t& oq) {
  // The caller's offsets change too, so they must be set afresh before another call.
  od += 13;
  oq += 13;
  double D[3][3], Q[3][3];
  unpack(od, D);
  unpack(oq, Q);
  const double Rs = slot(24), w = slot(30), Ls = slot(54);
  const double psiq = slot(31) * (iq[0] + iq[1] + iq[2]) + Ls * iq[0];
  const double psid = slot(1) * (id[0] + id[1] + id[2]) + Ls * id[0];
  // Speed couples the axes with opposite signs; rotor circuit 2 has no source, only its resistive
  // drop.
  const double ed[3] = {slot(7) - Rs * id[0] - w * psiq, slot(8) - slot(5) * id[1],
                        -slot(6) * id[2]};
  const double eq[3] = {slot(37) - Rs * iq[0] + w * psid, slot(38) - slot(35) * iq[1],
                        -slot(36) * iq[2]};
  for (int32_t i = 0; i < 3; ++i) {
    did[i] = D[i][0] * ed[0] + D[i][1] * ed[1] + D[i][2] * ed[2];
    diq[i] = Q[i][0] * eq[0] + Q[i][1] * eq[1] + Q[i][2] * eq[2];
  }
}

}  // namespace kavro
