// One step of the induction machine in the rotor frame, common to its
// data-file and its argument form.
#include <cmath>

#include "machines/inducmc_step.h"
#include "machines/park.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/parameters.h"
#include "storage/runstate.h"

namespace kavro::inducmc {

namespace {

constexpr double TWOPI = 6.283185307179586;
constexpr double INV_SQRT3 = 0.577350269189626;
constexpr double SQRT3 = 1.732050807568877;
constexpr double INV_SQRT2 = 0.707106781186548;
constexpr double THREE_PERIODS = 18.84955592153876;  // 6 pi: three periods of wb

void load_inverse(Block b, const Layout& L, Mat5& B, int32_t n) {
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) AT5(B, i, j) = b[L.inv() + (i - 1) * n + j - 1];
}

void store_inverse(Block b, const Layout& L, const Mat5& B, int32_t n) {
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) b[L.inv() + (i - 1) * n + j - 1] = AT5(B, i, j);
}

[[noreturn]] void integration_error(Report report) {
  if (report == Report::CONSOLE) {
    WRITE_LIST(OUTUNIT, {"Integration Error:"});
    WRITE_LIST(OUTUNIT, {"The values of winding parameters are: ", "  R - too large, L - too small."});
  } else {
    NONSTD_MSG(CMPID1, CMPID2, 1, "Integration Error");
  }
  ABNORMAL_END("INDUCMC", 0);
}

}  // namespace

std::array<double, 3> ROTOR_PHASES(const Outputs& out) {
  return {out.id2, (-out.id2 - SQRT3 * out.iq2) / 2.0, (SQRT3 * out.iq2 - out.id2) / 2.0};
}

double RAMP(double wb) {
  return TIME >= THREE_PERIODS / wb ? 1.0 : TIME * wb / THREE_PERIODS;
}

void BUILD_INVERSE(Block b, const Layout& L, const double* X, double wb, int32_t n) {
  Mat5 M{}, B{};
  INDUCMC_MSET(X, wb, M, n);
  INDUCMC_INV(M, B, n);
  store_inverse(b, L, B, n);
}

void STEP(Block b, const Layout& L, const Data& d, const Curves& c, const Inputs& in,
          Outputs& out) {
  const int32_t n = d.n;
  const double wb = d.wb;
  const double* R = d.R;
  double X[12];
  for (int32_t k = 0; k < 12; ++k) X[k] = d.X[k];
  Mat5 B{};
  load_inverse(b, L, B, n);

  // The speed, from the torque balance by the trapezoidal rule or imposed.
  const double w = b[L.w()];
  double wnew = in.win;
  if (in.mode == 0) {
    // The torque balance divides by the inertia: none, or one below zero,
    // would carry an infinite or runaway speed into every later step.
    if (!(d.J > 0.0)) {
      NONSTD_MSG(CMPID1, CMPID2, 1, "Inertia must be positive when the speed is solved");
      ABNORMAL_END("INDUCMC", 0);
    }
    const double dw = (b[L.te] - in.Tin - d.D * w) / d.J;
    wnew = w + 0.5 * DELT * (b[L.dw] + dw);
    b[L.dw] = dw;
  }
  b[L.w()] = wnew;

  // The rotor angle, within one turn of zero.
  double theta = b[L.theta()] + 0.5 * DELT * wb * (w + wnew);
  if (theta >= TWOPI) theta -= TWOPI;
  if (theta <= -TWOPI) theta += TWOPI;
  b[L.theta()] = theta;

  // The stator voltages in the rotor frame now, and the rotor voltages.
  const ParkAngle at(theta);
  const std::array<double, 3> v = PARK_TO_FRAME(at, in.vs);
  for (int32_t k = 0; k < 3; ++k) b[L.v + k] = v[k];
  const double vm = (in.vr[0] + in.vr[1] + in.vr[2]) / 3.0;
  const double ra = in.vr[0] - vm, rb = in.vr[1] - vm, rc = in.vr[2] - vm;
  const double vra = (2.0 * ra - rb - rc) / 3.0;
  const double vrb = (rc - rb) * INV_SQRT3;
  b[L.vr] = vra;
  b[L.vr + 1] = vrb;

  // The derivatives at the step start, with the present currents and speed.
  double* psid = &b[L.psid];
  double* psiq = &b[L.psiq()];
  const double* id = &b[L.id()];
  const double* iq = &b[L.iq()];
  double Fd[5], Fq[5];
  for (int32_t k = 0; k < n; ++k) Fd[k] = -R[k] * id[k];
  Fd[0] += v[0] - wb * w * psiq[0];
  Fd[1] += vra;
  // A rotor circuit whose derivative runs away, either way, or is no longer
  // a number, cannot be integrated with this step.
  for (int32_t k = 1; k < n; ++k)
    if (!(std::fabs(Fd[k]) <= 1.0E10)) integration_error(in.report);
  for (int32_t k = 0; k < n; ++k) Fq[k] = -R[k] * iq[k];
  Fq[0] += v[1] + wb * w * psid[0];
  Fq[1] += vrb;
  const double F0 = v[2] - R[0] * b[L.i0()];

  // The stator voltages predicted for the step end, and the step.
  const double thp = theta + 0.5 * DELT * wb * (wnew + w);
  std::array<double, 3> vp = in.vs, vpf{};
  INDUCMC_PARK(vp, vpf, thp, 1);
  INDUCMC_INTG(R, X[1], B, psid, psiq, b[L.psi0()], Fd, Fq, F0, wnew, vpf, wb, vra, vrb, n);

  // The saturation factors from the currents of the last step; the matrix is
  // built again only when one of them has moved.
  const double r = RAMP(wb);
  double sd = 0.0, sq = 0.0;
  for (int32_t k = 0; k < n; ++k) {
    sd += id[k];
    sq += iq[k];
  }
  const double Im = std::sqrt(sd * sd + sq * sq) * INV_SQRT2 * r;
  const double Il = (std::sqrt(id[0] * id[0] + iq[0] * iq[0]) * INV_SQRT2 + b[L.i0()]) * r;
  const double fm = SAT_FACTOR(c.magnetising, Im, c.report);
  const double fl = SAT_FACTOR(c.leakage, Il, c.report);
  double xls = X[1];
  if (std::fabs(fm - b[L.fm]) > 1.0E-6 || std::fabs(fl - b[L.fl]) >= 1.0E-6) {
    X[0] *= fm;
    X[1] *= fl;
    b[L.fm] = fm;
    b[L.fl] = fl;
    Mat5 M{};
    INDUCMC_MSET(X, wb, M, n);
    INDUCMC_INV(M, B, n);
    store_inverse(b, L, B, n);
    xls = X[1];
  }

  // The new currents.
  double* idn = &b[L.id()];
  double* iqn = &b[L.iq()];
  for (int32_t i = 0; i < n; ++i) {
    double sdi = 0.0, sqi = 0.0;
    for (int32_t j = 0; j < n; ++j) {
      sdi += B[i + 5 * j] * psid[j];
      sqi += B[i + 5 * j] * psiq[j];
    }
    idn[i] = sdi;
    iqn[i] = sqi;
  }
  const double i0 = b[L.psi0()] * wb / xls;
  b[L.i0()] = i0;
  out.iabc = PARK_TO_PHASES(at, {idn[0], iqn[0], i0});
  out.i0 = i0;
  out.id2 = idn[1];
  out.iq2 = iqn[1];
  out.ramp = r;
  for (int32_t k = 0; k < n; ++k) {
    b[L.fd() + k] = Fd[k];
    b[L.fq() + k] = Fq[k];
  }
  b[L.f0()] = F0;

  // The torque, and the shaft torque that the imposed speed needs.
  const double te = 0.5 * wb * (psiq[0] * idn[0] - psid[0] * iqn[0]);
  b[L.te] = te;
  b[L.shaft] = in.mode == 1 ? te - d.D * wnew - d.J * (wnew - w) / DELT : in.Tin;
  b[L.speed] = wnew;
}

void CHECK_NEXTRA(int32_t nextra) {
  if (nextra >= 0 && nextra <= 3) return;
  NONSTD_MSG(CMPID1, CMPID2, 1, "Additional rotor circuits must be 0 to 3");
  ABNORMAL_END("INDUCMC", 0);
}

void CHECK_VOLTAGE(double V) {
  if (V >= 0.001) return;
  NONSTD_MSG(CMPID1, CMPID2, 1, "Unrealistic rated voltage");
  ABNORMAL_END("INDUCMC", 0);
}

}  // namespace kavro::inducmc
