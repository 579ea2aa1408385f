// The machine's electrical equations in the rotor frame, with the saturation
// of the direct axis: one step by Heun's method from the terminal voltages.
#include <algorithm>
#include <cmath>

#include "machines/syncm_block.h"
#include "storage/numeric.h"

namespace kavro {

using namespace syncm;

namespace {

// Points of the curve in use, kept within the block's ten (the set-up keeps
// at least two; a restored block is not trusted further).
int32_t sat_points(SyncmBlock b) { return std::clamp(NINT(b[NSAT]), 1, MAXSAT); }

// y = M x for the symmetric matrix M stored from slot s as (m11, m12, m13,
// m22, m23, m33), scaled by f.
void sym3_apply(SyncmBlock b, int32_t s, double f, double x1, double x2, double x3, double* y) {
  const double m11 = b[s], m12 = b[s + 1], m13 = b[s + 2];
  const double m22 = b[s + 3], m23 = b[s + 4], m33 = b[s + 5];
  y[0] = f * (m11 * x1 + m12 * x2 + m13 * x3);
  y[1] = f * (m12 * x1 + m22 * x2 + m23 * x3);
  y[2] = f * (m13 * x1 + m23 * x2 + m33 * x3);
}

}  // namespace

int32_t SYNCM_SATSEG(SyncmBlock b, double x) {
  const int32_t k = sat_points(b);
  const double m = std::fabs(x);
  for (int32_t i = 2; i <= k; ++i)
    if (b[SATI + i] > m) return i - 1;
  return k;
}

double SYNCM_SATEV(SyncmBlock b, double id, double imd, int32_t c) {
  const double m = b[SATPSI + c] + (std::fabs(imd) - b[SATI + c]) * b[SATSLOPE + c];
  return b[XL] * id + (imd > 0.0 ? m : -m);
}

void SYNCM_DQEQN(SyncmBlock b, const SyncmCurrents& x, double alpha, double beta, double vf,
                 double mult, double theta, double speed, double delt, SyncmCurrents& dx,
                 double& vd, double& vq) {
  const double ct = std::cos(theta), st = std::sin(theta);
  vd = alpha * ct + beta * st;
  vq = alpha * st - beta * ct;
  const double id = x.x[0], ifd = x.x[1], ikd = x.x[2];
  const double iq = x.x[3], ikq1 = x.x[4], ikq2 = x.x[5];
  const double imd = id + ifd + ikd;
  const int32_t c = SYNCM_SATSEG(b, imd);
  const double ed = vd - speed * (b[XL] * iq + b[XMQ] * (iq + ikq1 + ikq2)) - b[RA_W] * id;
  const double ef = mult * (vf - b[RF_W] * ifd);
  const double ekd = -mult * b[RKD_W] * ikd;
  sym3_apply(b, DINV + 6 * c, delt, ed, ef, ekd, dx.x);
  const double psid = SYNCM_SATEV(b, id, imd, c);
  const double eq = vq + speed * psid - b[RA_W] * iq;
  const double ekq1 = -mult * b[RKQ1_W] * ikq1;
  const bool two = b[QFLAG] >= 0.5;
  const double ekq2 = two ? -mult * b[RKQ2_W] * ikq2 : 0.0;
  sym3_apply(b, QINV, delt, eq, ekq1, ekq2, dx.x + 3);
  if (!two) dx.x[5] = 0.0;
}

void SYNCM_ABC2DQ(SyncmBlock b, double va, double vb, double vc, double Ef, double mult,
                  double delt, double speed, double thold, double thnew, const SyncmCurrents& x,
                  SyncmCurrents& xn, double& vdn, double& vqn) {
  const double vf = b[VF_SCALE] * Ef;
  double alpha, beta, alpha2, beta2;
  SYNCM_ROWABC(b, va, vb, vc, alpha, beta);
  SYNCM_ROWTAN(b, va, vb, vc, alpha2, beta2);
  SyncmCurrents d1, d2, xp;
  double vd, vq;
  SYNCM_DQEQN(b, x, alpha, beta, vf, mult, thold, speed, delt, d1, vd, vq);
  b[VD_W] = vd * b[INV_W];
  b[VF_W] = vf * b[INV_W];
  b[VQ_W] = vq * b[INV_W];
  for (int32_t j = 0; j < 6; ++j) xp.x[j] = x.x[j] + d1.x[j];
  SYNCM_DQEQN(b, xp, alpha2, beta2, vf, mult, thnew, speed, delt, d2, vdn, vqn);
  for (int32_t j = 0; j < 6; ++j) xn.x[j] = x.x[j] + (d1.x[j] + d2.x[j]) / 2.0;
}

void SYNCM_ROWABC(SyncmBlock b, double va, double vb, double vc, double& alpha, double& beta) {
  alpha = b[ROW_A] * va + b[ROW_A + 1] * vb + b[ROW_A + 2] * vc;
  beta = b[ROW_B] * va + b[ROW_B + 1] * vb + b[ROW_B + 2] * vc;
}

void SYNCM_ROWTAN(SyncmBlock b, double va, double vb, double vc, double& alpha, double& beta) {
  alpha = b[ROWT_A] * va + b[ROWT_A + 1] * vb + b[ROWT_A + 2] * vc;
  beta = b[ROWT_B] * va + b[ROWT_B + 1] * vb + b[ROWT_B + 2] * vc;
}

}  // namespace kavro
