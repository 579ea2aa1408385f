// Output-channel files: which files a run writes and their names, the
// description file, the record layout with its bounded values, the listing
// for the report, and the failures that end the run.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    out.push_back(text.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return out;
}

// The time in the fixed-point form of a zero, as every record at step 0
// begins.
const std::string kZero = "    0.0000000000000    ";

// Value k (from 1) of a record line that begins with the time.
std::string Value(const std::string& line, int k) {
  return line.substr(24 + 24 * static_cast<std::size_t>(k - 1), 23);
}

// Restores the limit of open files when the test leaves.
class FileLimitGuard {
 public:
  FileLimitGuard() { getrlimit(RLIMIT_NOFILE, &saved_); }
  ~FileLimitGuard() { Restore(); }
  void Restore() const { setrlimit(RLIMIT_NOFILE, &saved_); }
  FileLimitGuard(const FileLimitGuard&) = delete;
  FileLimitGuard& operator=(const FileLimitGuard&) = delete;
  static void SetSoft(rlim_t n) {
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = n;
    setrlimit(RLIMIT_NOFILE, &lim);
  }
  static rlim_t Soft() {
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    return lim.rlim_cur;
  }
  static rlim_t Hard() {
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    return lim.rlim_max;
  }

 private:
  rlimit saved_{};
};

class OutputFileTest : public EngineTest {
 protected:
  // A single run of a case with n channels named "chan<k>", PGB(k) = k.
  void Case(int n, const std::string& outname = "study") {
    PGB.release();
    PGBNAME.release();
    MPGBS.release();
    NPGB = n;
    const int size = std::max(n, 1);
    ASSERT_EQ(PGB.allocate(size), 0);
    ASSERT_EQ(PGBNAME.allocate(size), 0);
    ASSERT_EQ(MPGBS.allocate(size), 0);
    for (int k = 1; k <= n; ++k) {
      PGB(k) = k;
      PGBNAME(k) = "chan" + std::to_string(k);
    }
    OUTNAME = outname;
    TITLE = "Output file test";
    NRUN = 1;
    NRUNS = 1;
    LASTRUN = LTRUE;
    DELT = 50e-6;
    NSTEP = 0;
  }

  // What a run does with its files: open them on the first step, one record
  // per output step, close them at the end; the run state as the main
  // program sets it before each run.
  static void Run(int records) {
    MAPUNIT = UNIT_STACK_BASE;
    OUTOPENED = 0;
    OUTPUTFILE(1);
    for (int r = 0; r < records; ++r) {
      NSTEP = r;
      OUTPUTFILE(3);
    }
    OUTPUTFILE(2);
  }

  void ClearDir() const {
    for (const auto& e : fs::directory_iterator(Dir())) fs::remove(e.path());
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Dir())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(OutputFileTest, FilesAndNamesOfASingleRun) {
  const struct {
    int channels;
    std::string outname;
    std::vector<std::string> files;
  } cases[] = {
      {10, "study", {"study.inf", "study_01.out"}},
      {11, "study", {"study.inf", "study_01.out", "study_02.out"}},
      {0, "study", {}},
      {25, "case1", {"case1.inf", "case1_01.out", "case1_02.out", "case1_03.out"}},
      // The base ends at the first full stop or blank.
      {3, "study.case", {"study.inf", "study_01.out"}},
      {3, "my case.out", {"my.inf", "my_01.out"}},
      // ... and has at most 20 characters.
      {3, "abcdefghijklmnopqrstuvwxy", {"abcdefghijklmnopqrst.inf", "abcdefghijklmnopqrst_01.out"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " channels, " + c.outname);
    ClearDir();
    Case(c.channels, c.outname);
    ASSERT_EQ(ExitStatus([] { Run(2); }), -1) << Console();
    EXPECT_EQ(Files(), c.files);
  }
}

TEST_F(OutputFileTest, ElevenChannelsSplitTenAndOne) {
  Case(11);
  Run(1);
  const auto first = Lines(ReadFile("study_01.out"));
  const auto second = Lines(ReadFile("study_02.out"));
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(first[1].size(), 23u + 24u * 10u);
  EXPECT_EQ(second[1], kZero + " " + "    11.000000000000    ");
}

TEST_F(OutputFileTest, ThousandChannelsMakeHundredFilesWithShorterBase) {
  Case(1000, "abcdefghijklmnopqrstuvwxy");
  Run(1);
  EXPECT_EQ(Files().size(), 101u);
  for (const char* name : {"abcdefghijklmnopqrs.inf", "abcdefghijklmnopqrs_01.out",
                           "abcdefghijklmnopqrs_09.out", "abcdefghijklmnopqrs_99.out",
                           "abcdefghijklmnopqrs_100.out"})
    EXPECT_TRUE(fs::exists(name)) << name;
  // File 100 holds channels 991 to 1000.
  const auto last = Lines(ReadFile("abcdefghijklmnopqrs_100.out"));
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(Value(last[1], 1), "    991.00000000000    ");
  EXPECT_EQ(Value(last[1], 10), "    1000.0000000000    ");
  EXPECT_EQ(Lines(ReadFile("abcdefghijklmnopqrs.inf")).size(), 1000u);
}

TEST_F(OutputFileTest, LongestNamesFitTheNameText) {
  // 19 + "_r00003" + "_100.out" and 20 + "_r00003" + "_01.out" are 34.
  Case(1000, "abcdefghijklmnopqrstuvwxy");
  NRUNS = 3;
  NRUN = 3;
  NMPGBS = 1;
  MPGBS(1) = 1;
  Run(0);
  EXPECT_TRUE(fs::exists("abcdefghijklmnopqrs_r00003_100.out"));
  EXPECT_EQ(std::string("abcdefghijklmnopqrs_r00003_100.out").size(), 34u);
}

TEST_F(OutputFileTest, MultipleRunsNameTheirFiles) {
  const struct {
    int mpgbs;  // entries of the multiple-run list
    std::vector<std::string> files;
  } cases[] = {
      // Without a multiple-run list only the last run writes, without "_r".
      {0, {"study.inf", "study_01.out", "study_02.out"}},
      {2,
       {"study_r00001.inf", "study_r00001_01.out", "study_r00002.inf", "study_r00002_01.out",
        "study_r00003.inf", "study_r00003_01.out", "study_r00004.inf", "study_r00004_01.out",
        "study_r00004_02.out"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mpgbs) + " multiple-run channels");
    ClearDir();
    Case(12);
    NRUNS = 4;
    NMPGBS = c.mpgbs;
    MPGBS(1) = 3;
    MPGBS(2) = 12;
    for (int run = 1; run <= 4; ++run) {
      NRUN = run;
      LASTRUN = LVAL(run == 4);
      Run(1);
    }
    EXPECT_EQ(Files(), c.files);
  }
  // A run before the last writes only the listed channels, in list order.
  EXPECT_EQ(ReadFile("study_r00002.inf"), "chan3\nchan12\n");
  const auto lines = Lines(ReadFile("study_r00002_01.out"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], kZero + " " + "    3.0000000000000    " + " " + "    12.000000000000    ");
  EXPECT_EQ(Lines(ReadFile("study_r00004.inf")).size(), 12u);
}

TEST_F(OutputFileTest, RunThatBecomesTheLastKeepsItsFilesLayout) {
  // The files of a run before the last are opened with the multiple-run
  // list; the run then becomes the last while they are open (as the host's
  // last-run command makes it). Every record must still hold the listed
  // channels in the listed order, in the files that were opened.
  const struct {
    const char* what;
    int channels;
    std::vector<int> list;
    std::string record;  // the values of every record after the time
  } cases[] = {
      // All channels would fill the file in another order.
      {"list in reverse order", 2, {2, 1}, "     2.0000000000000    " " " "    1.0000000000000    "},
      // All channels would need a second file that was never opened.
      {"list of one file of twelve channels", 12, {3, 12},
       "     3.0000000000000    " " " "    12.000000000000    "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearDir();
    Case(c.channels);
    NRUNS = 3;
    LASTRUN = LFALSE;
    NMPGBS = static_cast<int32_t>(c.list.size());
    for (std::size_t j = 0; j < c.list.size(); ++j) MPGBS(static_cast<int>(j) + 1) = c.list[j];
    const int status = ExitStatus([] {
      MAPUNIT = UNIT_STACK_BASE;
      OUTOPENED = 0;
      OUTPUTFILE(1);
      OUTPUTFILE(3);
      NRUNS = NRUN;
      LASTRUN = LTRUE;
      NSTEP = 1;
      OUTPUTFILE(3);
      OUTPUTFILE(2);
    });
    ASSERT_EQ(status, -1) << Console();
    EXPECT_EQ(Files(), (std::vector<std::string>{"study_r00001.inf", "study_r00001_01.out"}));
    const auto lines = Lines(ReadFile("study_r00001_01.out"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(23), c.record);
    EXPECT_EQ(lines[2].substr(23), c.record);
  }
}

TEST_F(OutputFileTest, DescriptionFileHoldsTheChannelNames) {
  Case(3);
  PGBNAME(1) = "Va (kV)";
  PGBNAME(2) = "  Ia   ";
  PGBNAME(3) = std::string(200, 'x');
  Run(0);
  EXPECT_EQ(ReadFile("study.inf"), "Va (kV)\n  Ia\n" + std::string(200, 'x') + "\n");
  // The channel file starts with the title in 72 characters.
  EXPECT_EQ(ReadFile("study_01.out"), Text72("Output file test").str() + "\n");
}

TEST_F(OutputFileTest, RecordLayoutAndBoundedValues) {
  Case(12);
  const double values[] = {0.0,   0.1,     1.5,    -2.25,  99999999999999.0, 1e14,
                           0.05,  -1e-5,   1e-120, 1e300,  -1e300,           1.1e-99};
  for (int k = 1; k <= 12; ++k) PGB(k) = values[k - 1];
  OUTPUTFILE(1);
  NSTEP = 2;
  OUTPUTFILE(3);
  OUTPUTFILE(2);
  EXPECT_EQ(ReadFile("study_01.out"), ReadFile(DataPath("outfiles/study_01.out")));
  EXPECT_EQ(ReadFile("study_02.out"), ReadFile(DataPath("outfiles/study_02.out")));
  for (const auto& line : Lines(ReadFile("study_01.out"))) {
    if (line[0] == 'O') continue;  // the title
    EXPECT_EQ((line.size() - 23) % 24, 0u) << line;
  }
  // The bounds are left in the channels themselves.
  EXPECT_EQ(PGB(9), 0.0);
  EXPECT_EQ(PGB(10), 9.9999999999999e98);
  EXPECT_EQ(PGB(11), -9.9999999999999e98);
  EXPECT_EQ(PGB(12), 1.1e-99);
}

TEST_F(OutputFileTest, BoundsOfTinyAndHugeValues) {
  const struct {
    double in, out;
  } cases[] = {
      {1e-120, 0.0}, {-1e-120, 0.0}, {1e-99, 0.0}, {-1e-99, 0.0}, {2e-99, 2e-99},
      {1e300, 9.9999999999999e98}, {-1e300, -9.9999999999999e98},
      {9.9999999999999e98, 9.9999999999999e98}, {HUGE_VAL, 9.9999999999999e98},
      {-HUGE_VAL, -9.9999999999999e98}, {12.5, 12.5},
  };
  Case(static_cast<int>(std::size(cases)));
  for (std::size_t k = 0; k < std::size(cases); ++k) PGB(static_cast<int>(k) + 1) = cases[k].in;
  // Bounded even when no file is open.
  OUTPUTFILE(3);
  for (std::size_t k = 0; k < std::size(cases); ++k)
    EXPECT_EQ(PGB(static_cast<int>(k) + 1), cases[k].out) << cases[k].in;
}

TEST_F(OutputFileTest, TimeCountsFromTheSnapshotWhenAsked) {
  Case(1);
  SNAP_IIISNP = 2000;
  OUTPUTFILE(1);
  NSTEP = 2001;
  OUTPUTFILE(3);
  SNAPRELTIME = LTRUE;
  OUTPUTFILE(3);
  OUTPUTFILE(2);
  const auto lines = Lines(ReadFile("study_01.out"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].substr(0, 23), "   0.10005000000000    ");
  EXPECT_EQ(lines[2].substr(0, 23), "   0.50000000000000E-04");
}

TEST_F(OutputFileTest, FileIOnUnitAboveTheStackTop) {
  Case(21);
  MAPUNIT = 52;
  OUTPUTFILE(1);
  EXPECT_EQ(OUTOPENED, 52);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(UNIT_PATH(52 + i), "study_0" + std::to_string(i) + ".out");
  OUTPUTFILE(2);
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(UNIT_IS_OPEN(52 + i));
}

TEST_F(OutputFileTest, ListingForTheReport) {
  Case(12);
  NRUNS = 2;
  NRUN = 2;
  NMPGBS = 1;
  OUTPUTFILE(0);
  EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{
                                "        Output file: " + Text34("study_r00002_01.out").str(),
                                "        Output file: " + Text34("study_r00002_02.out").str()}));
  EXPECT_TRUE(Files().empty());
}

TEST_F(OutputFileTest, UnknownModeIsReportedAndIgnored) {
  Case(3);
  EXPECT_EQ(ExitStatus([] { OUTPUTFILE(7); }), -1);
  EXPECT_NE(Console().find("OUTPUTFILE:Unknown output file mode!"), std::string::npos);
  EXPECT_TRUE(Files().empty());
}

TEST_F(OutputFileTest, SecondOpeningEndsTheRun) {
  Case(3);
  OUTPUTFILE(1);
  EXPECT_EQ(ExitStatus([] { OUTPUTFILE(1); }), 0);
  EXPECT_NE(Console().find(" ERROR: Multiple attempt to open output files!\n"), std::string::npos);
  EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by OUTPUTFILE"),
            std::string::npos);
}

TEST_F(OutputFileTest, FileThatCannotBeOpenedEndsTheRun) {
  Case(3, "missing/study");
  EXPECT_EQ(ExitStatus([] { OUTPUTFILE(1); }), 0);
  EXPECT_NE(Console().find("KAVRO: Error while opening file: missing/study.inf"),
            std::string::npos)
      << Console();
  EXPECT_NE(Console().find("No such file or directory"), std::string::npos);
  EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by OPENFILE1"),
            std::string::npos);
}

TEST_F(OutputFileTest, TooFewFileHandlesEndTheRunWithAMessage) {
  FileLimitGuard guard;
  std::size_t open_now = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++open_now;
  Case(100);
  FileLimitGuard::SetSoft(open_now + 3);
  const int status = ExitStatus([] { OUTPUTFILE(1); });
  // Back to the full limit at once: the test's own checks need handles too.
  guard.Restore();
  EXPECT_EQ(status, 0);
  EXPECT_NE(Console().find("KAVRO: Error while opening file: study_0"), std::string::npos)
      << Console();
  EXPECT_NE(Console().find("Too many open files"), std::string::npos);
}

TEST_F(OutputFileTest, FileLimitIsRaisedForNineHundredNinetyNineFiles) {
  FileLimitGuard guard;
  const rlim_t hard = FileLimitGuard::Hard();
  if (hard != RLIM_INFINITY && hard < 1100) GTEST_SKIP() << "hard limit of open files " << hard;
  FileLimitGuard::SetSoft(256);
  const int64_t soft = RAISE_FILE_LIMIT();
  EXPECT_EQ(static_cast<rlim_t>(soft), FileLimitGuard::Soft());
  EXPECT_GE(soft, 1100);
  // A limit that is ample already is left alone.
  FileLimitGuard::SetSoft(std::min<rlim_t>(hard, 10000));
  EXPECT_EQ(RAISE_FILE_LIMIT(), static_cast<int64_t>(std::min<rlim_t>(hard, 10000)));

  // 10000 channels: 999 files open at once, the last holding 20 channels on
  // two lines of ten.
  FileLimitGuard::SetSoft(256);
  RAISE_FILE_LIMIT();
  Case(10000, "big");
  NSTEP = 1;
  ASSERT_EQ(ExitStatus([] { Run(1); }), -1) << Console();
  EXPECT_EQ(Files().size(), 1000u);
  const auto last = Lines(ReadFile("big_999.out"));
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[1].size(), 23u + 24u * 10u);
  EXPECT_EQ(Value(last[1], 1), "    9981.0000000000    ");
  // The continuation line has no time; each value keeps its blank.
  EXPECT_EQ(last[2].size(), 24u * 10u);
  EXPECT_EQ(last[2].substr(0, 24), "     9991.0000000000    ");
  EXPECT_EQ(last[2].substr(216), "     10000.000000000    ");
}

TEST_F(OutputFileTest, WriteFailuresEndTheRun) {
  // A record to a file that is gone.
  Case(3);
  OUTPUTFILE(1);
  UNIT_CLOSE(OUTOPENED + 1);
  EXPECT_EQ(ExitStatus([] { OUTPUTFILE(3); }), 0);
  EXPECT_NE(Console().find(" Error occurred while writing output file\n"), std::string::npos);
  EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by OUTPUTFILE"),
            std::string::npos);
}

TEST_F(OutputFileTest, FullDiskWhileOpeningIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // A file of the run that lands on a full device.
  for (const char* name : {"study.inf", "study_02.out"}) {
    SCOPED_TRACE(name);
    ENGINE_RESET();
    ClearDir();
    ClearConsole();
    Case(12);
    fs::create_symlink("/dev/full", name);
    EXPECT_EQ(ExitStatus([] { OUTPUTFILE(1); }), 0);
    EXPECT_NE(Console().find("\n **** PROBLEM WRITING TO OUTPUT FILE : " + Text34(name).str().substr(0, 15) +
                             " ! ****\n\n **** EXECUTION TERMINATING  ****\n"),
              std::string::npos)
        << Console();
  }
}

TEST_F(OutputFileTest, FullDiskAtCloseIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Case(3);
  OUTPUTFILE(1);
  // The records stay in the buffer until the file is closed.
  ASSERT_EQ(UNIT_OPEN_WRITE(OUTOPENED + 1, "/dev/full"), 0);
  ASSERT_EQ(ExitStatus([] { OUTPUTFILE(3); }), -1);
  EXPECT_EQ(ExitStatus([] { OUTPUTFILE(2); }), 0);
  EXPECT_NE(Console().find(" Error occurred while writing output file\n"), std::string::npos);
}

}  // namespace
}  // namespace kavro::test
