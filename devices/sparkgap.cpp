// SPARKGAP: a gap that fires above its voltage and goes out at its current
// zero.
#include <cmath>
#include <cstdlib>

#include "devices/sparkgap.h"
#include "network/services.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/fixedtext.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

void SPARKGAP(int32_t ss, int32_t br, double ron, double roff, double vfire) {
  if (LTEST(FIRSTSTEP)) SWBR_SETUP(ss, br, ron, roff, 0.0, 0.0, "SPARKGAP");
  const int32_t b = std::abs(br);
  const double i = CBR(b, ss);
  double& previous = TAKE_STORF();
  const double vf = std::fabs(vfire);
  const bool interpolate = LTEST(INTERPOLATE(ss));
  SWBRDAT1(b, ss) = 1.5;
  BRANCH_R(b, ss) = roff;
  if (!LTEST(OPENBR(b, ss))) {
    if (interpolate) {
      // Out at the current zero inside the step.
      IORV(b, ss) = 2;
      ISWFORCE(b, ss) = 0.0;
    } else if (i * previous <= 0.0) {
      SWBR_OFF(ss, b, 6, 0.0);
    }
  } else if (interpolate) {
    // Fires where the magnitude of its voltage rises above vf.
    IORV(b, ss) = 4;
    ISWFORCE(b, ss) = vf;
  } else if (std::fabs(BRVOLT(ss, b)) > vf) {
    SWBR_ON(ss, b, 6, 0.0);
  }
  previous = i;
}

}  // namespace kavro
