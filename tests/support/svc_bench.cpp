/*
 * Drives the compensator in two forms and computes the element values for comparing or feeding
 * them. The first form needs SVC_BRANCHES, then SVC_SETUP, then SVC_STEP, because the step passes
 * only branch numbers and controls. The second takes its elements as data file text built from
 * SVC_ELEMENTS, and its step passes nodes and ratings.
 */
#include "svc_bench.h"

#include <cmath>

#include "casefiles/casefiles.h"
#include "devices/svc.h"
#include "network/network.h"
#include "network_fixture.h"
#include "storage/fmtio.h"
#include "storage/storage.h"

namespace kavro::test {

double SVC_DAMPING_R(const SvcData& d) { return 7.0 * d.V1 * d.V1 / d.S; }
// A capacitor's trapezoidal resistance is DELT / 2C; setting it to 0.05 R gives C = 10 DELT / R
// farads, hence 1.0E7 for uF. DELT must be set before this is called.
double SVC_DAMPING_C(const SvcData& d) { return 1.0E7 * DELT / SVC_DAMPING_R(d); }

// The caller must keep the returned copy, since the argument's own branch numbers stay unchanged.
SvcData SVC_BRANCHES(SvcData d, int32_t n) {
  for (int32_t k = 0; k < 3; ++k)
    d.b[static_cast<std::size_t>(k)] = NET_BRANCH(d.ss, {.from = 0, .to = n + k, .defined = true});
  for (int32_t k = 0; k < 3; ++k)
    d.r[static_cast<std::size_t>(k)] =
        NET_BRANCH(d.ss, {.from = n + k, .to = 0, .R = SVC_DAMPING_R(d), .C = SVC_DAMPING_C(d)});
  return d;
}

void SVC_SETUP(SvcData& d) {
  SVC(d.ss, d.b[0], d.b[1], d.b[2], d.r[0], d.r[1], d.r[2], d.S, d.V1, d.V2, d.Im1, d.Im2,
      d.Im3, d.f, d.x12, d.x13, d.x23, d.QL, d.QC, d.Q0, d.R1, d.Cs, d.Ron, d.Roff, d.Rdis,
      d.NCAP, d.NC0, d.Kp, d.Ki, d.NSUB, d.NREP, d.Xair, d.knee, d.H, d.T, d.K);
}

void SVC_STEP(const SvcData& d, SvcControls& c) {
  SVC_RUN(d.ss, d.b[0], d.b[1], d.b[2], c.alpha, c.request, c.enable, c.direction, c.nstages,
          c.noPLL);
}

SvcElements SVC_ELEMENTS(const SvcData& d) {
  // Windings from the magnetising currents and the leakage reactances, on
  // the primary, star and delta bases.
  const double w = 2.0 * 3.14159265358979323846 * d.f;
  const double S3 = d.S / 3.0;
  // Star windings see the line voltage over root 3 and the delta winding all of it, so the
  // defaults give 132.25, 1 and 3 ohms.
  const double Zp = d.V1 * d.V1 / 3.0 / S3, Zs = d.V2 * d.V2 / 3.0 / S3, Zd = d.V2 * d.V2 / S3;
  const double La = Zp / (0.01 * d.Im1 * w), Lb = Zs / (0.01 * d.Im2 * w),
               Lc = Zd / (0.01 * d.Im3 * w);
  // The leakage lowers the coupling just below 1: 1 - 0.005 * 0.1 * 0.5 = 0.99975.
  const double Mab = (1.0 - 0.005 * d.x12 * d.Im1) * std::sqrt(La * Lb);
  const double Mac = (1.0 - 0.005 * d.x13 * d.Im1) * std::sqrt(La * Lc);
  const double Mbc = (1.0 - 0.005 * d.x23 * d.Im2) * std::sqrt(Lb * Lc);
  SvcElements e;
  auto at = [&](int r, int c) -> double& { return e.l9[static_cast<std::size_t>(r + 9 * c)]; };
  // Only windings of the same phase couple, and both mirrored entries are set to keep the matrix
  // symmetric.
  for (int p = 0; p < 3; ++p) {
    at(p, p) = La;
    at(p + 3, p + 3) = Lc;
    at(p + 6, p + 6) = Lb;
    at(p, p + 3) = at(p + 3, p) = Mac;
    at(p, p + 6) = at(p + 6, p) = Mab;
    at(p + 3, p + 6) = at(p + 6, p + 3) = Mbc;
  }
  // The transformer leakage is taken off the reactor's share, so L is positive only while QL is
  // below S / x12. The defaults give about 0.0143 H.
  e.L = 6.0 * d.V2 * d.V2 / w / (1.0 / (1.0 / d.QL - d.x12 / d.S));
  const double per = 1.0 / (6.0E-6 * d.V2 * d.V2 * w * d.NCAP);
  e.Cstage = per / (d.x12 / d.S + 1.0 / d.QC);
  // The floor is 5 % of a stage: by default 5.02 uF against 5.50 uF from Q0, so Q0 decides.
  e.Cmin = std::max(0.05 * e.Cstage, per / (d.x12 / d.S + 1.0 / d.Q0));
  return e;
}

std::string SVC_FILE_DATA(const SvcData& d, const SvcElements& e, double upper) {
  std::string t = "DATADSD:\n! winding inductances, H\n";
  // Each field appended in place, with the blank before it.
  const auto field = [&t](const std::string& v) { t.append(1, ' ').append(v); };
  for (int r = 0; r < 9; ++r) {
    // Each matrix row becomes one record; the lower triangle and diagonal carry the real values.
    for (int c = 0; c < 9; ++c)
      field(LIST_REAL(c > r ? upper : e.l9[static_cast<std::size_t>(r + 9 * c)]));
    t.append(1, '\n');
  }
  t.append("! L, R1, Cs, Ron, Roff\n");
  for (const double v : {e.L, d.R1, d.Cs, d.Ron, d.Roff}) field(LIST_REAL(v));
  t.append("\n! Cstage, Rdis, NCAP, NC0, Cmin\n");
  field(LIST_REAL(e.Cstage));
  field(LIST_REAL(d.Rdis));
  field(std::to_string(d.NCAP));
  field(std::to_string(d.NC0));
  field(LIST_REAL(e.Cmin));
  t.append("\nDATADSO:\nENDPAGE\n");
  return t;
}

void SVC_FILE_STEP(const SvcData& d, int32_t n, SvcControls& c) {
  SVC_FILE(d.ss, n, n + 1, n + 2, c.alpha, c.request, c.enable, c.direction, c.nstages, c.noPLL,
           d.Kp, d.Ki, d.NSUB, d.NREP, d.S, d.V1, d.f, d.Xair, d.knee, d.H, d.T, d.K);
}

}  // namespace kavro::test
