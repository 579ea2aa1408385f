#include "controls/sgen11.h"

#include <algorithm>
#include <cmath>

#include "controls/slots.h"
#include "storage/outmsg.h"
#include "storage/parameters.h"

namespace kavro {

namespace {

// Phase steps and phases; for the sine and the square wave only slots 1
// and 2. Slots 8 to 11 serve a band that starts above the first harmonic.
constexpr int32_t STEP_A = 1;   // sine: 2 pi F DELT; band: (NT + 1) w
constexpr int32_t PHASE_S = 2;  // sine: its phase; band: NT w
constexpr int32_t STEP_C = 3;   // band: w
constexpr int32_t PHASE_A = 4;  // band: phases of the three steps, 4..6
constexpr int32_t END_TIME = 7;
constexpr int32_t STEP_D = 8;   // (N - 1) w and N w, 8..9
constexpr int32_t PHASE_D = 10;  // their phases, 10..11

constexpr double AMP = 0.7285;  // mean of the band's peak per harmonic

double wrap(double phase) { return phase > TWO_PI ? phase - TWO_PI : phase; }

// The first step: checks, the description and the phases. False on an
// argument error (reported, the generator then silent).
bool start(Slots<double> s, int32_t NT, double MAG, double F, int32_t N, int32_t NR, int32_t NP,
           double TS0, double RN) {
  if (F <= 0.0 || TS0 < 0.0) return false;
  const double period = 1.0 / (RN * F);
  s(END_TIME) = TS0 + (static_cast<double>(NR) + NP) * period;
  if (NT <= 0) return false;
  if (NT == 1) OUTMSG(242, 0, 0, 0, F, MAG, "");
  if (NT == 2) OUTMSG(243, 0, 0, 0, F, MAG, "");
  if (NT >= 3) {
    OUTMSG(244, NT, 0, 0, F, 0.0, "");
    if (N > NT) return false;
    OUTMSG(245, 0, 0, 0, RN * F, 0.0, "");
    const double A = N <= 1 ? MAG / (AMP * NT) : MAG / ((1.0 + NT - RN) * AMP);
    OUTMSG(246, 0, 0, 0, A, 0.0, "");
  }
  OUTMSG(247, NP, 0, 0, period, TS0 + NR * period, "");
  if (NT < 3) {
    s(STEP_A) = TWO_PI * F * DELT;
    s(PHASE_S) = -s(STEP_A);
    return true;
  }
  const double w = TWO_PI * F * DELT * 0.5;
  s(STEP_A) = (NT + 1.0) * w;
  s(2) = NT * w;
  s(STEP_C) = w;
  for (int32_t k = 0; k < 3; ++k) s(PHASE_A + k) = -s(STEP_A + k);
  if (N > 1) {
    s(STEP_D) = (RN - 1.0) * w;
    s(STEP_D + 1) = RN * w;
    s(PHASE_D) = -s(STEP_D);
    s(PHASE_D + 1) = -s(STEP_D + 1);
  }
  return true;
}

}  // namespace

double SGEN11(int32_t NT, double MAG, double F, int32_t N, int32_t NR, int32_t NP, double TS0) {
  Slots<double> s = STOR_SLOTS(11);
  const double RN = N <= 0 ? 1.0 : static_cast<double>(N);
  if (FIRST_STEP() && !start(s, NT, MAG, F, N, NR, NP, TS0, RN)) {
    OUTMSG(248, NT, 0, 0, F, 0.0, "");
    s(END_TIME) = 0.0;
    return 0.0;
  }
  if (TS0 > TIME || TIME > s(END_TIME)) return 0.0;
  double r = 1.0;
  if (NR > 0) r = std::min(1.0, (TIME - TS0) / (NR / (RN * F)));
  if (NT < 3) {
    const double phase = wrap(s(PHASE_S) + s(STEP_A));
    s(PHASE_S) = phase;
    const double x = std::sin(phase);
    if (NT == 1) return r * MAG * x;
    const double level = x > 0.7071 ? 1.0 : (x < -0.7071 ? -1.0 : 0.0);
    return r * MAG * level;
  }
  for (int32_t k = 0; k < 3; ++k) s(PHASE_A + k) = wrap(s(PHASE_A + k) + s(STEP_A + k));
  if (N > 1)
    for (int32_t k = 0; k < 2; ++k) s(PHASE_D + k) = wrap(s(PHASE_D + k) + s(STEP_D + k));
  const double s1 = std::sin(s(PHASE_A));
  const double s2 = std::sin(s(PHASE_A + 1));
  const double s3 = std::sin(s(PHASE_A + 2) + 1.0E-6);
  if (std::fabs(s3) < 1.0E-20) return 0.0;
  if (N <= 1) return r * MAG * s1 * s2 / (AMP * NT * s3);
  const double s4 = std::sin(s(PHASE_D));
  const double s5 = std::sin(s(PHASE_D + 1));
  return r * MAG * (s1 * s2 - s4 * s5) / (s3 * AMP * (NT + 1.0 - RN));
}

}  // namespace kavro
