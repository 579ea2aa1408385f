// The console plot: up to ten output channels drawn as digits on a line of
// 51 columns between SCREEN_PMIN (column 1) and SCREEN_PMAX (column 51).
#include <algorithm>
#include <string>

#include "casefiles/casefiles.h"
#include "runctl/dialog.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

constexpr int PLOT_WIDTH = 51;
constexpr char DIGITS[] = "1234567890";

// Time steps below this are too short to tell apart in seconds with six
// decimals: the plot then shows time in microseconds.
constexpr double MICROSECOND_STEP = 1e-6;

// Column (1..51) of a value on the scale.
int plot_column(double value) {
  const double span = SCREEN_PMAX - SCREEN_PMIN;
  if (span == 0.0) return 1;  // no scale: everything at the left edge
  double d = (value - SCREEN_PMIN) * 50.0 / span;
  if (!(d >= -60.0)) d = -60.0;  // a value that is not a number as well
  if (d > 60.0) d = 60.0;
  const int e = static_cast<int>(d + 0.5);  // integer part
  if (e < 0) return 1;
  if (e >= 50) return PLOT_WIDTH;
  return e + 1;
}

}  // namespace

void SCREENPLOT() {
  const bool microseconds = DELT < MICROSECOND_STEP;
  if (LTEST(PLOTHEAD)) {
    PLOTHEAD = LFALSE;
    OUTMSG(215, 0, 0, 0, 0.0, 0.0, TITLE.view());
    if (microseconds) OUTMSG(216, 0, 0, 0, 0.0, 0.0, "");
    OUTMSG(220, 0, 0, 0, SCREEN_PMIN, SCREEN_PMAX, "");
    OUTMSG(217, 0, 0, 0, 0.0, 0.0, "I" + std::string(PLOT_WIDTH, '-') + "I");
  }
  std::string line(PLOT_WIDTH, ' ');
  const int32_t channels = std::min(NPGB, int32_t{10});
  for (int32_t k = 1; k <= channels; ++k) line[plot_column(PGB(k)) - 1] = DIGITS[k - 1];
  const std::string framed = "I" + line + "I";
  if (microseconds) {
    // The same line with the time in microseconds; three decimals keep the
    // column readable up to ten seconds.
    WRITE_FMT(OUTUNIT, "(F11.3,A53)", {TIME * 1e6, framed});
  } else {
    OUTMSG(218, 0, 0, 0, TIME, 0.0, framed);
  }
}

}  // namespace kavro
