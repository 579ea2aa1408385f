// BRCURRENT: the current of a branch from the subsystem's present solution.
#include "network/network.h"
#include "storage/storage.h"

namespace kavro {

namespace {
// Header kind of the single-phase source model.
constexpr int32_t SOURCE_HEADER_KIND = 101;
}  // namespace

double BRCURRENT(int32_t ss, int32_t br, double fraction, bool a, bool b) {
  LASTTHISBR = THISBR(br, ss);
  const bool source_kind = LASTTHISBR > 0 && STORI(LASTTHISBR) == SOURCE_HEADER_KIND;
  const double source =
      LTEST(SOURCE(br, ss)) ? BRSOURCE(br, ss, b, source_kind, true, false, a, fraction) : 0.0;
  const double volts = NODEVDIFF(IEF(br, ss), IET(br, ss));
  const double history = BRHISTORY(br, ss, b, true, a, fraction);
  return history + (source + volts) * GEQ(br, ss);
}

}  // namespace kavro
