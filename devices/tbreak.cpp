// TBREAK, TBREAK2 and TFAULT: breaker and fault commands from switching
// times, one-shot or cyclic.
#include "devices/faults.h"
#include "storage/fmtio.h"
#include "storage/messages.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

// The on/off result at TIME for times t1 < t2 (on from t1 to t2) or t2 < t1
// (off from t2 to t1); cyclic (mode 1) relative to the base time, which a
// finished period advances.
int32_t timed(double t1, double t2, int32_t mode, double& base) {
  if (mode != 1) {
    if (t1 < t2) return TIME >= t1 && TIME < t2 ? 1 : 0;
    return TIME < t2 || TIME >= t1 ? 1 : 0;
  }
  if (t1 < t2) {
    if (TIME >= base + t2) {
      base += t2;
      return 0;
    }
    return TIME >= base + t1 ? 1 : 0;
  }
  if (TIME >= base + t1) {
    base += t1;
    return 1;
  }
  return TIME < base + t2 ? 1 : 0;
}

void tbreak(double t1, double t2, int32_t mode, int32_t& result) {
  double& base = TAKE_STOR();
  if (t1 == t2) {
    result = 0;
    WRITE_LIST(OUTUNIT, {"ERROR: Breaker on/off times are the same"});
    ABNORMAL_END("TBREAK", 0);
  }
  result = timed(t1, t2, mode, base);
}

}  // namespace

void TBREAK(double t1, double t2, int32_t mode, int32_t& result) {
  tbreak(t1, t2, mode, result);
}

void TBREAK2(double t1, double t2, int32_t mode, int32_t& result) {
  tbreak(t1, t2, mode, result);
}

void TFAULT(double t1, double t2, int32_t mode, int32_t& result) {
  if (t1 == t2) {
    result = 0;
    if (LTEST(FIRSTSTEP)) return;
    WRITE_LIST(OUTUNIT, {"ERROR: Fault duration is zero"});
    ABNORMAL_END("TFAULT", 0);
  }
  double& base = TAKE_STOR();
  result = 1 - timed(t1, t2, mode, base);
}

}  // namespace kavro
