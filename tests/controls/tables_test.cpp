// Piecewise-linear characteristics: one table of cases over the four
// forms, the table in the case data against the same table streamed from a
// file, and the tables' errors.
#include <array>
#include <cmath>

#include "control_test.h"

namespace kavro::test {
namespace {

class TableTest : public ControlTest {
 protected:
  // x = 0, 1, 2; y1 = 0, 10, 0; y2 = 5, 6, 8.
  static std::array<double, 110> Table() {
    std::array<double, 110> T{};
    const double x[] = {0, 1, 2}, y1[] = {0, 10, 0}, y2[] = {5, 6, 8};
    for (int j = 0; j < 3; ++j) {
      T[j] = x[j];
      T[10 + j] = y1[j];
      T[20 + j] = y2[j];
    }
    return T;
  }
  static void TableFile(const std::string& name) {
    WriteFile(name, "! a table of two outputs\n\n  / x  y1  y2\n0 0 5\n1, 10, 6\n2 0 8\n");
  }
};

// Below the first row and above the last the tables hold the end rows, the
// two-point interpolation its end values, while TABLE_INTERP goes on along
// its end segments; STEP gives the nearer row.
TEST_F(TableTest, OneTableOfCases) {
  struct Case {
    double x;
    int32_t step;
    double y1, y2;     // XY_LOOKUP and XYTABLE
    double two_point;  // INTERP_2PT through (0, 0) and (1, 10)
    double extended;   // TABLE_INTERP of y1
  };
  const Case cases[] = {
      {-1.0, 0, 0, 5, 0, -10},  {0.0, 0, 0, 5, 0, 0},      {0.5, 0, 5, 5.5, 5, 5},
      {1.0, 0, 10, 6, 10, 10},  {1.25, 0, 7.5, 6.5, 10, 7.5}, {2.0, 0, 0, 8, 10, 0},
      {3.0, 0, 0, 8, 10, -10},  {0.4, 1, 0, 5, 4, 4},      {0.6, 1, 10, 6, 6, 6},
      {1.75, 1, 0, 8, 10, 2.5},
  };
  Bench();
  const std::array<double, 110> T = Table();
  TableFile("table.txt");
  BENCH_INIT([&] { XY_TABLE_T(3, 2, T); });
  for (const Case& c : cases)
    CaseStep([&] {
      std::array<double, 10> a, b;
      a.fill(-1.0);
      b.fill(-1.0);
      XY_LOOKUP(3, 2, c.step, c.x, a);
      XYTABLE("table.txt", 1, 2, c.step, c.x, b);
      EXPECT_DOUBLE_EQ(a[0], c.y1) << c.x;
      EXPECT_DOUBLE_EQ(a[1], c.y2) << c.x;
      EXPECT_EQ(a, b) << c.x;
      for (int k = 2; k < 10; ++k) EXPECT_EQ(a[k], 0.0);
      EXPECT_DOUBLE_EQ(INTERP_2PT(c.x, 0.0, 0.0, 1.0, 10.0), c.two_point) << c.x;
      const double x[] = {0, 1, 2}, y[] = {0, 10, 0};
      EXPECT_DOUBLE_EQ(TABLE_INTERP(3, x, y, c.x), c.extended) << c.x;
    });
}

TEST_F(TableTest, TableInterpAtRowsAndFlatSegments) {
  const double x[] = {0, 0, 1, 3}, y[] = {4, 2, 6, 0};
  EXPECT_EQ(TABLE_INTERP(4, x, y, 1.0), 6.0);   // an interior row
  EXPECT_EQ(TABLE_INTERP(4, x, y, -1.0), 4.0);  // x(2) = x(1): y(1)
  EXPECT_EQ(TABLE_INTERP(4, x, y, 2.0), 3.0);
  EXPECT_EQ(INTERP_2PT(0.5, 1.0, 3.0, 1.0, 7.0), 3.0);  // no width: the first end
  EXPECT_EQ(INTERP_2PT(1.5, 1.0, 3.0, 1.0, 7.0), 7.0);
}

// The file table and the data table agree while x rises, falls within a
// segment, and jumps back below the lower row (the file is read again from
// its start).
TEST_F(TableTest, FileTableAgreesWithTheDataTable) {
  Bench();
  std::array<double, 110> T{};
  std::string text = "! ten rows of x^2 and sin x\n";
  for (int j = 0; j < 10; ++j) {
    const double x = 0.5 * j * j;
    T[j] = x;
    T[10 + j] = x * x;
    T[20 + j] = std::sin(x);
    text += LIST_RECORD({x, x * x, std::sin(x)}) + "\n";
  }
  WriteFile("long.txt", text);
  BENCH_INIT([&] { XY_TABLE_T(10, 2, T); });
  std::vector<double> xs;
  for (int n = 0; n < 200; ++n) xs.push_back(0.25 * n - 3.0);                  // rising
  for (int n = 0; n < 60; ++n) xs.push_back(47.0 - 0.7 * n);                    // falling
  for (double x : {40.0, 1.0, 30.0, 0.2, 41.0, -5.0, 45.0}) xs.push_back(x);   // jumps
  for (double x : xs)
    CaseStep([&] {
      std::array<double, 10> a, b;
      XY_LOOKUP(10, 2, 0, x, a);
      XYTABLE("long.txt", 1, 2, 0, x, b);
      for (int k = 0; k < 10; ++k) ASSERT_NEAR(a[k], b[k], 1.0e-12 * (1.0 + std::fabs(a[k]))) << x;
    });
}

// The file is closed after the first step, open from the second, and
// closed in the last.
TEST_F(TableTest, FileTableOnTheUnitStack) {
  Bench(50.0E-6, 0, 20);
  TableFile("table.txt");
  std::array<double, 10> out;
  CaseStep([&] { XYTABLE("table.txt", 1, 2, 0, 0.5, out); });
  EXPECT_EQ(MAPUNIT, UNIT_STACK_BASE);
  CaseStep([&] { XYTABLE("table.txt", 1, 2, 0, 1.5, out); });
  const int32_t unit = MAPUNIT;
  EXPECT_TRUE(UNIT_IS_OPEN(unit));
  EXPECT_EQ(out[0], 5.0);
  while (NSTEP <= 20) CaseStep([&] { XYTABLE("table.txt", 1, 2, 0, 1.5, out); });
  EXPECT_FALSE(UNIT_IS_OPEN(unit));
  EXPECT_EQ(STORI(3), 3);  // rows counted by the scan
}

// A restart from the state of a step (a snapshot) opens the file once on
// its first step, counts the rows again and goes on as the run that was not
// stopped, also from the state of the very first step, which still has the
// mark to reopen the file.
TEST_F(TableTest, RestartFromTheStateOfAStepGoesOn) {
  for (int32_t stop : {1, 2, 40}) {
    SCOPED_TRACE(stop);
    auto x_of = [](int32_t n) { return 2.2 * std::sin(0.37 * n) + 1.0; };
    std::vector<std::array<double, 10>> whole, restarted;
    Bench();
    TableFile("table.txt");
    for (int32_t n = 0; n < 80; ++n)
      CaseStep([&] {
        std::array<double, 10> out;
        XYTABLE("table.txt", 1, 2, 0, x_of(n), out);
        whole.push_back(out);
      });
    Bench();
    for (int32_t n = 0; n < 80; ++n) {
      if (n == stop) {
        BENCH_RESTART();
        BENCH_STEP([&] {
          std::array<double, 10> out;
          XYTABLE("table.txt", 1, 2, 0, x_of(n), out);
          restarted.push_back(out);
        });
        EXPECT_EQ(MAPUNIT, UNIT_STACK_BASE + 1);
        EXPECT_FALSE(UNIT_IS_OPEN(UNIT_STACK_BASE + 2)) << "opened once";
        EXPECT_FALSE(LTEST(STORL(1))) << "no reopening on the next step";
        EXPECT_EQ(STORI(3), 3);
        continue;
      }
      CaseStep([&] {
        std::array<double, 10> out;
        XYTABLE("table.txt", 1, 2, 0, x_of(n), out);
        restarted.push_back(out);
      });
    }
    EXPECT_EQ(restarted, whole);
    EXPECT_EQ(MAPUNIT, UNIT_STACK_BASE + 1);
  }
}

TEST_F(TableTest, TableErrors) {
  struct Case {
    std::string file;  // for XYTABLE; empty: the data table
    std::function<void()> call;
    std::string name, text;
  };
  std::array<double, 110> flat = Table();
  flat[1] = 0.0;  // x = 0, 0, 2
  const std::string nodata = "ERROR: Not enough data in the file: " + Pad("t.txt", 72) + "[";
  const std::string reading = "ERROR: Reading data from the file: " + Pad("t.txt", 72) + "[";
  const std::string order = "ERROR: Data in the file should be in ascending order: " + Pad("t.txt", 72) + "[";
  std::array<double, 10> out;
  const Case cases[] = {
      {"", [&] { BENCH_INIT([&] { XY_TABLE_T(3, 2, flat); }); }, "XY_TABLE_T",
       "ERROR: Data in the table should be in ascending order["},
      {"", [&] { BENCH_INIT([&] { XY_TABLE_T(11, 2, Table()); }); }, "XY_TABLE_T",
       "The number of rows must lie from 1 to 10; it is 11["},
      {"", [&] { BENCH_INIT([&] { XY_TABLE_T(3, 0, Table()); }); }, "XY_TABLE_T",
       "The number of outputs must lie from 1 to 10; it is 0["},
      {"", [&] { BENCH_STEP([&] { XY_LOOKUP(0, 2, 0, 1.0, out); }); }, "XY_LOOKUP",
       "The number of rows must lie from 1 to 10; it is 0["},
      {"1 2\n", [&] { CaseStep([&] { XYTABLE("t.txt", 1, 11, 0, 1.0, out); }); }, "XYTABLE",
       "The number of outputs must lie from 1 to 10; it is 11["},
      {"! only comments\n\n", [&] { CaseStep([&] { XYTABLE("t.txt", 1, 1, 0, 1.0, out); }); },
       "XYTABLE", nodata},
      {"0 1\n0.5 2\n0.5 3\n", [&] { CaseStep([&] { XYTABLE("t.txt", 1, 1, 0, 1.0, out); }); },
       "XYTABLE", order},
      {"0 1\nx 2\n", [&] { CaseStep([&] { XYTABLE("t.txt", 1, 1, 0, 1.0, out); }); }, "XYTABLE",
       reading},
      // A row whose outputs do not read, met by the look-up.
      {"0 1\n1 zz\n2 3\n", [&] { CaseStep([&] { XYTABLE("t.txt", 1, 1, 0, 1.5, out); }); },
       "XYTABLE", reading},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Bench();
    ClearConsole();
    if (!c.file.empty()) WriteFile("t.txt", c.file);
    ExpectEnd(c.call, c.name, c.text);
  }
}

}  // namespace
}  // namespace kavro::test
