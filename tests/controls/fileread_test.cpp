// The file-driven source: equally spaced and timed rows, the three ends of
// the file, its place on the unit stack beside the case's data file, and
// the reading errors on the console and to the host.
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>

#include "control_test.h"
#include "support/recording_host.h"

namespace kavro::test {
namespace {

class FileReadTest : public ControlTest {
 protected:
  std::array<double, 11> out_{};

  static void Rows(const std::string& name, const std::vector<std::string>& rows) {
    std::string text = "header line, skipped whatever it holds: 1 2 3\n";
    for (const std::string& r : rows) text += r + "\n";
    WriteFile(name, text);
  }
  static void Step(const std::function<void()>& f) { BENCH_STEP(f); }
  void Play(int32_t N, int32_t TM, int32_t END, double FS, const char* name = "rows.txt",
            int32_t mode = 1) {
    CaseStep([&] { FILEREAD(name, mode, N, TM, END, FS, out_); });
  }
};

// Rows at 1 kHz played at 50 us: 20 values a row, on the straight line
// between the rows; every column alike.
TEST_F(FileReadTest, EquallySpacedRowsAreInterpolated) {
  Bench(50.0E-6);
  std::vector<std::string> rows;
  for (int32_t k = 0; k < 12; ++k) rows.push_back(std::to_string(k) + ", " + std::to_string(3 * k * k));
  Rows("rows.txt", rows);
  for (int32_t n = 0; n < 220; ++n) {
    Play(2, 1, 0, 1000.0);
    const double t = n * 50.0E-6;
    const double row = std::floor(t * 1000.0 + 1.0e-9);
    const double w = t * 1000.0 - row;
    ASSERT_NEAR(out_[0], t * 1000.0, 1.0e-9) << n;
    ASSERT_NEAR(out_[1], 3.0 * ((1.0 - w) * row * row + w * (row + 1) * (row + 1)), 1.0e-8) << n;
  }
}

// Rows with their own times 10, 10.5 and 11: the first is played at time
// 0, the second at 0.5 s; at the end the last row is held.
TEST_F(FileReadTest, TimedRowsStartAtTimeZero) {
  Bench(1.0 / 1024.0);
  Rows("timed.txt", {"10.0 1.0", "10.5 3.0", "11.0 2.0"});
  std::vector<double> col2;
  for (int32_t n = 0; n <= 1536; ++n) {
    Play(2, 0, 0, 0.0, "timed.txt");
    col2.push_back(out_[1]);
  }
  EXPECT_EQ(col2[0], 1.0);
  EXPECT_DOUBLE_EQ(col2[256], 2.0);   // 0.25 s
  EXPECT_DOUBLE_EQ(col2[512], 3.0);   // 0.5 s
  EXPECT_DOUBLE_EQ(col2[768], 2.5);   // 0.75 s
  EXPECT_DOUBLE_EQ(col2[1024], 2.0);  // 1 s
  EXPECT_EQ(col2[1536], 2.0);         // held
}

// At the end of the file: END 0 holds the last row, END 1 runs back to the
// first over one interval and starts again, END 2 goes on along the line
// through the last two rows.
TEST_F(FileReadTest, EndOfTheFile) {
  struct Case {
    int32_t END;
    std::function<double(double ms)> value;  // column 1 at t ms
  };
  const Case cases[] = {
      {0, [](double t) { return t <= 3.0 ? 5.0 + t : 8.0; }},
      {1,
       [](double t) {
         const double p = std::fmod(t, 4.0);
         return p <= 3.0 ? 5.0 + p : 8.0 - 3.0 * (p - 3.0);
       }},
      {2, [](double t) { return 5.0 + t; }},
  };
  for (const Case& c : cases) {
    Bench(50.0E-6);
    Rows("rows.txt", {"5 0", "6 0", "7 0", "8 0"});
    for (int32_t n = 0; n < 300; ++n) {
      Play(1, 1, c.END, 1000.0);
      ASSERT_NEAR(out_[0], c.value(n * 0.05), 1.0e-9) << c.END << " " << n;
    }
  }
}

// The block's file leaves the case's on top of the stack after the first
// step, is open from the second step on and is closed in the last step.
TEST_F(FileReadTest, UnitStackAcrossTheRun) {
  Bench(50.0E-6, 0, 30);
  Rows("rows.txt", {"1", "2", "3"});
  Play(1, 1, 0, 1000.0);
  EXPECT_EQ(MAPUNIT, UNIT_STACK_BASE);
  EXPECT_FALSE(UNIT_IS_OPEN(case_unit_ + 1));
  Play(1, 1, 0, 1000.0);
  const int32_t unit = MAPUNIT;
  EXPECT_TRUE(UNIT_IS_OPEN(unit));
  EXPECT_EQ(STORI(1), unit);
  while (!LTEST(ENDSTEPFLAG)) Play(1, 1, 0, 1000.0);
  Play(1, 1, 0, 1000.0);  // the last step
  EXPECT_FALSE(UNIT_IS_OPEN(unit));
}

// A file of one data row: that row for the whole run, the file closed
// after the first step and not opened again.
TEST_F(FileReadTest, SingleRowIsHeldAndTheFileClosed) {
  Bench(50.0E-6);
  Rows("one.txt", {"4.5 -2.0"});
  for (int32_t n = 0; n < 50; ++n) {
    Play(2, 1, 1, 1000.0, "one.txt");
    ASSERT_EQ(out_[0], 4.5) << n;
    ASSERT_EQ(out_[1], -2.0) << n;
    ASSERT_EQ(MAPUNIT, UNIT_STACK_BASE) << n;
  }
}

// mode 0: the file lies one folder up.
TEST_F(FileReadTest, ModeZeroLooksOneFolderUp) {
  Bench(50.0E-6);
  Rows("up.txt", {"1", "2"});
  std::filesystem::create_directories(Dir() / "run");
  std::filesystem::current_path(Dir() / "run");
  Play(1, 1, 0, 1000.0, "up.txt", 0);
  EXPECT_EQ(out_[0], 1.0);
  EXPECT_EQ(DATAFILE.trimmed(), "../up.txt");
}

// A run started from the state of step k (a snapshot) goes on as the run
// that was not stopped: the file is opened again on the first step and
// passed over to the rows already read, also after the file started over.
// A state taken on the very first step still has the mark to reopen the
// file; the restart opens it once.
TEST_F(FileReadTest, RestartFromTheStateOfAStepGoesOn) {
  struct Case {
    int32_t END, stop;
  };
  for (const Case c : {Case{0, 150}, Case{1, 250}, Case{1, 1}, Case{2, 1}, Case{0, 2}}) {
    SCOPED_TRACE("END " + std::to_string(c.END) + " restart after step " + std::to_string(c.stop));
    std::vector<std::string> rows;
    for (int32_t k = 0; k < 8; ++k) rows.push_back(std::to_string(k * k) + " " + std::to_string(-k));
    std::vector<std::array<double, 11>> whole, restarted;
    Bench(1.0E-4);
    Rows("rows.txt", rows);
    for (int32_t n = 0; n < 300; ++n) {
      Play(2, 1, c.END, 2000.0);
      whole.push_back(out_);
    }
    Bench(1.0E-4);
    for (int32_t n = 0; n < 300; ++n) {
      if (n == c.stop) {
        BENCH_RESTART();
        Step([&] { FILEREAD("rows.txt", 1, 2, 1, c.END, 2000.0, out_); });
        EXPECT_EQ(MAPUNIT, UNIT_STACK_BASE + 1);
        EXPECT_FALSE(UNIT_IS_OPEN(UNIT_STACK_BASE + 2)) << "opened once";
      } else {
        Play(2, 1, c.END, 2000.0);
      }
      restarted.push_back(out_);
    }
    EXPECT_EQ(restarted, whole);
  }
}

// A state taken after 100 rows: the restart passes over the header and
// those rows and goes on with row 101.
TEST_F(FileReadTest, RestartAfterAHundredRowsGoesOnAtRow101) {
  Bench(1.0E-4);
  std::vector<std::string> rows;
  for (int32_t k = 1; k <= 150; ++k) rows.push_back(std::to_string(k));
  Rows("rows.txt", rows);
  while (STORI(2) < 100) Play(1, 1, 0, 2000.0);
  EXPECT_EQ(STORI(2), 100);
  EXPECT_EQ(STORF(14), 100.0);  // row B
  BENCH_RESTART();
  Step([&] { FILEREAD("rows.txt", 1, 1, 1, 0, 2000.0, out_); });
  EXPECT_GE(out_[0], 99.0);
  EXPECT_LE(out_[0], 100.0);
  while (STORI(2) < 101) Step([&] { FILEREAD("rows.txt", 1, 1, 1, 0, 2000.0, out_); });
  EXPECT_EQ(STORF(14), 101.0) << "row 101 read next";
  EXPECT_NEAR(out_[0], 1.0 + 2000.0 * TIME, 1.0e-9);
}

// The held row of a single-row file is held on after a restart, without
// the file.
TEST_F(FileReadTest, RestartWithASingleRowHoldsIt) {
  Bench(50.0E-6);
  Rows("one.txt", {"4.5 -2.0"});
  for (int32_t n = 0; n < 5; ++n) Play(2, 1, 0, 1000.0, "one.txt");
  BENCH_RESTART();
  for (int32_t n = 0; n < 5; ++n) {
    Step([&] { FILEREAD("one.txt", 1, 2, 1, 0, 1000.0, out_); });
    EXPECT_EQ(out_[0], 4.5);
    EXPECT_EQ(MAPUNIT, UNIT_STACK_BASE);
  }
}

// Each reading error ends the run under FILEREAD with the file's name.
TEST_F(FileReadTest, ReadingErrors) {
  struct Case {
    std::vector<std::string> rows;
    int32_t N, TM, END;
    double FS;
    std::string text;
  };
  const std::string reading = "ERROR: Reading data from the file: " + Pad("bad.txt", 72) + "[";
  const Case cases[] = {
      {{}, 1, 1, 0, 1000.0, reading},                          // no data row
      {{"1", "2", "x"}, 1, 1, 0, 1000.0, reading},             // a value that does not read
      {{"0 1", "1e-3 2", "1e-3 3"}, 2, 0, 1, 0.0, reading},    // a time not above the last
      {{"0 1", "2e-3 2", "1e-3 3"}, 2, 0, 2, 0.0, reading},    // a time going back
      {{"0 1", "0 2"}, 2, 0, 2, 0.0, reading},                 // no interval on the first step
      {{"1", "2"}, 1, 1, 3, 1000.0, reading},                  // END 3 at the end of the file
      {{"1", "2"}, 1, 1, 0, 1.0e-7, "ERROR: Sampling Frequency too small["},
      {{"1", "2"}, 0, 1, 0, 1000.0, "The number of columns must lie from 1 to 11; it is 0["},
      {{"1", "2"}, 12, 1, 0, 1000.0, "The number of columns must lie from 1 to 11; it is 12["},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.rows.size()));
    Bench(1.0E-4);
    ClearConsole();
    Rows("bad.txt", c.rows);
    ExpectEnd(
        [&] {
          for (int32_t n = 0; n < 100; ++n) Play(c.N, c.TM, c.END, c.FS, "bad.txt");
        },
        "FILEREAD", c.text);
  }
}

TEST_F(FileReadTest, ReadingErrorGoesToTheHostAsMessage14) {
  Bench(1.0E-4);
  Rows("bad.txt", {"1", "x"});
  HOSTCONN = LTRUE;
  RecordingHost host;
  CMPID1 = 3;
  CMPID2 = 7;
  EXPECT_EQ(ExitStatus([&] { Play(1, 1, 0, 1000.0, "bad.txt"); }), 2000);
  ASSERT_GE(host.sent.size(), 1u);
  const std::string text = "ERROR: Reading data from the file: " + Pad("bad.txt", 72);
  EXPECT_EQ(host.sent[0], (HostFrame{14, 3, 7, 1, text})) << FrameText(host.sent[0]);
  EXPECT_EQ(text.size(), 107u);
}

}  // namespace
}  // namespace kavro::test
