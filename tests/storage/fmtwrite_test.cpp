// Fixed layouts: single fields, layout structure (groups, reversion, tabs,
// literals), faulty layouts and writing to units.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/engine_test.h"

namespace kavro {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();
const Text12 ROUTINE_NAME("CHKSTOR");

struct FieldCase {
  const char* layout;
  FmtValue value;
  const char* expected;
};

// One value in one field; each expected text has exactly the field's width.
const FieldCase FIELD_CASES[] = {
    // G24.16E3, the real layout of snapshots.
    {"(1X,G24.16E3)", 5e-5, "  0.5000000000000000E-004"},
    {"(1X,G24.16E3)", 4.5, "   4.500000000000000     "},
    {"(G24.16E3)", 0.0, "  0.000000000000000     "},
    {"(G24.16E3)", -0.0, " -0.000000000000000     "},
    {"(G24.16E3)", 0.5, " 0.5000000000000000     "},
    {"(G24.16E3)", 1.0 / 3.0, " 0.3333333333333333     "},
    {"(G24.16E3)", 0.1, " 0.1000000000000000     "},
    {"(G24.16E3)", 0.09999999999999999, " 0.9999999999999999E-001"},
    {"(G24.16E3)", -3141592653589793.0, " -3141592653589793.     "},
    {"(G24.16E3)", 31415926535897930.0, " 0.3141592653589793E+017"},
    {"(G24.16E3)", 1e16, " 0.1000000000000000E+017"},
    {"(G24.16E3)", 1.7976931348623157e308, " 0.1797693134862316E+309"},
    {"(G24.16E3)", -2.2250738585072014e-308, "-0.2225073858507201E-307"},
    {"(G24.16E3)", 4.9406564584124654e-324, " 0.4940656458412465E-323"},
    // G14.8: fixed from 0.1 up to below 1e8, judged on the rounded value.
    {"(G14.8)", 0.1, "0.10000000    "},
    {"(G14.8)", 0.09999999999, "0.10000000    "},
    {"(G14.8)", 0.0999999, "0.99999900E-01"},
    {"(G14.8)", 0.099999995, "0.99999995E-01"},
    {"(G14.8)", 99999999.4, " 99999999.    "},
    {"(G14.8)", 99999999.7, "0.10000000E+09"},
    {"(G14.8)", 1e8, "0.10000000E+09"},
    {"(G14.8)", 9.99999999, " 10.000000    "},
    {"(G14.8)", 31415926.535897932, " 31415927.    "},
    {"(G14.8)", -3.14159265358979, "-3.1415927    "},
    {"(G14.8)", -0.1, "-.10000000    "},
    {"(G14.8)", 0.0, " 0.0000000    "},
    {"(G11.4)", 50.0, "  50.00    "},
    {"(G11.4)", 0.05, " 0.5000E-01"},
    {"(G18.6E2)", 1.25e-3, "      0.125000E-02"},
    // Without an exponent width, exponents beyond 99 lose the letter E.
    {"(G12.3)", 1e100, "   0.100+101"},
    {"(G12.3)", 1e-5, "   0.100E-04"},
    {"(G14.8)", 1e-200, "0.10000000-199"},
    {"(G15.8E3)", 1e-200, "0.10000000E-199"},
    {"(G24.16)", 1e-150, "  0.1000000000000000-149"},
    {"(G12.4E1)", 1e11, "************"},
    // G fields too narrow for the fixed form.
    {"(G10.3)", -999.4, " -999.    "},
    {"(G8.3)", -999.4, "********"},
    {"(G7.3)", 0.1234, "*******"},
    {"(G10.3)", 999.7, " 0.100E+04"},
    // G takes integers as I, logicals as L and texts as A.
    {"(G10.3)", 12345, "     12345"},
    {"(G10.3)", Logical{LTRUE}, "         T"},
    {"(G10.3)", "abc", "       abc"},
    // E.
    {"(E10.3)", 1.0, " 0.100E+01"},
    {"(E9.3)", 1.0, "0.100E+01"},
    {"(E8.3)", 1.0, ".100E+01"},
    {"(E9.3)", -1.0, "-.100E+01"},
    {"(E8.3)", -1.0, "********"},
    {"(E12.3)", 1e100, "   0.100+101"},
    {"(E12.3)", 1e-100, "   0.100E-99"},
    {"(E12.3E1)", 1e10, "************"},
    {"(E12.3E1)", 1e5, "    0.100E+6"},
    {"(E12.3E3)", 1.7976931348623157e308, "  0.180E+309"},
    {"(E12.3E3)", 2.2250738585072014e-308, "  0.223E-307"},
    {"(E12.3)", 0.0, "   0.000E+00"},
    {"(E12.3)", -0.0, "  -0.000E+00"},
    {"(E11.4E1)", 0.99999e-9, "  0.1000E-8"},
    {"(E11.4)", 0.999999e99, " 0.1000+100"},
    {"(E11.4)", 0.99994e99, " 0.9999E+99"},
    {"(E24.16E3)", -3.14159265358979323846, "-0.3141592653589793E+001"},
    {"(E24.16E3)", 1e-5, " 0.1000000000000000E-004"},
    {"(E24.16E3)", 4.9406564584124654e-324, " 0.4940656458412465E-323"},
    {"(E30.23)", 0.1, " 0.10000000000000000555112E+00"},
    // ES24.16E3, the real layout of snapshots: one digit before the point
    // and 16 after it, 17 significant digits in the same 24 characters.
    {"(ES24.16E3)", 0.1 + 0.2, " 3.0000000000000004E-001"},
    {"(ES24.16E3)", -(0.1 + 0.2), "-3.0000000000000004E-001"},
    {"(ES24.16E3)", 1.0 / 3.0, " 3.3333333333333331E-001"},
    {"(ES24.16E3)", -1e-300, "-1.0000000000000000E-300"},
    {"(ES24.16E3)", 0.0, " 0.0000000000000000E+000"},
    {"(ES24.16E3)", -0.0, "-0.0000000000000000E+000"},
    {"(ES24.16E3)", 4.9406564584124654e-324, " 4.9406564584124654E-324"},
    {"(ES24.16E3)", 1.7976931348623157e308, " 1.7976931348623157E+308"},
    {"(ES24.16E3)", NaN, "                     NaN"},
    {"(ES12.3)", 1234.56, "   1.235E+03"},
    {"(ES12.3)", 1e-100, "   1.000-100"},
    {"(ES8.1E1)", 1e10, "********"},
    // F, with exact decimal rounding of the binary value.
    {"(F6.2)", -0.001, " -0.00"},
    {"(F6.2)", -0.0, " -0.00"},
    {"(F3.2)", 0.5, ".50"},
    {"(F4.2)", -0.5, "-.50"},
    {"(F5.0)", 3.7, "   4."},
    {"(F5.0)", 0.0, "   0."},
    {"(F5.2)", 0.125, " 0.12"},
    {"(F5.2)", 0.375, " 0.38"},
    {"(F5.0)", 2.5, "   2."},
    {"(F6.2)", 1234.5, "******"},
    {"(F6.2)", 999.999, "******"},
    {"(F6.2)", -99.999, "******"},
    {"(F7.2)", -99.999, "-100.00"},
    {"(F10.3)", 1e300, "**********"},
    {"(F30.25)", 0.1, "   0.1000000000000000055511151"},
    {"(F12.6)", -3.14159265358979, "   -3.141593"},
    {"(F12.6)", 12345.6789015, "12345.678901"},
    {"(F12.6)", 123456.0000005, "************"},
    // Not-a-number and the infinities.
    {"(F8.2)", NaN, "     NaN"},
    {"(F2.2)", NaN, "**"},
    {"(F8.2)", INF, "Infinity"},
    {"(F8.2)", -INF, "    -Inf"},
    {"(F9.2)", -INF, "-Infinity"},
    {"(F3.2)", INF, "Inf"},
    {"(F3.2)", -INF, "***"},
    {"(G24.16E3)", NaN, "                     NaN"},
    {"(E24.16E3)", -INF, "               -Infinity"},
    // I.
    {"(I5)", 123456, "*****"},
    {"(I5.3)", 7, "  007"},
    {"(I5.3)", -7, " -007"},
    {"(I4.3)", -7, "-007"},
    {"(I3.3)", -7, "***"},
    {"(I3.0)", 0, "   "},
    {"(I0)", -123, "-123"},
    {"(I11)", -2147483647 - 1, "-2147483648"},
    {"(I6)", -2147483647 - 1, "******"},
    {"(I20)", std::numeric_limits<long long>::min(), "-9223372036854775808"},
    {"(I2.2)", 3, "03"},
    // L: bit 0 decides.
    {"(L3)", Logical{LTRUE}, "  T"},
    {"(L1)", Logical{LFALSE}, "F"},
    {"(L2)", Logical{1}, " T"},
    {"(L2)", Logical{-2}, " F"},
    // A: a longer text shows its first w characters, a shorter one is
    // right-aligned; A alone takes the text's own length.
    {"(A3)", "abcdef", "abc"},
    {"(A8)", "abc", "     abc"},
    {"(A)", "abc  ", "abc  "},
    {"(A12)", ROUTINE_NAME, "CHKSTOR     "},
};

TEST(FmtWrite, FieldTable) {
  for (const FieldCase& c : FIELD_CASES) {
    const std::vector<std::string> recs = FORMAT_RECORDS(c.layout, {c.value});
    ASSERT_EQ(recs.size(), 1u) << c.layout;
    EXPECT_EQ(recs[0], c.expected) << c.layout;
  }
}

struct LayoutCase {
  const char* layout;
  FmtArgs values;
  std::vector<std::string> records;
};

FmtArgs Reals(int n, double step) {
  FmtArgs a;
  for (int i = 1; i <= n; ++i) a.add(i * step);
  return a;
}

FmtArgs Ints(int first, int last) {
  FmtArgs a;
  for (int i = first; i <= last; ++i) a.add(i);
  return a;
}

TEST(FmtWrite, LayoutTable) {
  const LayoutCase cases[] = {
      // Eight reals to a line; the second line takes the rest.
      {"(8(G24.16E3,1X))",
       Reals(10, 1.5),
       {"  1.500000000000000        3.000000000000000        4.500000000000000     "
        "   6.000000000000000        7.500000000000000        9.000000000000000     "
        "   10.50000000000000        12.00000000000000     ",
        "  13.50000000000000        15.00000000000000     "}},
      // A write with no values gives one empty record.
      {"(8(G24.16E3,1X))", {}, {""}},
      {"(15(I11,1X))",
       Ints(-6, 9),
       {"         -6          -5          -4          -3          -2          -1           0"
        "           1           2           3           4           5           6           7"
        "           8",
        "          9"}},
      {"(80(1X,L1))", {Logical{LTRUE}, Logical{LFALSE}, Logical{LTRUE}}, {" T F T"}},
      // Tabs put the values in fixed columns (14-21 and 28-35).
      {"(1X,A,T14,I8,T28,I8)", {"NEXC = ", 12, 345}, {" NEXC =            12           345"}},
      {"(A,T14,I8,T28,I8)", {"  NEXC    = ", 12, 345}, {"  NEXC    =        12           345"}},
      {"(A,T14,I8,T28,I8)", {"  NEXC    = ", 123456789, -5}, {"  NEXC    =  ********            -5"}},
      // Tabs to the left write over what stands there.
      {"(A,T3,A)", {"abcdef", "XY"}, {"abXYef"}},
      {"(A,TL2,A)", {"abcdef", "XY"}, {"abcdXY"}},
      {"(A,TL20,A)", {"abcdef", "XY"}, {"XYcdef"}},
      {"(A,TR2,A)", {"abcdef", "XY"}, {"abcdef  XY"}},
      {"(T5,A,T1,A)", {"abc", "Z"}, {"Z   abc"}},
      {"(10X,T3,A)", {"abc"}, {"  abc"}},
      // A final X or T leaves no trailing blanks.
      {"(A,T20)", {"abcdef"}, {"abcdef"}},
      {"(A,5X)", {"abcdef"}, {"abcdef"}},
      {"(A,5X,'|')", {"abcdef"}, {"abcdef     |"}},
      {"(A3,A)", {"ab", "c"}, {" abc"}},
      // Reversion to the last outermost group, with its repeat count and
      // what follows it.
      {"(I3,2(I2,'/',I2),'!')", Ints(1, 11), {"  1 2/ 3 4/ 5!", " 6/ 7 8/ 9!", "10/11"}},
      {"(I3,2(I2,(I2,'/')),'!')", Ints(1, 13), {"  1 2 3/ 4 5/!", " 6 7/ 8 9/!", "1011/1213/!"}},
      {"(I3,2(I2,I3),3(I1))", Ints(1, 15), {"  1 2  3 4  5678", "9**", "***", "*"}},
      {"(3(1X,L1))",
       {Logical{LTRUE}, Logical{LFALSE}, Logical{LTRUE}, Logical{LFALSE}},
       {" T F T", " F"}},
      // Without a group the whole layout starts again.
      {"(2I3/I3)", Ints(1, 7), {"  1  2", "  3", "  4  5", "  6", "  7"}},
      // Output ends at the first field without a value; literals before it
      // are written.
      {"(\"a\",I3,\"b\")", {}, {"a"}},
      {"(' (',G24.16E3,',',G24.16E3,')')",
       {1.0, 2.0},
       {" (  1.000000000000000     ,  2.000000000000000     )"}},
      {"(' (',G24.16E3,',',G24.16E3,')')", {1.0}, {" (  1.000000000000000     ,"}},
      {"(3(I2,'x'))", {1}, {" 1x"}},
      // Slashes.
      {"(2I3//I3)", {1, 2, 3}, {"  1  2", "", "  3"}},
      {"(I3,/)", {1}, {"  1", ""}},
      {"(I3,2/)", {1}, {"  1", "", ""}},
      {"(/,' A')", {}, {"", " A"}},
      // Quoted literals of both kinds; a doubled quote is one quote.
      {"('it''s',I2)", {5}, {"it's 5"}},
      {"(\"say \"\"hi\"\"\",I2)", {5}, {"say \"hi\" 5"}},
      {"('say \"hi\"',I2)", {5}, {"say \"hi\" 5"}},
      {"(\" Values At:    TIME=0     \",G18.6E2,\" Sec.\")",
       {0.0125},
       {" Values At:    TIME=0           0.125000E-01 Sec."}},
      {"(\" Required:\",I5,\";   Available:\",I5)", {12, 100000}, {" Required:   12;   Available:*****"}},
      {"(A,I4,'-',I2.2,'-',I2.2)", {" run on ", 2024, 3, 14}, {" run on 2024-03-14"}},
      // Lower case, blanks inside the layout, no outer parentheses.
      {"(1x, a5, i3.2, f6.2, e10.2e1, g10.3)",
       {"ab", 5, 1.25, 1.25, 1.25},
       {"    ab 05  1.25   0.12E+1  1.25    "}},
      {"1X,A5", {"abcdefgh"}, {" abcde"}},
      {"(255I1)", Ints(1, 3), {"123"}},
  };
  for (const LayoutCase& c : cases) EXPECT_EQ(FORMAT_RECORDS(c.layout, c.values), c.records) << c.layout;
}

TEST(FmtWrite, FaultyLayoutsShowInTheRecord) {
  struct Case {
    const char* layout;
    FmtArgs values;
    const char* before;  // what the record holds before the error text
  };
  const Case cases[] = {
      {"(I5)", {1.5}, ""},
      {"('x=',F5.1)", {1}, "x="},
      {"(E10.3)", {Logical{LTRUE}}, ""},
      {"(L2)", {"T"}, ""},
      {"(A)", {7}, ""},
      {"(I3,I3)", {1, 2.0}, "  1"},
      {"(Q5)", {1}, ""},
      {"(I5", {1}, ""},
      {"(I5))", {1}, ""},
      {"('abc)", {}, ""},
      {"(E10.0)", {1.0}, ""},
      {"(G10)", {1.0}, ""},
      {"(F10)", {1.0}, ""},
      {"(0I3)", {1}, ""},
      {"(EN12.3)", {1.0}, ""},
      {"(1PE12.3)", {1.0}, ""},
      {"(I99999999)", {1}, ""},
      {"(3T5,I2)", {1}, ""},
      {"('abc')", {1}, "abc"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> recs = FORMAT_RECORDS(c.layout, c.values);
    ASSERT_EQ(recs.size(), 1u) << c.layout;
    EXPECT_EQ(recs[0].rfind(std::string(c.before) + "<format error: ", 0), 0u) << c.layout << " -> " << recs[0];
    EXPECT_EQ(recs[0].back(), '>') << c.layout;
  }
  // A reversion part without fields cannot take the values left.
  const std::vector<std::string> recs = FORMAT_RECORDS("(I3,('x'))", {1, 2});
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0], "  1x");
  EXPECT_EQ(recs[1].rfind("x<format error: ", 0), 0u) << recs[1];
}

TEST(FmtWrite, SingleFields) {
  EXPECT_EQ(FMT_I(42, 5), "   42");
  EXPECT_EQ(FMT_I(7, 5, 3), "  007");
  EXPECT_EQ(FMT_I(-7, 0), "-7");
  EXPECT_EQ(FMT_F(-0.001, 6, 2), " -0.00");
  EXPECT_EQ(FMT_F(12.5, 0, 3), "12.500");
  EXPECT_EQ(FMT_F(-0.5, 0, 3), "-0.500");
  // Without an exponent width the three-digit exponent drops the letter;
  // with E2 given it does not fit.
  EXPECT_EQ(FMT_E(1e100, 12, 3), "   0.100+101");
  EXPECT_EQ(FMT_E(1e100, 12, 3, 2), "************");
  EXPECT_EQ(FMT_E(1e98, 12, 3, 2), "   0.100E+99");
  EXPECT_EQ(FMT_G(4.5, 24, 16, 3), "  4.500000000000000     ");
  EXPECT_EQ(FMT_G(99999999.7, 14, 8), "0.10000000E+09");
  EXPECT_EQ(FORMAT_TEXT("(I2/I2)", {1, 2}), " 1\n 2");
}

TEST(FmtWrite, ArgumentListsTakeNumbersArraysAndComplexValues) {
  const std::vector<double> reals = {0.5, 0.25};
  const std::vector<int32_t> ints = {7, 8};
  FmtArgs a;
  a.add(1.5).add(3).add(std::size_t{4}).add(std::complex<double>(1.0, -2.0)).add(reals).add(ints).add("x");
  EXPECT_EQ(FORMAT_TEXT("(F4.1,2I2,4F5.2,2I2,A2)", a), " 1.5 3 4 1.00-2.00 0.50 0.25 7 8 x");
}

// Seventeen significant digits identify every double, so E24.17 and
// ES24.16E3 (the snapshot layout, which keeps the 24 characters) must read
// back exactly; G24.16E3 must lie within half a unit of its 16th digit.
TEST(FmtWrite, DigitsAreCorrectlyRounded) {
  std::mt19937_64 rng(12345);
  std::uniform_int_distribution<uint64_t> bits;
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> scale(-40, 40);
  for (int n = 0; n < 4000; ++n) {
    double v = 0.0;
    if (n % 2 == 0) {
      const uint64_t b = bits(rng);
      std::memcpy(&v, &b, sizeof v);
      if (!std::isfinite(v)) continue;
    } else {
      v = unit(rng) * std::pow(10.0, scale(rng));
    }
    double back = 0.0;
    const std::string e = FMT_E(v, 26, 17, 3);
    ASSERT_TRUE(PARSE_REAL(e, back)) << e;
    EXPECT_EQ(back, v) << e;
    const std::string es = FMT_ES(v, 24, 16, 3);
    ASSERT_EQ(es.size(), 24u);
    ASSERT_TRUE(PARSE_REAL(es, back)) << es;
    EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(v)) << es;
    const std::string g = FMT_G(v, 24, 16, 3);
    ASSERT_EQ(g.size(), 24u);
    ASSERT_TRUE(PARSE_REAL(g, back)) << g;
    if (std::fabs(v) > 1e-290) {
      const double unit16 = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 15);
      const double ulp = std::fabs(std::nextafter(v, 2 * v) - v);
      EXPECT_LE(std::fabs(back - v), 0.5 * unit16 + ulp) << g << " for " << e;
    }
  }
}

using FmtWriteUnits = test::EngineTest;

TEST_F(FmtWriteUnits, WritesRecordsToFilesAndConsole) {
  ASSERT_EQ(UNIT_OPEN_WRITE(60, "out.txt"), 0);
  EXPECT_EQ(WRITE_FMT(60, "(3(I3,1X))", {1, 2, 3, 4}), 0);
  EXPECT_EQ(WRITE_FMT(60, "(8(G24.16E3,1X))", {}), 0);
  UNIT_CLOSE(60);
  EXPECT_EQ(test::ReadFile(Dir() / "out.txt"), "  1   2   3\n  4\n\n");

  EXPECT_EQ(WRITE_FMT(CONSOLE_UNIT, "(' N =',I4)", {12}), 0);
  EXPECT_EQ(Console(), " N =  12\n");

  EXPECT_NE(WRITE_FMT(61, "(I3)", {1}), 0);  // not open
}

}  // namespace
}  // namespace kavro
