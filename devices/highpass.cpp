// The second-order high-pass filter, C in series with R parallel L, in its
// three forms: HIGHPASSFILT / HIGHPASS_RUN on a model-defined branch,
// HP_FILTER_N between two nodes, HP_FILTER_B injecting at a branch's nodes.
#include <cmath>
#include <cstdlib>
#include <span>
#include <string_view>

#include "devices/filters.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/fixedtext.h"
#include "storage/harmonics.h"
#include "storage/messages.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/ssmat.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

constexpr double TWOPI = 6.283185307179586;
constexpr std::string_view NAME = "HIGHPASSFILT";

// The trapezoidal companion of the filter (C in farads) for the step DELT:
// k0 = G = 1 / (zC + Rp), k1 = zC, k2 = 1 / zC, k3 = 1/R - 1/zL, k4 = zC G,
// k5 = Rp G, with zL = 2L / DELT, zC = DELT / (2C), Rp = R parallel zL. A
// filter with an element that is not positive has no companion: it is
// left open (all six 0), its branch resistance shown as 1e6 ohm.
double resistance(double g) { return g > 0.0 ? 1.0 / g : 1.0E6; }

void companion(double r, double l, double c, std::span<double> k) {
  for (double& x : k) x = 0.0;
  if (!(r > 0.0 && l > 0.0 && c > 0.0)) return;
  const double zl = 2.0 * l / DELT, zc = DELT / (2.0 * c);
  const double rp = r * zl / (r + zl);
  const double g = 1.0 / (zc + rp);
  k[0] = g;
  k[1] = zc;
  k[2] = 1.0 / zc;
  k[3] = 1.0 / r - 1.0 / zl;
  k[4] = zc * g;
  k[5] = rp * g;
}

[[noreturn]] void refuse(std::string_view text) {
  NONSTD_MSG(CMPID1, CMPID2, 1, text);
  ABNORMAL_END(NAME, 0);
}

}  // namespace

void HIGHPASSFILT(int32_t mode, double x1, double x2, double x3, double x4, double x5) {
  double r = 0.0, l = 0.0, c = 0.0;  // c in microfarads
  if (mode == 0) {
    if (x1 <= 1.0E-20) refuse("Resistance cannot be zero.");
    if (x2 <= 1.0E-20) refuse("Inductance cannot be zero.");
    if (x3 <= 1.0E-20) refuse("Capacitance cannot be zero.");
    r = x1;
    l = x2;
    c = x3;
  } else if (mode == 1) {
    if (x1 <= 1.0E-20) refuse("Quality factor cannot be zero.");
    if (x2 <= 1.0E-20) refuse("Base frequency cannot be zero.");
    if (x3 <= 1.0E-20) refuse("Cutoff frequency cannot be zero.");
    if (x4 <= 1.0E-20) refuse("Megavars cannot be zero.");
    if (x5 <= 1.0E-20) refuse("Phase voltage cannot be zero.");
    c = x4 * 1.0E6 / (x5 * x5 * TWOPI * x2);
    const double t = 1000.0 / (TWOPI * x3);
    l = t * t / c;
    r = TWOPI * x3 * l * x1;
  }
  const std::span<double> k = TAKE_RTCF(9);
  companion(r, l, c * 1.0E-6, k.first(6));
  k[6] = r;
  k[7] = l;
  k[8] = c * 1.0E-6;
}

void HIGHPASS_RUN(int32_t ss, int32_t br) {
  const std::span<const double> k = TAKE_RTCF(9);
  double& s = TAKE_STORF();
  if (LTEST(FIRSTSTEP)) {
    CHK_BRANCH(NAME, br, ss);
    GEQ(br, ss) = k[0];
    DEFRDBR(br, ss) = LTRUE;
    BRANCH_R(br, ss) = resistance(k[0]);
    HARM_APPEND(5, {IET(br, ss), IEF(br, ss), 0, 0, 0, 0, ss},
                {k[6], k[7], k[8], static_cast<double>(br)});
  }
  const double v = BRVOLT(ss, br);
  const double i = CBR(br, ss);
  const double y = (i - s) * k[1];
  const double z = -k[2] * y - i;
  s = z;
  CCBR(br, ss) = k[5] * (i - (v - y) * k[3]) + k[4] * z;
}

void HP_FILTER_N(int32_t ss, int32_t n1, int32_t n2, double x1, double x2, double x3,
                 double mvar, double kv, double& cur) {
  const std::span<double> st = TAKE_STOR(15);
  const View2<double> a = GET_GM(ss);
  const View2<int8_t> m = GET_SPARS(ss);
  if (LTEST(FIRSTSTEP)) {
    double r, l, c;  // c in farads
    if (x1 > 0.0) {
      const double wc = TWOPI * x2;
      c = mvar / (TWOPI * x1 * kv * kv);
      l = 1.0 / (wc * wc * c);
      r = x3 * wc * l;
    } else {
      r = -x1;
      l = x2;
      c = x3 * 1.0E-6;
    }
    companion(r, l, c, st.first(6));
    for (int k = 6; k < 15; ++k) st[k] = 0.0;
    if (n1 != 0 && n2 != 0) {
      a(n1, n2) += st[0];
      a(n2, n1) = a(n1, n2);
      m(n1, n2) = m(n2, n1) = LBYTE(true);
    }
    HARM_APPEND(5, {n1, n2, 0, 0, 0, 0, ss}, {r, l, c, 0.0});
    for (int32_t n : {n1, n2})
      if (n != 0) NETIW08(n, ss) = LTRUE;
  }
  const double g = st[0], zc = st[1], k3 = st[3], k4 = st[4], k5 = st[5];
  // The filter to ground: its conductance as the node's Norton conductance.
  if ((n1 == 0) != (n2 == 0)) CURINJ(n1 + n2, ss) += g;
  // s8 to s11 are the block's slots 8 to 11.
  const double v = SSNODEVDIFF(ss, n1, n2);
  const double x = st[9] - g * v;
  const double y = (st[7] - x) * zc;
  const double z = y / zc - x;
  cur = x;
  st[10] = x;
  const double w = x + (v - y) * k3;
  st[7] = z;
  st[8] = w;
  st[9] = k4 * z + k5 * w;
  if (n1 != 0) GINJ(n1, ss) += st[9];
  if (n2 != 0) GINJ(n2, ss) -= st[9];
}

void HP_FILTER_B(int32_t ss, int32_t br, double r, double l, double c) {
  const int32_t b = std::abs(br);
  const int32_t na = br > 0 ? IEF(b, ss) : IET(b, ss);
  const int32_t nc = br > 0 ? IET(b, ss) : IEF(b, ss);
  const std::span<double> p = TAKE_STORF(10);
  const double cf = c * 1.0E-6;
  if (LTEST(FIRSTSTEP)) {
    companion(r, l, cf, p.first(6));
    for (int k = 6; k < 10; ++k) p[k] = 0.0;
    GEQ(b, ss) = p[0];
    DEFRDBR(b, ss) = LTRUE;
    BRANCH_R(b, ss) = resistance(p[0]);  // zC + Rp
    HARM_APPEND(5, {na, nc, 0, 0, 0, 0, ss}, {r, l, cf, static_cast<double>(br)});
    for (int32_t n : {na, nc})
      if (n != 0) NETIW08(n, ss) = LTRUE;
  }
  const double k1 = p[1], k2 = p[2], k3 = p[3], k4 = p[4], k5 = p[5];
  // s6 to s9 are the slots 6 to 9 of the block.
  const double v = SSNODEVDIFF(ss, na, nc);
  const double j = br > 0 ? p[8] - CBR(b, ss) : CBR(b, ss) + p[8];
  const double y = (p[6] - j) * k1;
  const double z = k2 * y - j;
  p[9] = -j;
  const double w = j + (v - y) * k3;
  p[6] = z;
  p[7] = w;
  p[8] = k4 * z + k5 * w;
  if (na != 0) GINJ(na, ss) += p[8];
  if (nc != 0) GINJ(nc, ss) -= p[8];
}

}  // namespace kavro
