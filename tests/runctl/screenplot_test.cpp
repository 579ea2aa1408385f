// The console plot: its header once per program, the column of each value
// on the scale, the channel digits, and a scale without width.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

// Checks the text plot that SCREENPLOT writes to the console, one line per call. A test sets the
// scale bounds, the step and the time in the engine's globals, loads the channel values with
// Channels, calls SCREENPLOT and compares the captured console. PlotColumns cuts the plot area out
// of the newest line, so SCREENPLOT must have run at least once before it.
class ScreenPlotTest : public EngineTest {
 protected:
  void Channels(std::vector<double> values) {
    NPGB = static_cast<int32_t>(values.size());
    ASSERT_EQ(PGB.allocate(NPGB), 0);
    for (int k = 1; k <= NPGB; ++k) PGB(k) = values[static_cast<std::size_t>(k - 1)];
  }
  // The 51 plot columns of the last console line.
  std::string PlotColumns() const {
    const auto lines = ConsoleLines();
    const std::string& last = lines.back();
    EXPECT_EQ(last.size(), 64u) << last;
    EXPECT_EQ(last[11], 'I');
    EXPECT_EQ(last[63], 'I');
    return last.substr(12, 51);
  }
};

TEST_F(ScreenPlotTest, HeaderOnceThenOneLinePerCall) {
  TITLE = "Plot case";
  SCREEN_PMIN = -1.0;
  SCREEN_PMAX = 1.0;
  DELT = 50e-6;
  Channels({0.0});
  TIME = 1e-4;
  SCREENPLOT();
  TIME = 2e-4;
  SCREENPLOT();
  const std::string line = std::string(25, ' ') + "1" + std::string(25, ' ');
  EXPECT_EQ(ConsoleLines(),
            (std::vector<std::string>{
                "Plot case" + std::string(63, ' '),
                "",
                std::string(10, ' ') + " -1.00    " + std::string(39, ' ') + "  1.00    ",
                std::string(11, ' ') + "I" + std::string(51, '-') + "I",
                "   0.000100I" + line + "I",
                "   0.000200I" + line + "I",
            }));
}

TEST_F(ScreenPlotTest, ColumnsOfValues) {
  SCREEN_PMIN = -1.0;
  SCREEN_PMAX = 1.0;
  // The 51 columns span 50 steps, here 2 / 50 = 0.04 each. 0.97 lies 49.25 steps above -1 and goes
  // to column 50; 0.98 lies 49.5 steps above and rounds up to 51. Values off the scale stay in the
  // edge columns.
  const struct {
    double value;
    int column;
  } cases[] = {
      {0.0, 26},   {2.0, 51},   {-1.0, 1},    {1.0, 51},   {-5.0, 1},    {0.97, 50},
      {0.98, 51},  {-0.99, 1},  {-0.97, 2},   {0.5, 39},   {1e300, 51},  {-1e300, 1},
      {std::numeric_limits<double>::quiet_NaN(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // allocate refuses an array that already exists, so PGB is released before Channels makes it
    // again.
    PGB.release();
    Channels({c.value});
    ClearConsole();
    SCREENPLOT();
    const std::string cols = PlotColumns();
    EXPECT_EQ(cols.find('1'), static_cast<std::size_t>(c.column - 1)) << cols;
    EXPECT_EQ(cols.find_first_not_of(' ', static_cast<std::size_t>(c.column)), std::string::npos);
  }
}

TEST_F(ScreenPlotTest, ChannelDigitsAndOverwrites) {
  SCREEN_PMIN = 0.0;
  SCREEN_PMAX = 50.0;
  // Channels 1..11 at columns 1, 3, 5, ...; channel 10 is drawn as "0",
  // channel 11 not at all; channel 4 lands where channel 2 stands and
  // replaces it.
  Channels({0, 2, 4, 2, 8, 10, 12, 14, 16, 18, 20});
  SCREENPLOT();
  // Channel 10 holds 18, so its 0 stands in column 19; column 21, where channel 11 would be, stays
  // blank.
  std::string want = "1 4 3   5 6 7 8 9 0";
  want.resize(51, ' ');
  EXPECT_EQ(PlotColumns(), want);
}

TEST_F(ScreenPlotTest, EqualBoundsDrawAtTheLeftColumn) {
  SCREEN_PMIN = 1.0;
  SCREEN_PMAX = 1.0;
  Channels({0.0, 1.0, 5.0});
  // -1 means that SCREENPLOT returned instead of ending the run. All three channels fall on column
  // 1, and the last one drawn remains.
  ASSERT_EQ(ExitStatus(SCREENPLOT), -1);
  EXPECT_EQ(PlotColumns(), "3" + std::string(50, ' '));
}

TEST_F(ScreenPlotTest, SubMicrosecondStepsPlotTimeInMicroseconds) {
  DELT = 0.5e-6;
  TIME = 1234.5e-6;
  Channels({0.0});
  SCREENPLOT();
  const auto lines = ConsoleLines();
  EXPECT_NE(Console().find("\n ****  TIME IS PLOTTED IN MICROSECONDS ****\n\n"), std::string::npos);
  EXPECT_EQ(lines.back().substr(0, 12), "   1234.500I");
}

}  // namespace
}  // namespace kavro::test
