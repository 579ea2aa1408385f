// TRF_ENRG, TRF_ENRGSET, TRF_ENRGRUN: the energisation ramp of a core.
#include "transformers/energise.h"

#include <span>

#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// The factor of a ramp that started at `start` and ends at `end`, rising
// at `rate` while the input is on, falling while it is off.
void set_factor(int32_t k, bool on, double start, double end, double rate) {
  double e;
  if (on)
    e = end > TIME ? (TIME - start) * rate : 1.0;
  else
    e = end > TIME ? 1.0 - (TIME - start) * rate : 0.0;
  TRFENERG(k) = e;
  TRFON(k) = e >= 1.0E-10 ? 1 : 0;
}

// Only a change between on (1) and off starts a ramp: inputs of 0 and 2
// are both off.
bool turned(int32_t previous, int32_t on) { return (previous == 1) != (on == 1); }

}  // namespace

void TRF_ENRG(int32_t on, int32_t k, double f) {
  const std::span<double> s = TAKE_STOR(5);
  double& previous = s[0];
  double& start = s[1];
  double& end = s[2];
  double& rate = s[3];
  double& length = s[4];
  const bool first = LTEST(FIRSTSTEP);
  if (first) previous = length = 0.0;
  // On the first step the ramp length is still 0: an input that is on
  // energises at once.
  if (turned(NINT(previous), on)) {
    start = TIME;
    end = TIME + length;
  }
  if (first) {
    if (f < 0.01) {
      WRITE_LIST(OUTUNIT, {"Warning: Trafo ", k, " frequency is 0 or negative"});
      rate = 100.0;
      length = 0.01;
    } else {
      rate = 2.0 * f;
      length = 0.5 / f;
    }
  }
  previous = on;
  set_factor(k, on == 1, start, end, rate);
}

void TRF_ENRGSET(double f) {
  const std::span<double> c = TAKE_RTCF(2);
  if (f < 0.01) {
    NONSTD_MSG(CMPID1, CMPID2, 1, "Frequency is 0 or negative, assuming 60Hz");
    c[0] = 120.0;
    c[1] = 0.008333333333333333;
  } else {
    c[0] = 2.0 * f;
    c[1] = 0.5 / f;
  }
}

void TRF_ENRGRUN(int32_t on, int32_t k) {
  int32_t& previous = TAKE_STORI();
  const std::span<double> ramp = TAKE_STORF(2);
  const std::span<double> c = TAKE_RTCF(2);
  if (turned(previous, on)) {
    ramp[0] = TIME;
    ramp[1] = TIME + c[1];
  }
  previous = on;
  set_factor(k, on == 1, ramp[0], ramp[1], c[0]);
}

}  // namespace kavro
