// Conversions, polar/rectangular forms, text tests and significant-digit
// rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "storage/storage.h"

namespace kavro {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Halves go away from zero, and results outside the integer range stop at its ends instead of
// wrapping. NaN gives 0; a plain C++ cast of NaN or of an out-of-range value would be undefined.
TEST(Nint, RoundsHalvesAwayFromZeroAndSaturates) {
  struct Case {
    double x;
    int32_t want;
  };
  const Case cases[] = {
      {2.5, 3},
      {-2.5, -3},
      {1.5, 2},
      {-0.5, -1},
      {0.49999999999999994, 0},  // floor(x + 0.5) would give 1
      {-0.49999999999999994, 0},
      {2147483646.6, 2147483647},
      {3e9, std::numeric_limits<int32_t>::max()},
      {-3e9, std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
      {kNaN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(NINT(c.x), c.want) << c.x;

  // 3e9 + 0.5 is held exactly by a double, so this is a true half beyond the 32-bit range. 1e19
  // lies above the largest 64-bit integer, about 9.22e18.
  EXPECT_EQ(NINT64(3e9 + 0.5), 3000000001LL);
  EXPECT_EQ(NINT64(-2.5), -3);
  EXPECT_EQ(NINT64(1e19), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(NINT64(-1e19), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(NINT64(kNaN), 0);
}

TEST(LogicalConversions, TestBitZeroOnly) {
  // -1 and 1 have bit 0 set; 2 and -2 do not.
  struct Case {
    int32_t flag;
    int32_t want;
  };
  // The result is 0 or 1 and not the flag itself: 3 has bit 0 set and gives 1.
  const Case cases[] = {{-1, 1}, {1, 1}, {0, 0}, {2, 0}, {-2, 0}, {3, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(LOG2INT(c.flag), c.want) << c.flag;
    EXPECT_EQ(LOG2REAL(c.flag), static_cast<float>(c.want)) << c.flag;
  }
  // The way back tests for nonzero, not for bit 0. So 2 becomes LTRUE here although LOG2INT(2) is
  // 0, and the two conversions are not inverses for such values.
  EXPECT_EQ(INT2LOG(0), LFALSE);
  EXPECT_EQ(INT2LOG(2), LTRUE);
  EXPECT_EQ(INT2LOG(-7), LTRUE);
}

TEST(LogicalConversions, RealToLogicalRoundsToNearest) {
  struct Case {
    double x;
    int32_t want;
  };
  // The value counts as true when its nearest integer is not zero: 0.5 rounds to 1 and -0.5 to -1,
  // while 0.49 rounds to 0. A huge value stays true and NaN is false, in line with what NINT gives
  // for them.
  const Case cases[] = {{0.49, LFALSE}, {0.5, LTRUE},   {-0.5, LTRUE}, {-0.49, LFALSE},
                        {0.0, LFALSE},  {1e300, LTRUE}, {kNaN, LFALSE}};
  for (const Case& c : cases) EXPECT_EQ(REAL2LOG(c.x), c.want) << c.x;
}

TEST(LogicalConversions, Int16WordWithAndWithoutSignBit) {
  struct Case {
    int16_t v;
    int32_t flag;
    int32_t want;
  };
  // With the flag set, the sign bit is dropped: -1 is 0xFFFF and becomes 0x7FFF, 32767, and -32768
  // is 0x8000 and becomes 0. Without it the word keeps its signed value. The flag is itself tested
  // by bit 0, so 2 counts as not set.
  const Case cases[] = {
      {-1, LTRUE, 32767},       {-1, LFALSE, -1},  {-32768, LTRUE, 0},
      {-32768, LFALSE, -32768}, {5, LTRUE, 5},     {32767, LTRUE, 32767},
      {-1, 2, -1},  // bit 0 clear: not set
  };
  for (const Case& c : cases) EXPECT_EQ(INT2_CONV(c.v, c.flag), c.want) << c.v << " " << c.flag;
}

TEST(PolarRectangular, AngleOfRectangularForm) {
  struct Case {
    double a, b, want;
  };
  // The angle is forced to 0 only when both parts are within 1e-20 of zero. One part above that is
  // enough for a real angle: (-2e-20, 1e-20) gives 180 less the arctangent of 0.5.
  const Case cases[] = {
      {0.0, 0.0, 0.0},        {-1.0, 0.0, 180.0},    {0.0, 1.0, 90.0},
      {0.0, -1.0, -90.0},     {1.0, -1.0, -45.0},    {-1.0, -1.0, -135.0},
      {1e-20, 1e-20, 0.0},    {-1e-20, 1e-20, 0.0},  // both at the threshold: no angle
      {0.0, 2e-20, 90.0},     {-2e-20, 1e-20, 180.0 - 26.56505117707799},
  };
  for (const Case& c : cases) EXPECT_NEAR(RECT2ANG(c.a, c.b), c.want, 1e-12) << c.a << " " << c.b;
  // On the axes the degrees must come out exactly, not just within the tolerance above.
  EXPECT_EQ(RECT2ANG(-1.0, 0.0), 180.0);
  EXPECT_EQ(RECT2ANG(0.0, 1.0), 90.0);
}

TEST(PolarRectangular, DegreeFactorIsTheShortOne) {
  // 180 * 0.017453292519943 falls short of pi by 5.32e-14; the full pi/180
  // would leave only a rounding residue near 1e-16.
  EXPECT_NEAR(POL2IM(1.0, 180.0), 5.3238e-14, 1e-15);
  // The short factor costs about 3e-14 here and half that on the next line, so 1e-13 leaves room
  // for it.
  EXPECT_NEAR(POL2RE(2.0, 60.0), 1.0, 1e-13);
  EXPECT_NEAR(POL2IM(2.0, 30.0), 1.0, 1e-13);
}

TEST(PolarRectangular, RoundTripsBothWays) {
  const double mags[] = {1e-6, 0.75, 3.0, 4.2e5};
  const double angles[] = {-179.5, -90.0, -12.25, 0.0, 33.0, 90.0, 135.0, 180.0};
  for (double mag : mags) {
    for (double ang : angles) {
      const double re = POL2RE(mag, ang);
      const double im = POL2IM(mag, ang);
      EXPECT_NEAR(RECT2MAG(re, im), mag, 1e-13 * mag) << mag << " " << ang;
      // The short degree factor makes 180 come back about 3e-12 degrees low, which is why this
      // tolerance is wider than the one for the magnitude. The magnitude does not depend on the
      // factor, since the squares of sine and cosine add to 1 at any angle.
      EXPECT_NEAR(RECT2ANG(re, im), ang, 1e-11) << mag << " " << ang;
    }
  }
  // One point in each quadrant, so a lost sign in either part would show.
  const double parts[][2] = {{3.0, 4.0}, {-5.0, 12.0}, {-0.6, -0.8}, {1e-3, -7.0}};
  for (const auto& p : parts) {
    const double mag = RECT2MAG(p[0], p[1]);
    const double ang = RECT2ANG(p[0], p[1]);
    EXPECT_NEAR(POL2RE(mag, ang), p[0], 1e-13 * mag);
    EXPECT_NEAR(POL2IM(mag, ang), p[1], 1e-13 * mag);
  }
  EXPECT_EQ(RECT2MAG(3.0, 4.0), 5.0);
}

TEST(TextTests, TrimmedLengthAndBlankLine) {
  // Only trailing blanks are dropped. The leading blank of " a b " counts, which gives 4, and the
  // blank padding of a fixed-length text does not.
  EXPECT_EQ(TRIMLEN("abc  "), 3);
  EXPECT_EQ(TRIMLEN(" a b "), 4);
  EXPECT_EQ(TRIMLEN("    "), 0);
  EXPECT_EQ(TRIMLEN(""), 0);
  EXPECT_EQ(TRIMLEN(Text12("xy")), 2);
  EXPECT_EQ(TRIMLEN(Text12()), 0);

  const std::string blanks71(71, ' ');
  EXPECT_EQ(NOTBLANK(blanks71 + "x"), LTRUE);        // column 72
  EXPECT_EQ(NOTBLANK(blanks71 + " x"), LFALSE);      // column 73 is not looked at
  EXPECT_EQ(NOTBLANK("x"), LTRUE);
  EXPECT_EQ(NOTBLANK(""), LFALSE);
  EXPECT_EQ(NOTBLANK(Text72()), LFALSE);
  EXPECT_EQ(NOTBLANK(Text72("   END")), LTRUE);
}

TEST(RoundSig, KeepsSevenOrEightDigits) {
  struct Case {
    double x, want;
  };
  // The value is divided by 10^k, rounded to an integer and scaled back, with k the nearest
  // integer to log10 less 7. 123456789 gives k = 1, then 12345678.9, 12345679 and 123456790.
  // 987654321 gives k = 2, then 9876543.21, 9876543 and 987654300.
  const Case exact[] = {
      // log10 nearer 8: k = 1, eight digits kept.
      {123456789.0, 123456790.0},
      // log10 nearer 9: k = 2, seven digits kept.
      {987654321.0, 987654300.0},
      // Either side of 10^8.5 = 316227766.017.
      {316227766.0, 316227770.0},
      {316227767.0, 316227800.0},
      // The last kept digit rounds its half away from zero (12345678.5).
      {123456785.0, 123456790.0},
      {-123456785.0, -123456790.0},
      {-987654321.0, -987654300.0},
      {1.0, 1.0},
      // Below 1e-30 in magnitude: unchanged.
      {0.0, 0.0},
      {5e-31, 5e-31},
      {-9.99e-31, -9.99e-31},
  };
  for (const Case& c : exact) EXPECT_EQ(ROUND_SIG(c.x), c.want) << c.x;

  // A negative k scales by a power of ten that a double cannot hold exactly, so these are compared
  // with a relative tolerance of 1e-15 instead of for equality.
  const Case scaled[] = {
      {1.23456789, 1.2345679},
      {9.87654321, 9.876543},
      {-1.23456789e-5, -1.2345679e-5},
      {2.718281828459045e12, 2.7182818e12},
      {3.0e-30, 3.0e-30},
  };
  for (const Case& c : scaled) EXPECT_NEAR(ROUND_SIG(c.x), c.want, 1e-15 * std::fabs(c.want)) << c.x;
  // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs its own test.
  EXPECT_TRUE(std::signbit(ROUND_SIG(-0.0)));
}

}  // namespace
}  // namespace kavro
