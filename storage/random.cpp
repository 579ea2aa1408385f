// The random-number family: uniform steps of the minimal standard generator
// and the polar normal deviate with its shared second-deviate cache.
#include <cmath>

#include "storage/numeric.h"
#include "storage/state.h"

namespace kavro {

RandomState RANDSTATE;

namespace {
void reset_random() { RANDSTATE = RandomState{}; }

// The clip limit forced into [1, 10]; a limit that is not a number takes 1,
// so that the rejection loop below always ends.
double clip_limit(double limit) {
  if (!(limit >= 1.0)) return 1.0;
  return limit > 10.0 ? 10.0 : limit;
}

// A normal deviate of magnitude at most c, by the polar method on seed. The
// second deviate of each pair is cached for the next call of either user.
double polar_deviate(int32_t& seed, double c) {
  for (;;) {
    double g;
    if (LTEST(GAUSSVALID)) {
      g = GAUSSNEXT;
      GAUSSVALID = LFALSE;
    } else {
      double u1;
      double u2;
      double w;
      do {
        RAND_STEP(seed);
        const int32_t v = seed;
        RAND_STEP(seed);
        const int32_t e = seed;
        u1 = 2.0 * v / RAND_M - 1.0;
        u2 = 2.0 * e / RAND_M - 1.0;
        w = u1 * u1 + u2 * u2;
      } while (w >= 1.0 || w == 0.0);
      const double f = std::sqrt(-2.0 * std::log(w) / w);
      GAUSSNEXT = u1 * f;
      GAUSSVALID = LTRUE;
      g = u2 * f;
    }
    if (std::fabs(g) <= c) return g;
  }
}
}  // namespace

KAVRO_RESET_HOOK(reset_random);

void RAND_STEP(int32_t& seed) {
  // Schrage: a * (s mod q) - r * (s div q) stays within 32 bits for every
  // 32-bit s; the result is brought into (0, m].
  seed = RAND_A * (seed % RAND_Q) - RAND_R * (seed / RAND_Q);
  if (seed <= 0) seed += RAND_M;
}

double RANDUNIF(int32_t& seed) {
  RAND_STEP(seed);
  return static_cast<double>(seed) / RAND_M;
}

double RAND_GAUSS(int32_t& seed, double limit) {
  const double c = clip_limit(limit);
  return polar_deviate(seed, c) / c;
}

void RAND_LOHI(int32_t mode, double lo, double hi, double limit, double& out) {
  if (!LTEST(LOHIMADE)) {
    CLOCKSEED(LOHISEED);
    LOHIMADE = LTRUE;
  }
  if (mode == 0) {
    out = (hi - lo) * RANDUNIF(LOHISEED) + lo;
  } else if (mode == 1) {
    const double c = clip_limit(limit);
    const double g = polar_deviate(LOHISEED, c);
    out = (hi - lo) * 0.5 * (g / c + 1.0) + lo;
  }
}

}  // namespace kavro
