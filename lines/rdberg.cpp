// The Bergeron line reader: the line record with the smoothing frequencies,
// the length and the time constants, then one record per mode with its
// travel time, surge impedance, the two resistances per unit length and its
// column of the modal transformation. Each mode becomes a lossless line with
// a quarter of its resistance lumped at each end and half in the middle.
#include <cmath>
#include <string>

#include "casefiles/linereader.h"
#include "lines/lines.h"
#include "lines/tlline.h"
#include "storage/arrays_tl.h"
#include "storage/dims.h"
#include "storage/fmtio.h"
#include "storage/outmsg.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/units.h"

namespace kavro::tlline {

namespace {

constexpr double TWO_PI = 6.283185307179586;

void message(int32_t number, int32_t i1, int32_t i2 = 0) {
  OUTMSG(number, i1, i2, 0, 0.0, 0.0, LASTLINE().view());
}

// The conductor-count text: the constants file describes another number of
// conductors than the circuit connects.
void conductor_count_text(const Line& c) {
  static const char* const TEXT[] = {
      "ERROR: DSLINT Transmission Line Data",
      "The number of electrical connections",
      "specified in the MERIX Circuit Data File",
      "does not match the number of conductors",
      "specified in the Line/Cable Constants Sub-Page!",
      " ",
      "Overhead Line Notes:",
      "- Make sure you have the correct number of",
      "  tower components on the Tline sub-page.",
      "- Remember ground wires are eliminated and do",
      "  not have electrical connections.",
      " ",
      "Underground Coax Cable Notes:",
      "- Make sure you have the correct number of",
      "  coax cable components on the Cable sub-page.",
      "- If the last layer in a cable is either a",
      "  sheath or an armour, this layer is eliminated",
      "  and does not have electrical connections.",
      "- If the last layer in a cable is either",
      "  insulator # 2 or 3, this layer is eliminated",
      "  only if you have selected the option entitled",
      "  Ground Last Metallic Layer.",
      "- If a layer is grounded, ensure the",
      "  corresponding connection to the electrical",
      "  circuit is also eliminated.",
  };
  const std::string stars(35, '*');
  WRITE_LIST(OUTUNIT, {stars});
  for (const char* line : TEXT) WRITE_LIST(OUTUNIT, {line});
  WRITE_LIST(OUTUNIT, {"Line/Cable Name: ", c.msgname});
  WRITE_LIST(OUTUNIT, {stars});
}

// The default transformation of an n-conductor line: the ground mode and
// n - 1 aerial modes, each row scaled to unit length.
void default_transformation(const Line& c) {
  const int32_t n = c.n;
  for (int32_t col = 1; col <= n; ++col) {
    for (int32_t m = 1; m <= n; ++m) {
      double t = 1.0;
      if (m > 1) t = col == m - 1 ? 1.0 : col >= m ? -1.0 / (n - m + 1) : 0.0;
      TLTI(c.t0 + (col - 1) * n + m) = t;
    }
  }
  for (int32_t m = 1; m <= n; ++m) {
    double sum = 0.0;
    for (int32_t col = 1; col <= n; ++col) sum += TLTI(c.t0 + (col - 1) * n + m) * TLTI(c.t0 + (col - 1) * n + m);
    const double length = std::sqrt(sum);
    if (length > 1.0E-30)
      for (int32_t col = 1; col <= n; ++col) TLTI(c.t0 + (col - 1) * n + m) /= length;
  }
}

}  // namespace

void CONDUCTOR_COUNT(const Line& c) {
  conductor_count_text(c);
  tlread::READ_FAILED(c.block, IO_ERROR);
}

void MODAL_RECORD(Line& c, int32_t n, int32_t ss1, int32_t ss2) {
  const int32_t L = c.family;
  if (c.block.header) {
    if (n != TLBASIC3(L)) CONDUCTOR_COUNT(c);
    return;
  }
  DSLINTSSN(c.subsbase, ss1, ss2);
  c.n = n;
  c.ss1 = ss1;
  c.ss2 = ss2;
  TLBASIC1(L) = ss1;
  TLBASIC2(L) = ss2;
  TLBASIC3(L) = n;
}

void READ_BERGERON(Line& c) {
  const int32_t L = c.family;
  int32_t n = 0, unused = 0, ss1 = 0, ss2 = 0;
  double flow = 0.0, fhigh = -1.0, length = 0.0, tau1 = 0.0, tau2 = 0.0;
  tlread::LIST_AGAIN(c.block, {n, unused, ss1, ss2, flow, fhigh, length, tau1, tau2});
  MODAL_RECORD(c, n, ss1, ss2);
  // A line record that ends before Fhigh.
  if (fhigh < -0.5) tlread::READ_FAILED(c.block, IO_ERROR);
  tlread::OPTIONS(c.interp, c.inflength);
  TLBASIC5(L) = LVAL(c.inflength);

  if (c.n < 0 || c.n > ND5) {
    LINE_NAME(c);
    message(31, ND5, L);
  }
  SUBSYSTEM_RANGE(c, c.ss1, c.ss2, L, LINE_NAME);
  if (flow > fhigh) {
    LINE_NAME(c);
    message(34, L);
  }
  // The smoothing of the arriving waves, at the geometric mean of the two
  // frequencies; none without a band (a high frequency of 0 has no mean).
  if (flow >= fhigh || fhigh <= 0.0) {
    TLBERG1(L) = 1.0;
  } else {
    const double a = flow > 0.0 ? flow : 1.0;
    TLBERG1(L) =
        1.0 - std::exp(-TWO_PI * DELT * std::pow(10.0, (std::log10(a) + std::log10(fhigh)) / 2.0));
  }

  const int32_t nn = c.n;
  if (!c.block.header) ROOM(c, 36, c.q0, nn);
  ROOM(c, 32, c.t0, int64_t{nn} * nn);
  bool default_t = false;
  for (int32_t k = 1; k <= nn; ++k) {
    const int32_t M = ++TLIV08;
    const int32_t col = c.t0 + (k - 1) * nn;
    for (int32_t m = 1; m <= nn; ++m) TLTI(col + m) = 0.0;
    int32_t a = 0, b = 0;
    double tau = 0.0, zc = 0.0, r1 = 0.0, r2 = 0.0;
    tlread::LIST_RECORD(c.block, {a, b, tau, zc, r1, r2,
                                  std::span<double>(&TLTI(col + 1), static_cast<std::size_t>(nn))});
    if (!c.block.header) {
      END_NODES(c, c.ss1, c.ss2, a, b, L, true);
      TLMODE05(M) = a;
      TLMODE04(M) = b;
    }
    TRAVEL_TIME(c, k, M, tau);

    const double z1 = zc + r1 * length / 4.0;
    const double z2 = zc + r2 * length / 4.0;
    if (z1 == 0.0 || z2 == 0.0)
      BAD_LINE(c, "mode " + std::to_string(k) + " of line # " + std::to_string(L) +
                      " has Zc + R/4 = 0: its line end has no conductance");
    TLXW04(M) = 1.0 / z1;
    const double h1 = (zc - r1 * length / 4.0) / z1;
    TLRW07(M, 1) = (1.0 + h1) / 2.0;
    TLRW07(M, 2) = (1.0 - h1) / 2.0;
    const double h2 = (zc - r2 * length / 4.0) / z2;
    TLRW06(M, 1) = (1.0 + h2) / 2.0;
    TLRW06(M, 2) = (1.0 - h2) / 2.0;

    double size = 0.0;
    for (int32_t m = 1; m <= nn; ++m) {
      TLMODE03(col + m) = 0;
      size += std::fabs(TLTI(col + m));
    }
    if (size < 1.0E-6) default_t = true;

    if (k == 1) TLBERG2(1, L) = 1.0 - std::exp(-DELT * 1000.0 / (tau1 > 1.0E-10 ? tau1 : 1.0));
    if (k == nn && nn > 1) TLBERG2(2, L) = tau2 > 1.0E-10 ? 1.0 - std::exp(-DELT * 1000.0 / tau2) : 1.0;
    TLMODE02(M) = 0;
    TLMODE01(M) = 0;
    TLIV04 += nn;
  }
  if (default_t) default_transformation(c);
  if (nn >= 1) MODAL_CONDUCTANCE(c);
  if (c.block.header) CLOSEFILE();
}

}  // namespace kavro::tlline
