// The random-number family: the minimal standard generator, the polar normal
// deviate with its shared cache, and the clock seed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "storage/storage.h"
#include "support/engine_test.h"

namespace kavro {
namespace {

using RandomTest = test::EngineTest;

struct Moments {
  double mean = 0.0;
  double var = 0.0;
};

template <typename Draw>
Moments SampleMoments(int n, Draw draw, double lo, double hi) {
  double sum = 0.0;
  double sum2 = 0.0;
  for (int i = 0; i < n; ++i) {
    const double x = draw();
    EXPECT_GE(x, lo);
    EXPECT_LE(x, hi);
    if (x < lo || x > hi) break;
    sum += x;
    sum2 += x * x;
  }
  Moments m;
  m.mean = sum / n;
  m.var = sum2 / n - m.mean * m.mean;
  return m;
}

// Variance of a standard normal deviate conditioned on |g| <= a.
double TruncatedNormalVariance(double a) {
  const double phi = std::exp(-0.5 * a * a) / std::sqrt(2.0 * M_PI);
  return 1.0 - 2.0 * a * phi / std::erf(a / std::sqrt(2.0));
}

TEST_F(RandomTest, UniformStepFromSeedOne) {
  int32_t seed = 1;
  EXPECT_EQ(RANDUNIF(seed), 16807.0 / 2147483647.0);
  EXPECT_EQ(seed, 16807);
  EXPECT_EQ(RANDUNIF(seed), 282475249.0 / 2147483647.0);
}

TEST_F(RandomTest, ParkMillerCheckValue) {
  int32_t seed = 1;
  for (int i = 0; i < 10000; ++i) RANDUNIF(seed);
  EXPECT_EQ(seed, 1043618065);
}

TEST_F(RandomTest, AnySeedStaysInRangeWithoutOverflow) {
  // Schrage's form keeps every intermediate value within 32 bits, negative
  // seeds included; the sanitizer build checks the arithmetic.
  const int32_t seeds[] = {std::numeric_limits<int32_t>::min(), -1, 0, 1, 127773,
                           RAND_M - 1, RAND_M};
  for (int32_t s : seeds) {
    int32_t seed = s;
    const double u = RANDUNIF(seed);
    EXPECT_GT(u, 0.0) << s;
    EXPECT_LE(u, 1.0) << s;
    EXPECT_GE(seed, 1) << s;
    EXPECT_LE(seed, RAND_M) << s;
  }
  // Step of m - 1 is m - 16807 (16807 * (m - 1) = -16807 mod m).
  int32_t seed = RAND_M - 1;
  RAND_STEP(seed);
  EXPECT_EQ(seed, RAND_M - 16807);
}

TEST_F(RandomTest, GaussianDeviateMatchesTruncatedNormal) {
  // RAND_GAUSS returns g / c with g a normal deviate clipped at c, so its
  // variance is that of the truncated normal divided by c squared.
  const double limits[] = {1.0, 3.0, 10.0};
  for (double limit : limits) {
    int32_t seed = 12345;
    const int n = 200000;
    const Moments m = SampleMoments(n, [&] { return RAND_GAUSS(seed, limit); }, -1.0, 1.0);
    const double want = TruncatedNormalVariance(limit) / (limit * limit);
    EXPECT_NEAR(m.mean, 0.0, 4.0 * std::sqrt(want / n)) << limit;
    EXPECT_NEAR(m.var / want, 1.0, 0.01) << limit;
  }
}

TEST_F(RandomTest, GaussianLimitIsForcedIntoOneToTen) {
  // Below 1 the limit is 1, above 10 it is 10: the same draws as with 1 and 10.
  struct Case {
    double limit, same_as;
  };
  const Case cases[] = {{0.5, 1.0}, {-3.0, 1.0}, {50.0, 10.0}};
  for (const Case& c : cases) {
    double a[50];
    ENGINE_RESET();
    int32_t seed = 777;
    for (double& x : a) x = RAND_GAUSS(seed, c.limit);
    ENGINE_RESET();
    seed = 777;
    for (double x : a) ASSERT_EQ(RAND_GAUSS(seed, c.same_as), x) << c.limit;
  }
  // A limit that is not a number is taken as 1 and the draw ends.
  int32_t seed = 99;
  const double g = RAND_GAUSS(seed, std::numeric_limits<double>::quiet_NaN());
  EXPECT_LE(std::fabs(g), 1.0);
}

TEST_F(RandomTest, SecondDeviateIsCachedAndShared) {
  // A cached deviate is used before the seed is touched.
  GAUSSNEXT = 0.3;
  GAUSSVALID = LTRUE;
  int32_t seed = 4242;
  EXPECT_EQ(RAND_GAUSS(seed, 1.0), 0.3);
  EXPECT_EQ(seed, 4242);
  EXPECT_FALSE(LTEST(GAUSSVALID));

  // A new pair leaves its second deviate for RAND_LOHI.
  RAND_GAUSS(seed, 10.0);
  EXPECT_NE(seed, 4242);
  ASSERT_TRUE(LTEST(GAUSSVALID));
  const double cached = GAUSSNEXT;
  LOHIMADE = LTRUE;
  LOHISEED = 5;
  double out = 0.0;
  RAND_LOHI(1, 2.0, 6.0, 10.0, out);
  EXPECT_DOUBLE_EQ(out, 4.0 * 0.5 * (cached / 10.0 + 1.0) + 2.0);
  EXPECT_EQ(LOHISEED, 5);
}

TEST_F(RandomTest, LoHiModeOneClipsWithTheForcedLimit) {
  struct Case {
    double cached, limit, want;
  };
  const Case cases[] = {
      {0.8, 0.5, 0.9},    // limit 1: 0.8 is kept, 0.5 * (0.8 / 1 + 1)
      {-1.0, 0.5, 0.0},   // at the limit: kept
      {5.0, 50.0, 0.75},  // limit 10: 0.5 * (5 / 10 + 1)
  };
  for (const Case& c : cases) {
    ENGINE_RESET();
    LOHIMADE = LTRUE;
    LOHISEED = 17;
    GAUSSNEXT = c.cached;
    GAUSSVALID = LTRUE;
    double out = -1.0;
    RAND_LOHI(1, 0.0, 1.0, c.limit, out);
    EXPECT_DOUBLE_EQ(out, c.want) << c.cached << " " << c.limit;
    EXPECT_EQ(LOHISEED, 17);
  }
  // 12 lies beyond the limit of 10: dropped, and a new pair is drawn.
  ENGINE_RESET();
  LOHIMADE = LTRUE;
  LOHISEED = 17;
  GAUSSNEXT = 12.0;
  GAUSSVALID = LTRUE;
  double out = -1.0;
  RAND_LOHI(1, 0.0, 1.0, 50.0, out);
  EXPECT_NE(LOHISEED, 17);
  EXPECT_GE(out, 0.0);
  EXPECT_LE(out, 1.0);
}

TEST_F(RandomTest, LoHiModeZeroIsUniformOnItsInterval) {
  LOHIMADE = LTRUE;
  LOHISEED = 1;
  double out = 0.0;
  RAND_LOHI(0, -2.0, 3.0, 0.0, out);
  EXPECT_DOUBLE_EQ(out, 5.0 * (16807.0 / 2147483647.0) - 2.0);
  EXPECT_EQ(LOHISEED, 16807);

  const int n = 100000;
  const Moments m = SampleMoments(
      n,
      [&] {
        RAND_LOHI(0, -2.0, 3.0, 0.0, out);
        return out;
      },
      -2.0, 3.0);
  EXPECT_NEAR(m.mean, 0.5, 0.03);
  EXPECT_NEAR(m.var, 25.0 / 12.0, 0.03);
}

TEST_F(RandomTest, LoHiOtherModesLeaveOutAlone) {
  for (int32_t mode : {-1, 2, 7}) {
    double out = 123.5;
    RAND_LOHI(mode, 0.0, 1.0, 1.0, out);
    EXPECT_EQ(out, 123.5) << mode;
  }
}

TEST_F(RandomTest, LoHiSeedsItselfOnceFromTheClock) {
  ASSERT_FALSE(LTEST(LOHIMADE));
  double out = 0.0;
  RAND_LOHI(5, 0.0, 1.0, 1.0, out);
  EXPECT_TRUE(LTEST(LOHIMADE));
  const int32_t made = LOHISEED;
  EXPECT_NE(made % 2, 0);  // the clock seed is odd
  RAND_LOHI(5, 0.0, 1.0, 1.0, out);
  EXPECT_EQ(LOHISEED, made);
  ENGINE_RESET();
  EXPECT_FALSE(LTEST(LOHIMADE));
  EXPECT_FALSE(LTEST(GAUSSVALID));
}

TEST_F(RandomTest, ClockSeedFormula) {
  struct Case {
    LocalClock clock;
    int32_t want;
  };
  const Case cases[] = {
      // 123 + 70 * (6 + 12 * (30 + 31 * (17 + 23 * (55 + 59 * 54))))
      {{2014, 6, 30, 17, 55, 54, 123}, 1941568143},
      {{2014, 6, 30, 17, 55, 54, 124}, 1941568143},  // even: lowered by one
      {{2000, 0, 0, 0, 0, 0, 0}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CLOCK_SEED_OF(c.clock), c.want);
  // A leap second carries the value past 32 bits; it wraps and stays odd.
  EXPECT_NE(CLOCK_SEED_OF({2016, 12, 31, 23, 59, 60, 999}) % 2, 0);

  for (int i = 0; i < 5; ++i) {
    int32_t seed = 0;
    const int32_t got = CLOCKSEED(seed);
    EXPECT_EQ(got, seed);
    EXPECT_NE(seed % 2, 0);
  }
}

}  // namespace
}  // namespace kavro
