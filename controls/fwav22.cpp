/*
 * Follows the phase voltages through a fixed cycle of six zero crossings and waits for one
 * expected event at a time. Each accepted interval replaces the one stored a period earlier, and
 * the sum of the six gives the raw angular frequency. A slower path, run about every millisecond,
 * filters that estimate and the magnitude, and holds the frequency when the voltage is too low.
 * FWAV22 keeps everything in STOR, while FWAV22_RUN needs the constants that FWAV22_INIT has
 * stored.
 */
#include "controls/fwav22.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "controls/blockerrors.h"
#include "controls/slots.h"
#include "storage/outmsg.h"
#include "storage/parameters.h"

namespace kavro {

namespace {

constexpr double SIXTH = 1.047197551196598;  // one sixth of a period, rad

// The all-in-one form's slots after the six flags.
constexpr int32_t EVENT = 7;       // the next expected event, its integer part the index
constexpr int32_t LAST_EVENT = 8;  // instant of the last event
constexpr int32_t UPDATE = 9;      // next 1 ms update
constexpr int32_t W_EST = 10;      // estimate from the six intervals
constexpr int32_t K_T = 11;        // filter factor m/TS
constexpr int32_t W_T = 12;
constexpr int32_t K_F = 13;        // filter factor WO*m/3
constexpr int32_t W_F = 14;
constexpr int32_t INTERVALS = 15;  // 15..20
constexpr int32_t K_M = 21;        // filter factor WO*m/4
constexpr int32_t MAG = 22;

// The split form: STORI event index, then the flags; STORF below.
constexpr int32_t R_LAST = 1;
constexpr int32_t R_UPDATE = 2;
constexpr int32_t R_W_EST = 3;
constexpr int32_t R_W_T = 4;
constexpr int32_t R_W_F = 5;
constexpr int32_t R_INTERVALS = 6;  // 6..11
constexpr int32_t R_MAG = 12;
constexpr int32_t R_PREV_V = 13;    // 13..15

// Its run-time constants.
constexpr int32_t C_VR = 1;
constexpr int32_t C_WO = 2;
constexpr int32_t C_TS = 3;
constexpr int32_t C_M_TS = 5;
constexpr int32_t C_M_WO = 6;
constexpr int32_t C_INV_VR = 7;

// The six crossing flags; event k is flag k turning from 0 to 1.
void flags_of(double va, double vb, double vc, int32_t (&f)[6]) {
  // For voltages in the order a, b, c these conditions turn true 60 degrees apart, in the order of
  // the array.
  f[0] = va > 0.0;
  f[1] = vc <= 0.0;
  f[2] = vb > 0.0;
  f[3] = va <= 0.0;
  f[4] = vc > 0.0;
  f[5] = vb <= 0.0;
}

// The phase voltage whose crossing makes event k (1..6): a, c, b, a, c, b.
int32_t event_phase(int32_t k) { return (k - 1) % 3 == 0 ? 0 : ((k - 1) % 3 == 1 ? 2 : 1); }

double first_magnitude(double va, double vb, double vc) {
  // For a balanced set of peak V the squares add up to 1.5 V*V, so this gives 1.2247 V, the
  // line-to-line rms value.
  return std::sqrt((va * va + vb * vb + vc * vc) * 0.333333333333333) * 1.732050807568877;
}

double spread(double va, double vb, double vc) {
  return std::max({va, vb, vc}) - std::min({va, vb, vc});
}

bool accepted(double iv, double w) {
  // Accepts intervals from 0.1 to 2.9 times the expected sixth: at 314.16 rad/s the sixth is 3.33
  // ms and the range about 0.33 to 9.67 ms.
  const double L = SIXTH / w;
  const double dev = (iv - L) / L;
  return dev >= -0.9 && dev <= 1.9;
}

double period_sum(Slots<double> s, int32_t first) {
  double sum = 0.0;
  for (int32_t k = first; k < first + 6; ++k) sum += s(k);
  return sum;
}

void unbalance(double va, double vb, double vc, double VR, int32_t code) {
  const double u = std::fabs((va + vb + vc) / VR);
  // Only reports: the measurement goes on unchanged whatever the unbalance.
  if (u > 0.05) OUTMSG(263, code, code, code, VR, u, "");
}

}  // namespace

void FWAV22(double va, double vb, double vc, double VR, double WO, double TS, double& Fout,
            double& Wout, double& Dout, double& Mout) {
  Slots<double> s = STOR_SLOTS(22);
  int32_t f[6];
  flags_of(va, vb, vc, f);
  // The filter step is the time between updates, which cannot be shorter than DELT.
  const double m = std::max(DELT, 0.001);
  if (FIRST_STEP()) {
    if (std::fabs(TS) <= 1.0E-6 || std::fabs(WO) <= 1.0E-6 || std::fabs(VR) <= 1.0E-6)
      OUTMSG(422, 0, 0, 0, TS, TS, "");
    for (int32_t k = 1; k <= 6; ++k) s(k) = f[k - 1];
    // The fraction 0.1 keeps the truncation to an index clear of rounding. The value runs 2.1, 3.1
    // up to 6.1, and the next step, 7.1, goes back to 1.1.
    s(EVENT) = 2.1;
    s(LAST_EVENT) = -1.042 / WO;
    // The filters stay at their starting values until 0.1 s, while crossings are already being
    // timed.
    s(UPDATE) = 0.1;
    s(W_EST) = WO;
    s(K_T) = m / TS;
    s(W_T) = WO;
    s(K_F) = 0.333333333333333 * WO * m;
    s(W_F) = WO;
    for (int32_t k = INTERVALS; k < INTERVALS + 6; ++k) s(k) = SIXTH / WO;
    s(K_M) = 0.25 * WO * m;
    s(MAG) = first_magnitude(va, vb, vc);
  }
  const int32_t k = std::clamp(static_cast<int32_t>(s(EVENT)), 1, 6);
  // Only the expected flag is looked at, so a crossing out of turn is ignored and the index waits.
  if (f[k - 1] - s(k) >= 0.5) {
    s(EVENT) += 1.0;
    if (s(EVENT) > 6.5) s(EVENT) = 1.1;
    const double iv = TIME - s(LAST_EVENT);
    // Stored even when the interval is rejected, so the next interval starts from this crossing.
    s(LAST_EVENT) = TIME;
    if (accepted(iv, s(W_EST))) {
      s(INTERVALS - 1 + k) = iv;
      s(W_EST) = TWO_PI / period_sum(s, INTERVALS);
    }
  }
  // The flags are replaced only after the test above, which needs those of the previous step.
  for (int32_t j = 1; j <= 6; ++j) s(j) = f[j - 1];
  if (TIME >= s(UPDATE)) {
    s(UPDATE) = TIME + 0.001;
    unbalance(va, vb, vc, VR, 7);
    const double N = 0.7407 * spread(va, vb, vc);
    s(MAG) += (N - s(MAG)) * s(K_M);
    // Below 80 percent of VR both frequency filters stand still. Refilling the intervals from the
    // held frequency keeps old crossings out of the sum when the voltage returns.
    if (VR > 1.25 * std::min(N, s(MAG))) {
      for (int32_t j = INTERVALS; j < INTERVALS + 6; ++j) s(j) = SIXTH / s(W_F);
    } else {
      s(W_T) += (s(W_EST) - s(W_T)) * s(K_T);
      s(W_F) += (s(W_EST) - s(W_F)) * s(K_F);
    }
  }
  Mout = s(MAG);
  // In the steady state this is TS times the frequency deviation: 1 rad/s at TS = 0.05 gives 0.05.
  Dout = (s(W_T) - WO) * TS;
  Wout = s(W_F);
  Fout = s(W_F) * HZ_PER_RAD;
}

void FWAV22_INIT(double VR, double F, double TS) {
  const double WO = TWO_PI * F;
  const double m = std::max(DELT, 0.001);
  if (std::fabs(TS) <= 1.0E-6 || std::fabs(WO) <= 1.0E-6 || std::fabs(VR) <= 1.0E-6)
    BLOCK_MESSAGE_END("FWAV22", "Exteremely small values in Time constant, voltage or Frequency");
  Slots<double> c = RTCF_SLOTS(7);
  c(C_VR) = VR;
  c(C_WO) = WO;
  c(C_TS) = TS;
  c(4) = m;
  c(C_M_TS) = m / TS;
  c(C_M_WO) = m * WO;
  c(C_INV_VR) = 1.0 / VR;
}

void FWAV22_RUN(std::span<const double, 3> v, double& Wout, double& Dout, double& Mout) {
  Slots<double> c = RTCF_SLOTS(7);
  Slots<int32_t> e = STORI_SLOTS(7);
  Slots<double> s = STORF_SLOTS(15);
  const double VR = c(C_VR);
  const double WO = c(C_WO);
  int32_t f[6];
  flags_of(v[0], v[1], v[2], f);
  if (FIRST_STEP()) {
    e(1) = 2;
    for (int32_t k = 1; k <= 6; ++k) e(1 + k) = f[k - 1];
    s(R_LAST) = -1.042 / WO;
    s(R_UPDATE) = 0.1;
    s(R_W_EST) = WO;
    s(R_W_T) = WO;
    s(R_W_F) = WO;
    for (int32_t k = R_INTERVALS; k < R_INTERVALS + 6; ++k) s(k) = SIXTH / WO;
    s(R_MAG) = first_magnitude(v[0], v[1], v[2]);
    for (int32_t k = 0; k < 3; ++k) s(R_PREV_V + k) = v[k];
  }
  int32_t before[6];
  double vprev[3];
  // The slots take the present flags and voltages at once, while the local copies keep those of
  // the previous step for the test and interpolation below. On the first step both are equal, so
  // no event is seen.
  for (int32_t k = 0; k < 6; ++k) {
    before[k] = e(2 + k);
    e(2 + k) = f[k];
  }
  for (int32_t k = 0; k < 3; ++k) {
    vprev[k] = s(R_PREV_V + k);
    s(R_PREV_V + k) = v[k];
  }
  double wf = s(R_W_F);
  double mag = s(R_MAG);
  int32_t E = std::clamp(e(1), 1, 6);
  // 7 stands for a step without an event; otherwise the unbalance notice carries the number of the
  // event.
  int32_t code = 7;
  if (before[E - 1] == 0 && f[E - 1] == 1) {
    code = E;
    const int32_t ph = event_phase(E);
    const double p = v[static_cast<std::size_t>(ph)];
    const double q = vprev[ph];
    // The part of the step that has passed since the zero crossing: from -30 to 10 it is 10/40 =
    // 0.25, so H lies a quarter step before TIME.
    const double frac = std::fabs(p - q) > 1.0E-20 ? p / (p - q) : 0.5;
    const double H = TIME - frac * DELT;
    const double iv = H - s(R_LAST);
    s(R_LAST) = H;
    const bool ok = accepted(iv, s(R_W_EST));
    // The index moves on before the interval is stored, so event 2 writes slot 8, the third of the
    // six. Each event still has a slot of its own, and the sum covers one period.
    E = E == 6 ? 1 : E + 1;
    if (ok) {
      s(R_INTERVALS - 1 + E) = iv;
      s(R_W_EST) = TWO_PI / period_sum(s, R_INTERVALS);
    }
  }
  e(1) = E;
  if (TIME >= s(R_UPDATE)) {
    s(R_UPDATE) = TIME + 0.001;
    unbalance(v[0], v[1], v[2], VR, code);
    // The spread of a balanced set of peak V averages 1.654 V over a period, and this factor turns
    // it into 1.2247 V, in line with first_magnitude.
    const double N = 0.7404804896930607 * spread(v[0], v[1], v[2]);
    mag += 0.25 * c(C_M_WO) * (N - mag);
    s(R_MAG) = mag;
    // Here the hold sets in only below 1 percent of VR, against 80 percent in FWAV22.
    if (VR > 100.0 * std::min(N, mag)) {
      for (int32_t k = R_INTERVALS; k < R_INTERVALS + 6; ++k) s(k) = SIXTH / wf;
    } else {
      wf += 0.333333333333333 * c(C_M_WO) * (s(R_W_EST) - wf);
      s(R_W_T) += c(C_M_TS) * (s(R_W_EST) - s(R_W_T));
      s(R_W_F) = wf;
    }
  }
  Mout = mag * c(C_INV_VR);
  Dout = c(C_TS) * (s(R_W_T) - WO);
  Wout = wf;
}

}  // namespace kavro
