// The synchronous machine's set-up: the data checks, the circuit of each
// axis, the saturation curve, the initial state from the load flow and the
// run-time constants of the time step.
#include <algorithm>
#include <cmath>
#include <span>

#include "machines/machines.h"
#include "machines/syncm_block.h"
#include "storage/messages.h"
#include "storage/numeric.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

using namespace syncm;

namespace {

// Prepares what the time step reads and never works out again: the circuit of each axis, the
// scaled saturation curve, the initial state and the start-up source. SYNCM_INIT runs these in a
// fixed order, because the curve is scaled by the magnetizing reactance of the finished d-axis
// circuit and the steady state is solved on the scaled curve. Its results go to the two run-time
// constant spans. The node-coupled form uses SYNCM_CURVE and SYNCM_INITTM to fill its block
// instead. Unusable data end the run through refuse.
constexpr std::string_view RNAME = "SYNC_MACHINE";
constexpr double SQRT2 = 1.414213562373095;
constexpr double PI = 3.141592653589793;

[[noreturn]] void refuse(const char* text) {
  NONSTD_MSG(CMPID1, CMPID2, 1, text);
  ABNORMAL_END(RNAME, 0);
}

// The start-up source's compensation for the time step.
double comp_r() { return 0.001015 - 0.08485 * DELT; }
// Changes sign with the step: negative for DELT below about 7.8E-5, positive above it.
double comp_x() { return 5.103 * DELT - 3.98152E-4; }

}  // namespace

// The first current below -0.001 ends the curve, so a short table is closed with a negative entry.
SyncmCurve SYNCM_CURVE(const std::array<double, MAXSAT>& SatI,
                       const std::array<double, MAXSAT>& SatV, double Xmd) {
  SyncmCurve c;
  while (c.k < MAXSAT && SatI[static_cast<size_t>(c.k)] >= -0.001) ++c.k;
  double I[MAXSAT], V[MAXSAT];
  for (int32_t i = 0; i < c.k; ++i) {
    I[i] = SatI[static_cast<size_t>(i)];
    V[i] = SatV[static_cast<size_t>(i)];
  }
  // At least two points are also what makes the later reads of I[1] and slope[c.k - 2] valid.
  bool rising = c.k >= 2;
  for (int32_t i = 1; rising && i < c.k; ++i) rising = I[i] > I[i - 1];
  // A curve that is not a function of rising currents would give an
  // infinite or undefined slope and, from there, NaN in the network.
  if (!rising) refuse("Saturation curve needs two points with rising currents");
  // A first voltage of 1 marks the column as factors on the straight line through the origin, not
  // voltages. With currents 0, 1, 2 and factors 1, 1, 0.8, f is 1 and the voltages become 0, 1,
  // 1.6.
  if (std::fabs(V[0] - 1.0) <= 0.001) {
    const double f = SatV[1] / SatI[1];
    for (int32_t i = 0; i < c.k; ++i) V[i] = f * V[i] * I[i];
  }
  // Chosen so that psi/cur at the second point equals Xmd. With V[1] = 1, I[1] = 0.5 and Xmd = 2,
  // s is 1.414, cur[1] is 0.707 and psi[1] is 1.414, a ratio of 2.
  const double s = SQRT2 * V[1] / (Xmd * I[1]);
  bool finite = std::isfinite(s);
  for (int32_t i = 0; i < c.k; ++i) {
    c.cur[i] = I[i] * s;
    c.psi[i] = SQRT2 * V[i];
  }
  for (int32_t i = 0; i + 1 < c.k; ++i) {
    c.slope[i] = (c.psi[i + 1] - c.psi[i]) / (c.cur[i + 1] - c.cur[i]);
    finite = finite && std::isfinite(c.slope[i]);
  }
  // No point follows the last one, so the curve runs on beyond it with the slope of the segment
  // before.
  c.slope[c.k - 1] = c.slope[c.k - 2];
  // Rising currents alone do not ensure this: a second current of zero, a zero Xmd or a zero
  // second voltage passes the earlier test and shows up only here.
  if (!finite) refuse("Saturation curve needs two points with rising currents");
  return c;
}


void SYNCM_CHECK(int32_t RaIsGiven, int32_t RecipFlag, int32_t NQ, double w, double TaOrRa,
                 double Xp, double AGFC, double Xd, double Xd11, double Xd1, double V11, double Xq,
                 double Xq11, double Xq1, double& Ra, double& Xl, double& R17) {
  // Without a given resistance, TaOrRa is the armature time constant. With Xd11 = Xq11 = 0.2, a
  // time constant of 0.2 and w = 377, Ra is 0.4 * 0.2 / (0.2 * 377 * 0.4) = 0.00265.
  Ra = RaIsGiven == 0 ? 2.0 * Xd11 * Xq11 / (std::max(1.0E-20, TaOrRa) * w * (Xd11 + Xq11))
                      : TaOrRa;
  Xl = Xp * AGFC;
  R17 = RecipFlag == 1 ? 1.0 / V11 : 1.0E6;
  if (NQ == 2 && Xq1 >= Xq) refuse("Xq1 must be less than Xq");
  // Together the d-axis tests enforce Xl < Xd11 < Xd1 < Xd, which keeps the reciprocal differences
  // in SYNCM_PARAPX positive.
  if (Xl >= Xd11) refuse("Xp*AGFC must be less than Xd11");
  if (Xd11 >= Xd1) refuse("Xd11 must be less than Xd1");
  if (Xd1 >= Xd) refuse("Xd1 must be less than Xd");
}

void SYNCM_INIT(const SyncmInitArgs& a) {
  const std::span<int32_t> ri = TAKE_RTCI(NRTCI_MACHINE);
  const std::span<double> rf = TAKE_RTCF(NRTCF_MACHINE);
  // Only a message, without the ABNORMAL_END that refuse adds.
  if (a.H < 1.0E-38) NONSTD_MSG(CMPID1, CMPID2, 1, "Inertia too low");
  // A monitored slot outside the block would read another model's storage.
  for (const int32_t m : a.Monitor)
    if (m < 1 || m > BLOCK) refuse("Monitored slot must be 1 to 375");

  // The circuit of each axis.
  const auto& x = a.Axis;
  double dc[6], qc[6];
  if (a.Format == 1) {
    DAxisCircuit d;
    // The subtransient pair x[1], x[2] comes before the transient pair x[3], x[4], as the
    // parameters of SYNCM_PARCNV expect.
    SYNCM_PARCNV(a.Xl, a.w, x[0], x[1], x[2], x[3], x[4], x[5], x[6], d);
    const bool two = a.NQ == 2;
    QAxisCircuit q;
    SYNCM_PARCN2(a.Xl, a.w, a.NQ - 1, x[7], x[8], x[9], two ? x[10] : 1.0E6, two ? x[11] : 1.0E6,
                 q);
    const double dv[6] = {d.Xmd, d.Rf, d.Xf, d.Rkd, d.Xkd, d.Xfkd};
    const double qv[6] = {q.Xmq, q.Rkq1, q.Xkq1, q.Rkq2, q.Xkq2, 0.0};
    for (int32_t j = 0; j < 6; ++j) {
      dc[j] = dv[j];
      qc[j] = qv[j];
    }
  } else {
    for (int32_t j = 0; j < 6; ++j) {
      dc[j] = x[static_cast<size_t>(j)];
      qc[j] = x[static_cast<size_t>(6 + j)];
    }
    if (a.NQ != 2) qc[3] = qc[4] = qc[5] = 1.0E6;
  }
  const SyncmCurve c = SYNCM_CURVE(a.SatI, a.SatV, dc[0]);

  // The initial state and the start-up source.
  SyncmSteady st;
  double speed, emag, eang;
  // Mode 2 takes the state as given, with the speed as a multiple of w. The other modes solve it
  // from V, thv, P and Q and start at w itself.
  if (a.InitMode == 2) {
    st = {a.Init[0], a.Init[1], a.Init[2], a.Init[3]};
    speed = a.w * a.Init[4];
    emag = a.Vb * a.V2;
    eang = a.theta2;
  } else {
    const double V = a.Init[0], thv = a.Init[1], P = a.Init[2], Q = a.Init[3];
    st = SYNCM_INITT2(c.k, a.Ra, a.Xl, qc[0], c.cur, c.psi, c.slope, V, thv, P, Q);
    speed = a.w;
    // Mode 1 puts the source behind the compensating impedance; otherwise it equals the terminal
    // voltage.
    if (a.InitMode == 1) {
      EMF_ANGLE(P, Q, V, thv, comp_r(), comp_x(), emag, eang);
      emag *= a.Vb;
    } else {
      emag = a.Vb * V;
      eang = thv;
    }
  }

  ri[rtci::FORMAT] = a.Format;
  ri[rtci::NQ] = a.NQ;
  ri[rtci::FROMFLOW] = a.InitMode == 2 ? 0 : 1;
  ri[rtci::NSAT] = c.k;
  for (int32_t j = 0; j < 6; ++j) ri[rtci::MONITOR + j] = a.Monitor[static_cast<size_t>(j)];

  // The order here is the storage order, as the values go to the first ten places of rf.
  const double head[10] = {a.Ib, a.Vb, a.w, a.Rn, a.Xn, a.H, a.D, a.Ra, a.Xl, std::max(66.7, a.Rsh)};
  for (int32_t j = 0; j < 10; ++j) rf[j] = head[j];
  for (int32_t j = 0; j < 6; ++j) {
    rf[rtcf::DCIRCUIT + j] = dc[j];
    rf[rtcf::QCIRCUIT + j] = qc[j];
  }
  const bool data = a.Format == 1;
  for (int32_t j = 0; j < 10; ++j) rf[rtcf::DATA + j] = data ? x[static_cast<size_t>(j)] : 1.0E6;
  const bool qdata = data && a.NQ == 2;
  rf[rtcf::QDATA2] = qdata ? x[10] : 1.0E6;
  rf[rtcf::QDATA2 + 1] = qdata ? x[11] : 1.0E6;
  const double init[5] = {st.theta, st.id, st.iq, st.ifd, speed};
  for (int32_t j = 0; j < 5; ++j) rf[rtcf::INIT + j] = init[j];
  for (int32_t j = 0; j < 4; ++j)
    rf[rtcf::FLOW + j] = a.InitMode == 2 ? 1.0E6 : a.Init[static_cast<size_t>(j)];
  rf[rtcf::TRAMP] = std::max(0.0, a.Tramp);
  rf[rtcf::KPC] = a.Kpc;
  rf[rtcf::TPC] = std::max(0.05, a.Tpc);
  // Both the raw and the scaled curve are kept; scaled entries past c.k stay zero.
  for (int32_t j = 0; j < MAXSAT; ++j) {
    const size_t u = static_cast<size_t>(j);
    rf[rtcf::SATI_RAW + j] = a.SatI[u];
    rf[rtcf::SATV_RAW + j] = a.SatV[u];
    rf[rtcf::SATI + j] = c.cur[j];
    rf[rtcf::SATPSI + j] = c.psi[j];
    rf[rtcf::SATSLOPE + j] = c.slope[j];
  }
  rf[rtcf::SRC_MAG] = emag;
  rf[rtcf::SRC_THETA] = eang;
}

namespace {

// The magnetizing current of flux psi (> 0) from the inverse of the curve.
double inverse_curve(int32_t k, const double* cur, const double* psi, const double* slope,
                     double m) {
  // Segment c starts at point c, counted from 1, and flux above the last point uses segment k.
  // With psi 0, 1.4, 1.6, cur 0, 0.7, 1.4 and m = 1.5, c is 2 and the result is 0.7 + 0.1 / 0.2857
  // = 1.05.
  int32_t c = k;
  for (int32_t i = 2; i <= k; ++i)
    if (psi[i - 1] > m) {
      c = i - 1;
      break;
    }
  return (m - psi[c - 1]) / slope[c - 1] + cur[c - 1];
}

}  // namespace

SyncmSteady SYNCM_INITT2(int32_t k, double Ra, double Xl, double Xmq, const double* curI,
                         const double* curV, const double* slope, double V, double thv, double P,
                         double Q) {
  // Terminal current in motor orientation, and the voltage behind the
  // q-axis reactance, which lies on the q axis.
  const double Vt = std::max(0.01, V);
  // The conjugate of (P + jQ)/V, negated for motor orientation, with the terminal voltage at angle
  // zero; SQRT2 turns RMS into peak values.
  const double ir = -SQRT2 * P / Vt, ii = SQRT2 * Q / Vt;
  const double imag = std::hypot(ir, ii);
  const double phi = imag < 1.0E-6 ? 0.0 : std::atan2(ii, ir);
  const double Xq = Xl + Xmq;
  const double er = SQRT2 * Vt - Ra * ir + Xq * ii;
  const double ei = -Ra * ii - Xq * ir;
  const double emag = std::hypot(er, ei);
  const double delta = emag < 1.0E-6 ? 0.0 : std::atan2(ei, er);
  SyncmSteady s;
  // With V = 1, P = 1, Q = 0, Ra = 0 and Xq = 1, delta is 45 degrees and phi 180, giving id = -1
  // and iq = 1.
  s.id = imag * std::sin(delta - phi);
  s.iq = -imag * std::cos(delta - phi);
  const double psi = emag + Xmq * s.id;
  const double im = inverse_curve(k, curI, curV, slope, std::fabs(psi));
  // The damper currents are zero in the steady state, so the magnetizing current is id + ifd.
  // Negative flux mirrors the curve, as in SYNCM_SATEV.
  s.ifd = psi >= 0.0 ? im - s.id : -im - s.id;
  s.theta = delta + thv + PI;
  return s;
}

// Needs RA, XL, XMQ and the curve in the block already. Point 1 lies at SATI + 1, so the pointers
// passed on are 0-based.
SyncmSteady SYNCM_INITTM(SyncmBlock b, double V, double thv, double P, double Q) {
  const int32_t k = std::clamp(NINT(b[NSAT]), 1, MAXSAT);
  return SYNCM_INITT2(k, b[RA], b[XL], b[XMQ], &b[SATI + 1], &b[SATPSI + 1], &b[SATSLOPE + 1], V,
                      thv, P, Q);
}

// The voltage behind R + jX when P + jQ flows out of the terminal; V must not be zero. With V = 1,
// P = 1, Q = 0, R = 0 and X = 0.2, E is 1.0198 and delta leads thv by 0.197 rad.
void EMF_ANGLE(double P, double Q, double V, double thv, double R, double X, double& E,
               double& delta) {
  const double a = V * V + P * R + Q * X;
  const double b = Q * R - P * X;
  E = std::sqrt(a * a + b * b) / V;
  delta = thv - std::atan(b / a);
}

void EMF_ANGLE_DT(double P, double Q, double V, double thv, double scale, double& E,
                  double& delta) {
  // Taken on each call, but filled only on the first step: later changes of P, Q, V or thv have no
  // effect.
  const std::span<double> s = TAKE_STORF(2);
  if (LTEST(FIRSTSTEP)) {
    EMF_ANGLE(P, Q, V, thv, comp_r(), comp_x(), s[0], s[1]);
    s[0] *= scale;
  }
  E = s[0];
  delta = s[1];
}

}  // namespace kavro
