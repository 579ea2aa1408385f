// One step of the five-state d/q machine by the trapezoidal rule.
#include "machines/pm_step.h"

#include "machines/park.h"
#include "storage/matrix.h"
#include "storage/parameters.h"

namespace kavro::pmstep {

namespace {

constexpr double TWOPI = 6.283185307179586;
constexpr double HALFPI = 1.570796326794896;

// Corrects by one turn at most, so the argument must lie less than a turn outside [0, 2 pi). STEP
// meets this while the angle moves by less than a turn per step. An angle of 0.5 less HALFPI is
// -1.071 and comes back as 5.212.
double wrap(double a) {
  if (a >= TWOPI) return a - TWOPI;
  if (a < 0.0) return a + TWOPI;
  return a;
}

// States and inputs, 0-based in the 5 x 5 matrices (column after column).
enum : int32_t { ID = 0, IQ = 1, I0 = 2, IKD = 3, IKQ = 4 };
double& at(double* m, int32_t i, int32_t j) { return m[i + 5 * j]; }

}  // namespace

// Each d-axis row comes from inverting [[Xd, Xmd], [Xmd, Xkdd]], whose determinant is 1/Dd; the q
// axis does the same with Dq. Speed is left out of the products, so the table stays valid while
// the speed varies, and STEP multiplies the speed-voltage terms by s.
void COEFFICIENTS(const Circuit& m, double h, double* c) {
  const double Dd = m.Dd(), Dq = m.Dq();
  c[11] = -m.Xkdd * m.Ra * h * Dd;
  c[12] = m.Xq * m.Xkdd * h * Dd;
  c[13] = m.Rkd * m.Xmd * h * Dd;
  c[14] = m.Xmq * m.Xkdd * h * Dd;
  c[15] = -m.Xd * m.Xkqq * h * Dq;
  c[16] = -m.Xkqq * m.Ra * h * Dq;
  c[17] = -m.Xmd * m.Xkqq * h * Dq;
  c[18] = m.Rkq * m.Xmq * h * Dq;
  c[19] = -(m.Ra / m.Xl) * h;
  c[20] = m.Xmd * m.Ra * h * Dd;
  c[21] = -m.Xq * m.Xmd * h * Dd;
  c[22] = -m.Xd * m.Rkd * h * Dd;
  c[23] = -m.Xmd * m.Xmq * h * Dd;
  c[24] = m.Xmq * m.Xd * h * Dq;
  c[25] = m.Ra * m.Xmq * h * Dq;
  c[26] = m.Xmd * m.Xmq * h * Dq;
  c[27] = -m.Xq * m.Rkq * h * Dq;
  // The input coefficients carry 2h, a whole step, because STEP applies them to the mean of two
  // inputs; the state coefficients carry h for each end of the step.
  c[28] = m.Xkdd * 2.0 * h * Dd;
  c[29] = -m.Xmd * 2.0 * h * Dd;
  c[30] = m.Xkqq * 2.0 * h * Dq;
  c[31] = -m.Xmq * 2.0 * h * Dq;
  c[32] = 2.0 * h / m.Xl;
  c[33] = -m.Xmd * 2.0 * h * Dd;
  c[34] = m.Xd * 2.0 * h * Dd;
  c[35] = -m.Xmq * 2.0 * h * Dq;
  c[36] = m.Xq * 2.0 * h * Dq;
}

void STEP(const double* c, const Circuit& m, double s, double w, double psi, const double v[3],
          State st, Back back, Result& r) {
  // The voltages advanced over the step, and the angle.
  const double k = DELT * s * w;
  double va = v[0] + k * (v[2] - v[1]);
  double vb = v[1] + k * (v[0] - v[2]);
  double vc = v[2] + k * (v[1] - v[0]);
  // Kept before the transform, whose reference parameters take va, vb and vc. PM_MACHINE builds
  // its Norton injection from these values.
  r.vadv[0] = va;
  r.vadv[1] = vb;
  r.vadv[2] = vc;
  const double theta = wrap(*st.theta + DELT * s * w);
  *st.theta = theta;
  // With the frame a quarter turn behind theta, the transform's d output serves as the machine's
  // q-axis voltage and its q output as the d-axis voltage. The way back must use the same th and
  // the same exchange.
  const double th = wrap(theta - HALFPI);

  // This step's inputs, and their means with the last step's.
  double d = 0.0, q = 0.0, z = 0.0;
  PARK_DQ0(va, vb, vc, d, q, z, th, 1);
  // The flux psi turning at speed s induces s psi in the q axis, which is taken off the applied
  // voltage there.
  const double u[3] = {q, d - s * psi, z};
  double um[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  for (int32_t j = 0; j < 3; ++j) {
    // Elements 3 and 4 of um stay zero because no voltage is applied to the dampers. With uprev
    // cleared at the start, the first step sees half of its input.
    um[j] = 0.5 * (u[j] + st.uprev[j]);
    st.uprev[j] = u[j];
  }

  // A' and B' of the present speed; M = I - A', N = I + A'.
  double A[25] = {}, B[25] = {};
  // The matrix is rebuilt, and M inverted, on each call because the terms with s follow the
  // present speed.
  at(A, ID, ID) = c[11];
  at(A, ID, IQ) = s * c[12];
  at(A, ID, IKD) = c[13];
  at(A, ID, IKQ) = s * c[14];
  at(A, IQ, ID) = s * c[15];
  at(A, IQ, IQ) = c[16];
  at(A, IQ, IKD) = s * c[17];
  at(A, IQ, IKQ) = c[18];
  at(A, I0, I0) = c[19];
  at(A, IKD, ID) = c[20];
  at(A, IKD, IQ) = s * c[21];
  at(A, IKD, IKD) = c[22];
  at(A, IKD, IKQ) = s * c[23];
  at(A, IKQ, ID) = s * c[24];
  at(A, IKQ, IQ) = c[25];
  at(A, IKQ, IKD) = s * c[26];
  at(A, IKQ, IKQ) = c[27];
  at(B, ID, 0) = c[28];
  at(B, ID, 3) = c[29];
  at(B, IQ, 1) = c[30];
  at(B, IQ, 4) = c[31];
  at(B, I0, 2) = c[32];
  at(B, IKD, 0) = c[33];
  at(B, IKD, 3) = c[34];
  at(B, IKQ, 1) = c[35];
  at(B, IKQ, 4) = c[36];
  double M[25], N[25];
  for (int32_t j = 0; j < 25; ++j) {
    M[j] = -A[j];
    N[j] = A[j];
  }
  for (int32_t j = 0; j < 5; ++j) {
    at(M, j, j) += 1.0;
    at(N, j, j) += 1.0;
  }
  double Mi[25], work[25], P[25], Q[25];
  int32_t l[5], mm[5];
  MATINV(M, Mi, 5, 25, work, l, mm);
  MATPROD(Mi, N, 5, 5, 5, P, 1.0);
  MATPROD(Mi, B, 5, 5, 5, Q, 1.0);

  // The trapezoidal rule.
  double xn[5];
  // The new states go to xn first, since each row needs the old value of all five. The
  // zero-sequence row is uncoupled and shows the rule: with c[19] = -0.01, the old i0 is
  // multiplied by 0.99/1.01.
  for (int32_t i = 0; i < 5; ++i) {
    double sum = 0.0;
    for (int32_t j = 0; j < 5; ++j) sum += P[i + 5 * j] * st.x[j] + Q[i + 5 * j] * um[j];
    xn[i] = sum;
  }
  for (int32_t i = 0; i < 5; ++i) st.x[i] = xn[i];

  // The phase currents from the frame vector (iq, id, i0), and the torque.
  const double id = xn[ID], iq = xn[IQ], i0 = xn[I0], ikd = xn[IKD], ikq = xn[IKQ];
  if (back == Back::PARK_DQ0) {
    double fd = iq, fq = id, fz = i0;
    PARK_DQ0(r.i[0], r.i[1], r.i[2], fd, fq, fz, th, -1);
  } else {
    std::array<double, 3> abc{}, dq0{iq, id, i0};
    INDUCMC_PARK(abc, dq0, th, -1);
    for (int32_t j = 0; j < 3; ++j) r.i[j] = abc[static_cast<std::size_t>(j)];
  }
  // Flux and current are peak values on RMS bases, so their product is halved. With psi = iq =
  // 1.414 and the other currents zero, the torque is 1 per unit.
  r.Te = ((m.Xd * id + m.Xmd * ikd + psi) * iq - (m.Xq * iq + m.Xmq * ikq) * id) / 2.0;
}

}  // namespace kavro::pmstep
