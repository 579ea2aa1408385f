// Free-format reading (one record in memory and records of a unit) and
// free-format writing, with write-then-read round trips.
#include <gtest/gtest.h>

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

constexpr int32_t UNSET = 99;

struct IntCase {
  const char* record;
  int status;
  int32_t a, b, c;  // after a read of three integers that start as UNSET
};

TEST(ListRead, IntegersSeparatorsNullsRepeatsAndSlash) {
  const IntCase cases[] = {
      {"1 2 3", IO_OK, 1, 2, 3},
      {"1,2,3", IO_OK, 1, 2, 3},
      {"  1 ,  2 ,3  ", IO_OK, 1, 2, 3},
      {"1\t2\t3", IO_OK, 1, 2, 3},
      {"1 2 3 4 5", IO_OK, 1, 2, 3},
      {"+5 -6 -0", IO_OK, 5, -6, 0},
      {"2147483647 -2147483648 0", IO_OK, 2147483647, -2147483647 - 1, 0},
      // An empty value between commas leaves its item as it was, and so
      // does a comma before the first value.
      {"1,,3", IO_OK, 1, UNSET, 3},
      {",,3", IO_OK, UNSET, UNSET, 3},
      {"1 , , 3", IO_OK, 1, UNSET, 3},
      // r*v repeats, r* gives r empty values.
      {"3*7", IO_OK, 7, 7, 7},
      {"2*7 8", IO_OK, 7, 7, 8},
      {"2* 8", IO_OK, UNSET, UNSET, 8},
      {"2*,8", IO_OK, UNSET, UNSET, 8},
      {"1 5*4", IO_OK, 1, 4, 4},
      // A slash ends the read; the rest stays as it was.
      {"5 / 7 8", IO_OK, 5, UNSET, UNSET},
      {"5/7", IO_OK, 5, UNSET, UNSET},
      {"5,/", IO_OK, 5, UNSET, UNSET},
      {"/", IO_OK, UNSET, UNSET, UNSET},
      // Running out of values is the end of the record, not an error.
      {"1 2", IO_END, 1, 2, UNSET},
      {"1,2,", IO_END, 1, 2, UNSET},
      {",2", IO_END, UNSET, 2, UNSET},
      {"", IO_END, UNSET, UNSET, UNSET},
      {"     ", IO_END, UNSET, UNSET, UNSET},
      // Values that are not integers are errors; what came before is kept.
      {"1.5 2 3", IO_ERROR, UNSET, UNSET, UNSET},
      {"1 abc 3", IO_ERROR, 1, UNSET, UNSET},
      {"1 2 3abc", IO_ERROR, 1, 2, UNSET},
      {"1 2 1e3", IO_ERROR, 1, 2, UNSET},
      {"99999999999", IO_ERROR, UNSET, UNSET, UNSET},
      {"0*5", IO_ERROR, UNSET, UNSET, UNSET},
      {"1 '2' 3", IO_ERROR, 1, UNSET, UNSET},
      {"1 T 3", IO_ERROR, 1, UNSET, UNSET},
  };
  for (const IntCase& c : cases) {
    int32_t a = UNSET, b = UNSET, k = UNSET;
    EXPECT_EQ(READ_LIST_TEXT(c.record, {a, b, k}), c.status) << '"' << c.record << '"';
    EXPECT_EQ(a, c.a) << c.record;
    EXPECT_EQ(b, c.b) << c.record;
    EXPECT_EQ(k, c.c) << c.record;
  }
}

TEST(ListRead, RealForms) {
  struct Case {
    const char* token;
    double value;
  };
  const Case cases[] = {
      {"1.5", 1.5},           {"1.5E3", 1500.0},   {"1.5e3", 1500.0},  {"1.5D3", 1500.0},
      {"1.5d-3", 1.5e-3},     {"-.5", -0.5},       {"5", 5.0},         {"+5", 5.0},
      {"1.E+00", 1.0},        {"5.", 5.0},         {".5e1", 5.0},      {"1.5+3", 1500.0},
      {"0.100+101", 1e100},   {"-1.25-2", -0.0125}, {"0.1", 0.1},      {"4.9E-324", 4.9e-324},
      {"0.1000000000000000055511151231257827", 0.1},
      {"1.7976931348623157E+308", 1.7976931348623157e308},
      {"1e-400", 0.0},  // below the smallest double: zero
  };
  for (const Case& c : cases) {
    double x = -7.0;
    EXPECT_EQ(READ_LIST_TEXT(c.token, {x}), IO_OK) << c.token;
    EXPECT_EQ(x, c.value) << c.token;
    double y = -7.0;
    EXPECT_TRUE(PARSE_REAL(std::string(" ") + c.token + "  ", y)) << c.token;
    EXPECT_EQ(y, c.value) << c.token;
  }
  double x = 1.0;
  ASSERT_TRUE(PARSE_REAL("-0", x));
  EXPECT_TRUE(std::signbit(x));
  ASSERT_TRUE(PARSE_REAL("-1e-400", x));
  EXPECT_TRUE(x == 0.0 && std::signbit(x));
  ASSERT_TRUE(PARSE_REAL("NaN", x));
  EXPECT_TRUE(std::isnan(x));
  ASSERT_TRUE(PARSE_REAL("-Infinity", x));
  EXPECT_EQ(x, -std::numeric_limits<double>::infinity());
  ASSERT_TRUE(PARSE_REAL("inf", x));
  EXPECT_EQ(x, std::numeric_limits<double>::infinity());

  for (const char* bad : {"", " ", "1.5e", "e5", ".", "1.5.3", "--5", "+-5", "1e400", "1.5x", "T", "1 2", "1,5",
                          "0x10", "1e+", "1.5E3.0", "infinit"}) {
    double v = -7.0;
    EXPECT_FALSE(PARSE_REAL(bad, v)) << '"' << bad << '"';
    EXPECT_EQ(v, -7.0) << bad;
  }
  for (const char* bad : {"1.5e", "1e400", "T", "'1.5'", "(1,2)"}) {
    double v = -7.0;
    EXPECT_EQ(READ_LIST_TEXT(bad, {v}), IO_ERROR) << bad;
  }
}

TEST(ListRead, ParseInt) {
  int32_t v = 0;
  EXPECT_TRUE(PARSE_INT(" 12 ", v));
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(PARSE_INT("-2147483648", v));
  EXPECT_EQ(v, -2147483647 - 1);
  for (const char* bad : {"", "+", "-", "2147483648", "1.0", "1e3", "1 2", "+-1", "12a", "0x1"}) {
    v = 5;
    EXPECT_FALSE(PARSE_INT(bad, v)) << '"' << bad << '"';
    EXPECT_EQ(v, 5);
  }
}

TEST(ListRead, Logicals) {
  struct Case {
    const char* token;
    int32_t value;
  };
  const Case cases[] = {{"T", LTRUE},      {"F", LFALSE},     {".TRUE.", LTRUE}, {".FALSE.", LFALSE},
                        {"t", LTRUE},      {"f", LFALSE},     {".true.", LTRUE}, {"true", LTRUE},
                        {"false", LFALSE}, {".t", LTRUE},     {"Fine", LFALSE},  {"TRUE,", LTRUE}};
  for (const Case& c : cases) {
    int32_t l = UNSET;
    EXPECT_EQ(READ_LIST_TEXT(c.token, {ReadItem::logical(l)}), IO_OK) << c.token;
    EXPECT_EQ(l, c.value) << c.token;
  }
  for (const char* bad : {"1", "0", "X", ".", "'T'"}) {
    int32_t l = UNSET;
    EXPECT_EQ(READ_LIST_TEXT(bad, {ReadItem::logical(l)}), IO_ERROR) << bad;
    EXPECT_EQ(l, UNSET);
  }
}

TEST(ListRead, Texts) {
  struct Case {
    const char* record;
    int status;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"abc def", IO_OK, "abc", "def"},
      {"abc,def", IO_OK, "abc", "def"},
      {"'a b, c' \"d e\"", IO_OK, "a b, c", "d e"},
      {"'it''s' \"say \"\"hi\"\"\"", IO_OK, "it's", "say \"hi\""},
      {"'it\"s' \"it's\"", IO_OK, "it\"s", "it's"},
      {"'a/b' c", IO_OK, "a/b", "c"},
      {"'' x", IO_OK, "", "x"},
      {"123 -4.5", IO_OK, "123", "-4.5"},
      {"abc'def x", IO_OK, "abc'def", "x"},
      {"2*ab", IO_OK, "ab", "ab"},
      {"2*'a b'", IO_OK, "a b", "a b"},
      // An unquoted text ends at a slash, which ends the read.
      {"dir/file.dta x", IO_OK, "dir", "-"},
      // A quote left open ends with the record.
      {"'open text", IO_END, "open text", "-"},
      // A closing quote must be followed by a separator.
      {"'ab'c x", IO_ERROR, "-", "-"},
      {"x", IO_END, "x", "-"},
  };
  for (const Case& c : cases) {
    std::string a = "-", b = "-";
    EXPECT_EQ(READ_LIST_TEXT(c.record, {a, b}), c.status) << c.record;
    EXPECT_EQ(a, c.first) << c.record;
    EXPECT_EQ(b, c.second) << c.record;
  }
  // Fixed-length texts are padded with blanks or cut.
  Text12 t12 = "previous";
  FixedText<4> t4 = "zzzz";
  EXPECT_EQ(READ_LIST_TEXT("'CASE A' abcdefgh", {t12, t4}), IO_OK);
  EXPECT_EQ(t12.view(), "CASE A      ");
  EXPECT_EQ(t4.view(), "abcd");
  // An empty value leaves a fixed text as it was.
  EXPECT_EQ(READ_LIST_TEXT(",'x'", {t12, t4}), IO_OK);
  EXPECT_EQ(t12.view(), "CASE A      ");
  EXPECT_EQ(t4.view(), "x   ");
}

TEST(ListRead, ComplexValuesArraysAndMixedItems) {
  std::complex<double> z1, z2;
  double x = 0.0;
  int32_t i = 0, l = 0;
  EXPECT_EQ(READ_LIST_TEXT("( 1.5 , -2.5E1 ) (3,4) 7.25 9 T", {z1, z2, x, i, ReadItem::logical(l)}), IO_OK);
  EXPECT_EQ(z1, std::complex<double>(1.5, -25.0));
  EXPECT_EQ(z2, std::complex<double>(3.0, 4.0));
  EXPECT_EQ(x, 7.25);
  EXPECT_EQ(i, 9);
  EXPECT_EQ(l, LTRUE);

  EXPECT_EQ(READ_LIST_TEXT("2*(1,-1)", {z1, z2}), IO_OK);
  EXPECT_EQ(z1, std::complex<double>(1.0, -1.0));
  EXPECT_EQ(z2, std::complex<double>(1.0, -1.0));
  for (const char* bad : {"1.5", "(1,)", "(1 2)", "(1,2", "(a,b)", "(1,2)x", "'(1,2)'"}) {
    std::complex<double> z(5.0, 5.0);
    EXPECT_EQ(READ_LIST_TEXT(bad, {z}), IO_ERROR) << bad;
    EXPECT_EQ(z, std::complex<double>(5.0, 5.0)) << bad;
  }

  // Arrays take one value per element; a repeat runs on over items.
  double a[5] = {-1, -1, -1, -1, -1};
  int32_t n[3] = {0, 0, 0};
  int32_t last = 0;
  EXPECT_EQ(READ_LIST_TEXT("1 2.5 3*4 , 6 2*8 9 10", {std::span<double>(a), std::span<int32_t>(n), last}), IO_OK);
  EXPECT_EQ(std::vector<double>(a, a + 5), (std::vector<double>{1, 2.5, 4, 4, 4}));
  EXPECT_EQ(std::vector<int32_t>(n, n + 3), (std::vector<int32_t>{6, 8, 8}));
  EXPECT_EQ(last, 9);

  int32_t k = 0;
  double r = 0.0;
  EXPECT_EQ(READ_LIST_TEXT("2*3", {k, r}), IO_OK);
  EXPECT_EQ(k, 3);
  EXPECT_EQ(r, 3.0);
  // A value repeated into an item it does not suit is an error.
  EXPECT_EQ(READ_LIST_TEXT("2*1.5", {r, k}), IO_ERROR);

  // No items: nothing to read.
  EXPECT_EQ(READ_LIST_TEXT("anything", {}), IO_OK);
}

using ListReadUnit = test::EngineTest;

constexpr int UNIT = 57;

TEST_F(ListReadUnit, ReadsGoOnToFurtherRecordsAndDropTheRestOfTheLast) {
  test::WriteFile(Dir() / "data.txt", "1 2\n\n   \n3\n4 5 6\n7, 'two words' ,\n, 9 /\n10\n");
  ASSERT_EQ(UNIT_OPEN_READ(UNIT, "data.txt"), 0);
  int32_t a = 0, b = 0, c = 0, d = 0;
  EXPECT_EQ(READ_LIST(UNIT, {a, b, c, d}), IO_OK);
  EXPECT_EQ(std::vector<int32_t>({a, b, c, d}), (std::vector<int32_t>{1, 2, 3, 4}));
  // "5 6" was dropped with the rest of its record; a comma at the end of a
  // record and another at the start of the next enclose an empty value.
  std::string text;
  int32_t e = UNSET, f = UNSET, g = UNSET;
  EXPECT_EQ(READ_LIST(UNIT, {a, text, e, f, g}), IO_OK);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(text, "two words");
  EXPECT_EQ(e, UNSET);
  EXPECT_EQ(f, 9);
  EXPECT_EQ(g, UNSET);  // after the slash
  // The record after the slash's record comes next; then end of file.
  EXPECT_EQ(READ_LIST(UNIT, {a}), IO_OK);
  EXPECT_EQ(a, 10);
  EXPECT_EQ(READ_LIST(UNIT, {a}), IO_END);
  UNIT_CLOSE(UNIT);
}

// A record has a bound: a file whose line never ends (a device such as
// /dev/zero given as a case file) is a read error, not a string that grows
// until memory runs out. A record at the bound still reads.
TEST_F(ListReadUnit, ARecordWithoutEndIsAReadError) {
  std::string text;
  ASSERT_EQ(UNIT_OPEN_READ(UNIT, "/dev/zero"), 0);
  EXPECT_EQ(UNIT_READ(UNIT, text), IO_ERROR);
  UNIT_CLOSE(UNIT);

  const std::string longest(MAX_RECORD_LENGTH, '7');
  test::WriteFile(Dir() / "long.txt", longest + "\n" + longest + "8\n");
  ASSERT_EQ(UNIT_OPEN_READ(UNIT, "long.txt"), 0);
  EXPECT_EQ(UNIT_READ(UNIT, text), IO_OK);
  EXPECT_EQ(text.size(), MAX_RECORD_LENGTH);
  EXPECT_EQ(UNIT_READ(UNIT, text), IO_ERROR);
  UNIT_CLOSE(UNIT);
}

TEST_F(ListReadUnit, EndOfFileIsToldFromABadValue) {
  test::WriteFile(Dir() / "short.txt", "1 2\n3\n");
  ASSERT_EQ(UNIT_OPEN_READ(UNIT, "short.txt"), 0);
  int32_t a = 0, b = 0, c = 0, d = UNSET;
  EXPECT_EQ(READ_LIST(UNIT, {a, b, c, d}), IO_END);
  EXPECT_EQ(std::vector<int32_t>({a, b, c, d}), (std::vector<int32_t>{1, 2, 3, UNSET}));
  UNIT_CLOSE(UNIT);

  test::WriteFile(Dir() / "bad.txt", "1\n2.5\n3\n");
  ASSERT_EQ(UNIT_OPEN_READ(UNIT, "bad.txt"), 0);
  EXPECT_EQ(READ_LIST(UNIT, {a, b, c}), IO_ERROR);
  UNIT_CLOSE(UNIT);

  test::WriteFile(Dir() / "empty.txt", "");
  ASSERT_EQ(UNIT_OPEN_READ(UNIT, "empty.txt"), 0);
  EXPECT_EQ(READ_LIST(UNIT, {a}), IO_END);
  EXPECT_EQ(READ_LIST(UNIT, {}), IO_END);
  UNIT_CLOSE(UNIT);

  EXPECT_EQ(READ_LIST(UNIT, {a}), IO_ERROR);  // unit not open
}

TEST_F(ListReadUnit, RecordBoundaries) {
  // A comma at the start of a continuation record is the separator of the
  // value before it, not an empty value; a complex value may span records;
  // a quote left open does not take in the next record; a read with no
  // items passes over one record; CR LF line ends read like LF.
  test::WriteFile(Dir() / "b.txt", "1\r\n,2\r\n(1.5,\r\n 2.5)\r\n'open\r\n5\r\nskipped\r\n6\r\n");
  ASSERT_EQ(UNIT_OPEN_READ(UNIT, "b.txt"), 0);
  int32_t a = 0, b = UNSET, k = 0;
  std::complex<double> z;
  Text12 t;
  EXPECT_EQ(READ_LIST(UNIT, {a, b, z, t, k}), IO_OK);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(z, std::complex<double>(1.5, 2.5));
  EXPECT_EQ(t, "open");
  EXPECT_EQ(k, 5);
  EXPECT_EQ(READ_LIST(UNIT, {}), IO_OK);
  EXPECT_EQ(READ_LIST(UNIT, {k}), IO_OK);
  EXPECT_EQ(k, 6);
  UNIT_CLOSE(UNIT);
}

TEST_F(ListReadUnit, RereadsAPushedBackRecord) {
  test::WriteFile(Dir() / "p.txt", "NODES = 12\n");
  ASSERT_EQ(UNIT_OPEN_READ(UNIT, "p.txt"), 0);
  std::string line;
  ASSERT_EQ(UNIT_READ(UNIT, line), IO_OK);
  UNIT_BACK(UNIT);
  std::string key, eq;
  int32_t n = 0;
  EXPECT_EQ(READ_LIST(UNIT, {key, eq, n}), IO_OK);
  EXPECT_EQ(key, "NODES");
  EXPECT_EQ(eq, "=");
  EXPECT_EQ(n, 12);
  UNIT_CLOSE(UNIT);
}

TEST_F(ListReadUnit, RewindStartsAgainFromTheFirstRecord) {
  test::WriteFile(Dir() / "r.txt", "header\n1 2\n3\n");
  ASSERT_EQ(UNIT_OPEN_READ(UNIT, "r.txt"), 0);
  std::string line;
  int32_t a = 0, b = 0;
  ASSERT_EQ(UNIT_READ(UNIT, line), IO_OK);
  ASSERT_EQ(READ_LIST(UNIT, {a, b}), IO_OK);
  ASSERT_EQ(UNIT_READ(UNIT, line), IO_OK);
  ASSERT_EQ(UNIT_READ(UNIT, line), IO_END);
  // A pushed-back record is forgotten too, so the header comes first.
  UNIT_BACK(UNIT);
  EXPECT_EQ(UNIT_REWIND(UNIT), IO_OK);
  ASSERT_EQ(UNIT_READ(UNIT, line), IO_OK);
  EXPECT_EQ(line, "header");
  a = b = 0;
  EXPECT_EQ(READ_LIST(UNIT, {a, b}), IO_OK);
  EXPECT_EQ(a + b, 3);
  UNIT_CLOSE(UNIT);
  EXPECT_EQ(UNIT_REWIND(UNIT), IO_ERROR);  // not open
  ASSERT_EQ(UNIT_OPEN_WRITE(UNIT, "w.txt"), 0);
  EXPECT_EQ(UNIT_REWIND(UNIT), IO_ERROR);  // open for writing
  UNIT_CLOSE(UNIT);
}

// ---- free-format writing ----

TEST(ListWrite, RecordLayout) {
  const Text12 name("CHKSTOR");
  struct Case {
    FmtArgs values;
    const char* record;
  };
  const Case cases[] = {
      {{"TEXT", 5, 0.5}, " TEXT 5 0.5"},
      {{"A", "B"}, " AB"},
      {{"ab", 1, "cd", "ef", 2.0}, " ab 1 cdef 2.0"},
      {{"ERROR: Abnormal termination of KAVRO by ", name}, " ERROR: Abnormal termination of KAVRO by CHKSTOR     "},
      {{"No branch between nodes", 3, 4}, " No branch between nodes 3 4"},
      {{" "}, "  "},
      {{}, " "},
      {{Logical{LTRUE}, Logical{LFALSE}, Logical{1}, Logical{-2}}, " T F T F"},
      {{-12, 0, 2147483647}, " -12 0 2147483647"},
      {{std::numeric_limits<long long>::min()}, " -9223372036854775808"},
      // Reals: the shortest digits that read back, fixed from 0.1 to below
      // 1e15, otherwise 0.dddE+xx.
      {{0.1, -0.0, 0.0, 100.0, 123.25}, " 0.1 -0.0 0.0 100.0 123.25"},
      {{1e-5, 5e-6, -2.5e-300, 1e100}, " 0.1E-04 0.5E-05 -0.25E-299 0.1E+101"},
      {{1e14, 123456789012345.0, 1e15}, " 100000000000000.0 123456789012345.0 0.1E+16"},
      {{0.09999999999999999, 1.0 / 3.0}, " 0.9999999999999999E-01 0.3333333333333333"},
      {{4.9406564584124654e-324, 1.7976931348623157e308}, " 0.5E-323 0.17976931348623157E+309"},
      {{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()},
       " NaN Infinity -Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(LIST_RECORD(c.values), c.record);
}

// What the free-format writer puts out reads back to the same bits.
TEST(ListWrite, RealsReadBackExactly) {
  std::mt19937_64 rng(2024);
  std::uniform_int_distribution<uint64_t> bits;
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> scale(-20, 20);
  std::vector<double> values = {0.1, 0.2, 0.3, 1.0 / 3.0, 2.0 / 3.0, 1e15, 1e15 - 0.125, 0.1 - 1e-17,
                                4.9406564584124654e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                                -0.0};
  while (values.size() < 20000) {
    double v = 0.0;
    if (values.size() % 2 == 0) {
      const uint64_t b = bits(rng);
      std::memcpy(&v, &b, sizeof v);
      if (!std::isfinite(v)) continue;
    } else {
      v = unit(rng) * std::pow(10.0, scale(rng));
    }
    values.push_back(v);
  }
  for (std::size_t i = 0; i + 3 < values.size(); i += 4) {
    const std::string rec = LIST_RECORD({values[i], values[i + 1], values[i + 2], values[i + 3]});
    double back[4] = {7, 7, 7, 7};
    ASSERT_EQ(READ_LIST_TEXT(rec, {back[0], back[1], back[2], back[3]}), IO_OK) << rec;
    for (int k = 0; k < 4; ++k) {
      uint64_t want = 0, got = 0;
      std::memcpy(&want, &values[i + k], sizeof want);
      std::memcpy(&got, &back[k], sizeof got);
      EXPECT_EQ(got, want) << rec;
    }
  }
  double v = 0.0;
  ASSERT_TRUE(PARSE_REAL(LIST_REAL(std::numeric_limits<double>::quiet_NaN()), v));
  EXPECT_TRUE(std::isnan(v));
  ASSERT_TRUE(PARSE_REAL(LIST_REAL(-std::numeric_limits<double>::infinity()), v));
  EXPECT_EQ(v, -std::numeric_limits<double>::infinity());
}

TEST(ListWrite, MixedRecordReadsBack) {
  const std::string rec = LIST_RECORD({"NAME", 42, -1.25e-7, Logical{LTRUE}});
  EXPECT_EQ(rec, " NAME 42 -0.125E-06 T");
  std::string name;
  int32_t n = 0, l = 0;
  double x = 0.0;
  EXPECT_EQ(READ_LIST_TEXT(rec, {name, n, x, ReadItem::logical(l)}), IO_OK);
  EXPECT_EQ(name, "NAME");
  EXPECT_EQ(n, 42);
  EXPECT_EQ(x, -1.25e-7);
  EXPECT_EQ(l, LTRUE);
}

using ListWriteUnit = test::EngineTest;

TEST_F(ListWriteUnit, WritesToConsoleAndFiles) {
  EXPECT_EQ(WRITE_LIST(CONSOLE_UNIT, {"Zero Node Number"}), 0);
  EXPECT_EQ(Console(), " Zero Node Number\n");
  ASSERT_EQ(UNIT_OPEN_WRITE(UNIT, "l.txt"), 0);
  EXPECT_EQ(WRITE_LIST(UNIT, {"N", 3, 0.5}), 0);
  UNIT_CLOSE(UNIT);
  EXPECT_EQ(test::ReadFile(Dir() / "l.txt"), " N 3 0.5\n");
  EXPECT_NE(WRITE_LIST(UNIT, {1}), 0);  // no longer open
}

}  // namespace
}  // namespace kavro
