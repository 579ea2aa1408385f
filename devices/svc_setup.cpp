// SVC: the compensator's set-up from its ratings. The three transformers
// come from the magnetising currents and the leakage reactances, the
// reactors and the capacitor stages from the reactive powers that the
// compensator draws at its terminals (the leakage included), the damping
// branches and the injection branches are made in the network, and the
// constants go to the run-time constants in the order SVC_RUN reads them.
#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "controls/slots.h"
#include "devices/svc.h"
#include "devices/svc_core.h"
#include "network/services.h"
#include "storage/arrays.h"
#include "storage/harmonics.h"
#include "storage/linestate.h"
#include "storage/messages.h"
#include "storage/parameters.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

constexpr std::string_view NAME = "SVC";

// The transformer bank: self inductances of the primary, star and delta
// windings, and the mutual inductances of one phase.
struct Windings {
  double La, Lb, Lc, Mab, Mac, Mbc;
};

// L9 (by columns), windings primary a, b, c, delta a, b, c, star a, b, c;
// no coupling between phases.
void build_l9(const Windings& t, double* l9) {
  for (int32_t k = 0; k < 81; ++k) l9[k] = 0.0;
  auto at = [&](int32_t r, int32_t c) -> double& { return l9[(r - 1) + 9 * (c - 1)]; };
  for (int32_t p = 1; p <= 3; ++p) {
    at(p, p) = t.La;
    at(p + 3, p + 3) = t.Lc;
    at(p + 6, p + 6) = t.Lb;
    at(p, p + 3) = at(p + 3, p) = t.Mac;
    at(p, p + 6) = at(p + 6, p) = t.Mab;
    at(p + 3, p + 6) = at(p + 6, p + 3) = t.Mbc;
  }
}

}  // namespace

void SVC(int32_t ss, int32_t b1, int32_t b2, int32_t b3, int32_t r1, int32_t r2, int32_t r3,
         double S, double V1, double V2, double Im1, double Im2, double Im3, double f,
         double x12, double x13, double x23, double QL, double QC, double Q0, double R1,
         double Cs, double Ron, double Roff, double Rdis, int32_t& NCAP, int32_t& NC0, double Kp,
         double Ki, int32_t NSUB, int32_t NREP, double Xair, double knee, double H, double T,
         double K) {
  namespace rtc = svcrtc;
  const std::span<double> rf = TAKE_RTCF(rtc::COUNT);
  const std::span<int32_t> ri = TAKE_RTCI(rtc::COUNT_I);
  const int32_t nharm = NHARM;

  // Ratings that the derivations divide by.
  svc::POSITIVE(NAME, "Unrealistic rated power: S", S);
  svc::POSITIVE(NAME, "Unrealistic primary voltage: V1", V1);
  svc::POSITIVE(NAME, "Unrealistic secondary voltage: V2", V2);
  svc::POSITIVE(NAME, "Unrealistic magnetising current: Im1", Im1);
  svc::POSITIVE(NAME, "Unrealistic magnetising current: Im2", Im2);
  svc::POSITIVE(NAME, "Unrealistic magnetising current: Im3", Im3);
  svc::POSITIVE(NAME, "Unrealistic frequency: f", f);
  if (NCAP < 1) svc::REFUSE(NAME, "Unrealistic number of capacitor stages: NCAP", NCAP);
  if (NC0 < 0) svc::REFUSE(NAME, "Unrealistic initial number of capacitor stages: NC0", NC0);
  const struct {
    const char* what;
    double v;
  } finite[] = {{"Unrealistic leakage reactance: x12", x12}, {"Unrealistic leakage reactance: x13", x13},
                {"Unrealistic leakage reactance: x23", x23}, {"Unrealistic PLL gain: Kp", Kp},
                {"Unrealistic PLL gain: Ki", Ki},          {"Unrealistic knee flux: knee", knee},
                {"Unrealistic shunt conductance: H", H},   {"Unrealistic multiplier: K", K}};
  for (const auto& a : finite)
    if (!std::isfinite(a.v)) svc::REFUSE(NAME, a.what, a.v);

  // 1-3: bases and windings.
  const double S3 = S / 3.0;
  const double w = 6.283185307179586 * f;
  const double V1p = V1 * INV_SQRT3, V2p = V2 * INV_SQRT3;
  const double Zp = V1p * V1p / S3, Zs = V2p * V2p / S3, Zd = V2 * V2 / S3;
  Windings t{};
  t.La = Zp / (0.01 * Im1 * w);
  t.Lb = Zs / (0.01 * Im2 * w);
  t.Lc = Zd / (0.01 * Im3 * w);
  t.Mab = (1.0 - x12 * Zp / (2.0 * w * t.La)) * std::sqrt(t.La * t.Lb);
  t.Mac = (1.0 - x13 * Zp / (2.0 * w * t.La)) * std::sqrt(t.La * t.Lc);
  t.Mbc = (1.0 - x23 * Zs / (2.0 * w * t.Lb)) * std::sqrt(t.Lb * t.Lc);
  // 4-5: reactor and capacitors (microfarad), with NCAP as entered.
  const double L = (1.0 / QL - x12 / S) * 6.0 * V2 * V2 / w;
  const double per = 1.0 / (6.0E-6 * V2 * V2 * w * NCAP);
  const double Cstage = per / (x12 / S + 1.0 / QC);
  const double c0 = per / (x12 / S + 1.0 / Q0);
  const double Cmin = c0 > 0.0 ? std::max(0.05 * Cstage, c0) : c0;
  if (!(L > 0.0) || !std::isfinite(L))
    svc::REFUSE(NAME, "Unrealistic reactor rating (QL must lie from 0 to S/x12): QL", QL);
  if (!(Cstage > 0.0) || !std::isfinite(Cstage))
    svc::REFUSE(NAME, "Unrealistic capacitor rating: QC", QC);
  if (!(Cmin > 0.0) || !std::isfinite(Cmin))
    svc::REFUSE(NAME, "Unrealistic rating of a capacitor group without stages: Q0", Q0);

  // 6: damping branches, R = 7 Zb in series with the C whose trapezoidal
  // resistance is 0.05 R.
  const double Zb = V1 * V1 / S;
  const double Rd = 7.0 * Zb;
  const double Cd = 1.0E7 * DELT / Rd;
  for (const int32_t r : {r1, r2, r3}) SETBR_RC(ss, r, Rd, Cd);
  // 7: the injection branches carry the compensation conductance of 0.1
  // per unit of inductance and the shunt conductance.
  const double g = 5.0 * DELT * w / Zb;
  for (const int32_t b : {b1, b2, b3}) {
    DEFRDBR(b, ss) = LTRUE;
    GEQ(b, ss) = (H + g) * K;
  }
  // 8-11: winding matrices.
  double l9[81], gam[64], gamb[32], v[8];
  build_l9(t, l9);
  svc::WINDING_MATRICES(l9, gam, gamb, v, NAME);

  // 12: constants, the valves checked after the snubber.
  rf[rtc::L] = L;
  rf[rtc::R1] = R1;
  rf[rtc::CS] = Cs * 1.0E-6;
  if (Roff <= Ron) {
    NONSTD_MSG(CMPID1, CMPID2, 1, "On resistance must be less than Off resistance");
    ABNORMAL_END(NAME, 0);
  }
  svc::POSITIVE(NAME, "Unrealistic valve ON resistance: Ron", Ron);
  if (!(R1 >= 0.0) || !std::isfinite(R1))
    svc::REFUSE(NAME, "Unrealistic snubber resistance: R1", R1);
  svc::POSITIVE(NAME, "Unrealistic snubber capacitance: Cs", Cs);
  svc::POSITIVE(NAME, "Unrealistic discharge resistance: Rdis", Rdis);
  svc::POSITIVE(NAME, "Unrealistic flux decay time constant: T", T);
  svc::POSITIVE(NAME, "Unrealistic saturation slope reactance: Xair", Xair);
  rf[rtc::RON] = Ron;
  rf[rtc::ROFF] = Roff;
  rf[rtc::CSTAGE] = Cstage * 1.0E-6;
  rf[rtc::CMIN] = Cmin * 1.0E-6;
  rf[rtc::RDIS] = Rdis;
  for (int32_t r = 0; r < 8; ++r)
    for (int32_t c = 0; c < 8; ++c) rf[rtc::GAM + 8 * r + c] = gam[r + 8 * c];
  const double tcr[6] = {1.0 / L, 0.0, 0.0, 1.0 / L, -1.0 / L, -1.0 / L};
  for (int32_t k = 0; k < 6; ++k) rf[rtc::TCRM + k] = tcr[k];
  for (int32_t r = 0; r < 8; ++r)
    for (int32_t j = 0; j < 4; ++j) rf[rtc::GAMB + 4 * r + j] = gamb[r + 8 * j];
  for (int32_t k = 0; k < 8; ++k) rf[rtc::VROW + k] = v[k];

  // 13: stage limits; the stage capacitance stays that of the number entered.
  if (NCAP > 10) {
    NCAP = 10;
    NONSTD_MSG(CMPID1, CMPID2, 1, "The max. number of capacitor stages is reset to 10");
  }
  if (NC0 > NCAP) {
    NC0 = NCAP;
    NONSTD_MSG(CMPID1, CMPID2, 1,
               "The initial number of capacitor stages entered reset to the maximum");
  }
  ri[rtc::NCAP] = NCAP;
  ri[rtc::NC0] = NC0;
  ri[rtc::NSUB] = NSUB;
  ri[rtc::NREP] = NREP;
  rf[rtc::ISCALE] = 1.732050807568877 * S / V1;
  rf[rtc::K] = K;
  rf[rtc::H] = H;
  rf[rtc::G] = g;
  rf[rtc::KP] = Kp;
  rf[rtc::KI] = Ki;
  rf[rtc::KNEE] = knee;
  rf[rtc::T] = T;
  rf[rtc::XAIR] = Xair;
  rf[rtc::V1] = V1;
  rf[rtc::F] = f;

  // 14: the harmonic-solution entries, in place of what came before them in
  // this call: the compensator with its leakage, then its three branches.
  NHARM = nharm;
  int32_t node[3];
  const int32_t br[3] = {b1, b2, b3};
  for (int32_t k = 0; k < 3; ++k) node[k] = IEF(br[k], ss) + IET(br[k], ss);
  const double leak = 2.0 * t.La * (1.0 - t.Mac / std::sqrt(t.La * t.Lc)) / K;
  if (H >= 1.0E-10)
    HARM_APPEND(6, {node[0], node[1], node[2], 0, 0, 0, ss}, {leak, 1.0 / (H * K)});
  else
    HARM_APPEND(6, {node[0], node[1], node[2], 0, 0, 0, ss}, {leak});
  for (const int32_t b : br) HARM_APPEND(9, {b, 0, 0, 0, 0, 0, ss});
}

}  // namespace kavro
