// Zero crossings located inside the step by linear interpolation between
// the previous sample and the present one, and the blocks built on them: a
// crossing detector, a pulse started by a rising crossing and a latch set
// by one crossing and reset by another. Each reports its logical result with
// dt, the time since the crossing, so that the event lies at TIME - dt; a
// switch front end fed by such a pair switches its device inside the step.
#pragma once

#include <cstdint>
#include <span>

namespace kavro {

// The crossing of one watched signal.
struct Crossing {
  double dir = 0.0;  // +1 rising, -1 falling, 0 none
  double dt = 0.0;   // time since the crossing, 0 < dt <= DELT for one inside the step
};

// The crossing of d since `prev`, its value one step earlier, which then
// becomes d. Rising is prev < 0 and d >= 0, falling prev > 0 and d <= 0;
// dt = d/(d - prev)*DELT (DELT/2 when the two differ by 1e-30 or less). The
// first step of a run from the case files reports none.
Crossing CROSSING(double d, double& prev);

// Results left by the detectors for user-written code; nothing in the
// engine reads them.
struct CrossingPairState {
  double ZCDPAIR[2] = {};     // ZCD_DIR: direction, dt
  double IZCDPAIR[2] = {};    // IZCD1: direction, dt
  double SONONPAIR[2] = {};   // SONON3: pulse state, dt
  double BINONPAIR[2] = {};   // BINON3: latch state, dt
  double BINONDET[4] = {};    // KAVRO_BINON, BINON3: set direction, dt, reset direction, dt
};
extern CrossingPairState CROSSPAIRS;

// out(1) the direction, out(2) dt. STOR 1.
void KAVRO_ZCD(double x, std::span<double, 2> out);
// The direction; dt only in ZCDPAIR. STOR 1.
int32_t ZCD_DIR(double x);
// Obsolete form of KAVRO_ZCD; prints its notice on every call. STOR 1.
int32_t IZCD1(double x, double& dt);

// A pulse of width T started (or restarted) by a rising crossing of x - y
// while enable is not 0: out(1) the pulse state 1.0 or 0.0, out(2) dt, not
// 0 only in the step the pulse started (at least 1e-5*DELT). STOR 1, STORF 2.
void KAVRO_SONON(double x, double y, double T, int32_t enable, std::span<double, 2> out);
// Obsolete form watching x; prints its notice on every call.
double SONON3(double x, double T, int32_t enable, double& dt);

// A latch set by a rising crossing of x - xref and reset by a rising
// crossing of y - yref (reset wins); enable 0 holds it reset. out(1) the
// state, out(2) dt of the crossing that changed it. STOR 2, STORF 1.
void KAVRO_BINON(double x, double xref, double y, double yref, int32_t enable,
                 std::span<double, 2> out);
// Obsolete form watching x and y against zero; prints its notice on every
// call.
double BINON3(double x, double y, int32_t enable, double& dt);

}  // namespace kavro
