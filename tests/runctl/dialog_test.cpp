// The console dialogue with scripted keyboard input: the settings each
// answer leaves, the ".dta" notice, wrong answers with their restart and
// end, the end of the input, and the progress lines of a stand-alone run.
#include <string>
#include <tuple>
#include <vector>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "support/console_text.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

// The settings a dialogue leaves.
struct Settings {
  std::string startsrc = "DATA";
  std::string startfile = "case.map";
  bool snapon = false;
  double tsnap = 1e6;
  double runrv01 = 1e6;
  bool snaprepeat = false;
  std::string snapname = "snap";
  int nruns = 1;
  bool multirun = false;
  bool outfiles = false;
  std::string outname = "out";
  bool ploton = false;
  int wrong = 0;  // RUNIV10
};

Settings Current() {
  Settings s;
  s.startsrc = STARTSRC.trim_str();
  s.startfile = STARTFILE.trim_str();
  s.snapon = LTEST(SNAPON);
  s.tsnap = TSNAP;
  s.runrv01 = RUNRV01;
  s.snaprepeat = LTEST(SNAPREPEAT);
  s.snapname = SNAPNAME.trim_str();
  s.nruns = NRUNS;
  s.multirun = LTEST(MULTIRUN);
  s.outfiles = LTEST(OUTFILES);
  s.outname = OUTNAME.trim_str();
  s.ploton = LTEST(PLOTON);
  s.wrong = RUNIV10;
  return s;
}

// The settings in a comparable form, in the order of the fields above.
auto Tie(const Settings& s) {
  return std::tie(s.startsrc, s.startfile, s.snapon, s.tsnap, s.runrv01, s.snaprepeat, s.snapname,
                  s.nruns, s.multirun, s.outfiles, s.outname, s.ploton, s.wrong);
}

class DialogTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WriteFile(Dir() / "case.map", "DIMENSIONS:\n");
    WriteFile(Dir() / "datafile", "DIMENSIONS:\n");
  }
};

TEST_F(DialogTest, AnswersSetTheSettings) {
  const auto with = [](auto change) {
    Settings s;
    change(s);
    return s;
  };
  const struct {
    const char* what;
    const char* script;
    Settings want;
    const char* shows = "";  // console text the dialogue must show
  } cases[] = {
      {"empty first answer starts from the data", "\n0\ncase.map\n1\n0\n0\n", Settings{}},
      {"any number but 1 starts from the data", "7\n0\ncase.map\n1\n0\n0\n", Settings{}},
      {"multiple run with output files and plot", "0\n0\ncase.map\n3\n1\nstudy.case\n1\n",
       with([](Settings& s) {
         s.nruns = 3;
         s.multirun = true;
         s.outfiles = true;
         s.outname = "study.case";
         s.ploton = true;
       })},
      {"repeated snapshots to new files", "0\n-2\n0.01\nsnapA\ncase.map\n1\n0\n0\n",
       with([](Settings& s) {
         s.snapon = true;
         s.tsnap = 0.01;
         s.runrv01 = 0.01;
         s.snaprepeat = true;
         s.snapname = "snapA";
       })},
      {"repeated snapshots to one file", "0\n-1\n0.02\nsnapB\ncase.map\n1\n0\n0\n",
       with([](Settings& s) {
         s.snapon = true;
         s.tsnap = 0.02;
         s.runrv01 = 0.02;
         s.snapname = "snapB";
       })},
      {"a single snapshot", "0\n1\n0.03\nsnapC\ncase.map\n1\n0\n0\n", with([](Settings& s) {
         s.snapon = true;
         s.tsnap = 0.03;
         s.snapname = "snapC";
       })},
      // A time of 0 takes the snapshot at the finish time known now, and
      // repeated snapshots keep the interval 0: none follows the first.
      {"snapshot time 0", "0\n-1\n0\nsnapD\ncase.map\n1\n0\n0\n", with([](Settings& s) {
         s.snapon = true;
         s.tsnap = 0.5;
         s.runrv01 = 0.0;
         s.snapname = "snapD";
       }),
       "\n Warning: Invalid snap time.\n Snap will be taken at the end of the run\n"},
      // A blank snapshot name asks again from the time on.
      {"blank snapshot name", "0\n1\n0.03\n snapE\n0.04\nsnapE\ncase.map\n1\n0\n0\n",
       with([](Settings& s) {
         s.snapon = true;
         s.tsnap = 0.04;
         s.snapname = "snapE";
         s.wrong = 1;
       })},
      {"wrong run counts", "0\n0\ncase.map\n0\n10001\n2\n0\n0\n", with([](Settings& s) {
         s.nruns = 2;
         s.multirun = true;
         s.wrong = 2;
       })},
      {"a refused count leaves a single run", "0\n0\ncase.map\n20000\n1\n0\n0\n",
       with([](Settings& s) { s.wrong = 1; })},
      {"only 0 and 1 for the output file and the plot", "0\n0\ncase.map\n1\n2\n0\n-1\n0\n",
       with([](Settings& s) { s.wrong = 2; })},
      {"a whole number is read from 6 characters", "0\n0\ncase.map\n  1 0  7\n0\n0\n",
       with([](Settings& s) {
         s.nruns = 10;
         s.multirun = true;
       })},
      {"letters are a wrong answer", "abc\n0\n0\ncase.map\n1\n0\n0\n",
       with([](Settings& s) { s.wrong = 1; })},
      // At the end of the input the whole numbers take their presets: data,
      // no snapshot, one run, an output file, a plot; names keep theirs.
      {"input ends before the first answer", "", with([](Settings& s) {
         s.startfile = "datafile";
         s.outfiles = true;
         s.ploton = true;
       })},
      {"input ends after the map file", "0\n0\ncase.map\n", with([](Settings& s) {
         s.outfiles = true;
         s.ploton = true;
       })},
      {"input ends after the output name", "0\n0\ncase.map\n4\n1\nrun4", with([](Settings& s) {
         s.nruns = 4;
         s.multirun = true;
         s.outfiles = true;
         s.outname = "run4";
         s.ploton = true;
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    KEYBOARD_SCRIPT(c.script);
    ClearConsole();
    ASSERT_EQ(ExitStatus(DIALOG), -1) << Console();
    const Settings got = Current();
    EXPECT_EQ(Tie(got), Tie(c.want));
    EXPECT_NE(Console().find(c.shows), std::string::npos) << Console();
    EXPECT_EQ(MAPFILE, STARTFILE);
    EXPECT_FALSE(LTEST(SNAPRELTIME));
    EXPECT_FALSE(UNIT_IS_OPEN(MAPUNIT));
  }
}

TEST_F(DialogTest, ConsoleOfAPlainDialogue) {
  KEYBOARD_SCRIPT("\n0\ncase.map\n2\n0\n1\n");
  ASSERT_EQ(ExitStatus(DIALOG), -1);
  const std::vector<std::string> want = {
      "",
      " IS CASE STARTING FROM DATA INPUT OR SNAPSHOT? ",
      " ENTER 0 FOR DATA,  1 FOR SNAPSHOT:",
      "",
      " IS A SNAPSHOT REQUIRED? ",
      " ENTER 0 FOR NO SNAPSHOT,",
      "       1 FOR A SINGLE SNAP,",
      "      -1 FOR INCREMENTAL SNAPS TO SAME FILE,",
      "      -2 FOR INCREMENTAL SNAPS TO NEW FILES:",
      "",
      " ENTER MAP FILE NAME:",
      " (case_name.map)",
      "",
      " ENTER NUMBER OF RUNS REQUIRED:",
      "",
      " IS OUTPUT FILE REQUIRED?",
      " ENTER 0 FOR NO OUTPUT FILE,",
      "       1 TO WRITE AN OUTPUT FILE:",
      "",
      " ONLY THE LAST RUN OF MULTIPLE RUNS CAN PRODUCE A SCREEN PLOT.",
      "",
      " TO WRITE A SCREEN PLOT, ENTER 1,",
      " ENTER 0 TO PREVENT A SCREEN PLOT: ",
  };
  EXPECT_EQ(ConsoleLines(), want);
}

TEST_F(DialogTest, DataFileNameBecomesTheMapFile) {
  KEYBOARD_SCRIPT("0\n0\ncase.dta\n1\n0\n0\n");
  ASSERT_EQ(ExitStatus(DIALOG), -1) << Console();
  EXPECT_EQ(STARTFILE, "case.map");
  EXPECT_EQ(MAPFILE, "case.map");
  EXPECT_EQ(STARTSRC, "DATA");
  EXPECT_FALSE(LTEST(SNAPON));
  EXPECT_NE(Console().find("\n Warning: case.dta has been interpreted as\n      >>> case.map <<<\n"),
            std::string::npos)
      << Console();
  // A ".dat" name the same way; a name without either is taken as it is.
  ENGINE_RESET();
  KEYBOARD_SCRIPT("0\n0\ncase.dat\n1\n0\n0\n");
  ClearConsole();
  ASSERT_EQ(ExitStatus(DIALOG), -1);
  EXPECT_EQ(STARTFILE, "case.map");
  EXPECT_EQ(Count(Console(), "has been interpreted as"), 1);
}

TEST_F(DialogTest, ThirdWrongAnswerRestartsAndFourthEnds) {
  // Three wrong answers: 101 and 102 each time, 108 after the third, then
  // the dialogue starts again from its first question and completes.
  KEYBOARD_SCRIPT("x\nx\nx\n0\n0\ncase.map\n1\n0\n0\n");
  ASSERT_EQ(ExitStatus(DIALOG), -1) << Console();
  EXPECT_EQ(Count(Console(), "\n **** NON-VALID RESPONSE ****\n"), 3);
  EXPECT_EQ(Count(Console(), "\n **** PLEASE TRY AGAIN ****\n"), 3);
  EXPECT_EQ(Count(Console(), "\n **** THIS IS YOUR LAST CHANCE! ****\n\n"), 1);
  EXPECT_EQ(Count(Console(), "IS CASE STARTING FROM DATA INPUT OR SNAPSHOT?"), 4);
  EXPECT_EQ(RUNIV10, 3);

  // The count runs over the whole dialogue: wrong answers to different
  // questions add up, and the fourth ends the engine.
  ENGINE_RESET();
  ClearConsole();
  KEYBOARD_SCRIPT("x\n0\n0\ncase.map\n5\n7\n1\nout\n9\nx\n");
  EXPECT_EQ(ExitStatus(DIALOG), 0);
  EXPECT_EQ(RUNIV10, 4);
  EXPECT_EQ(Count(Console(), "NON-VALID RESPONSE"), 4);
  EXPECT_EQ(Count(Console(), "PLEASE TRY AGAIN"), 3);
  EXPECT_EQ(Count(Console(), "LAST CHANCE"), 1);
  EXPECT_NE(Console().find(" **** SORRY, MAXIMUM OF FOUR ATTEMPTS ALLOWED ****\n\n\n"
                           " **** EXECUTION TERMINATING  ****\n"),
            std::string::npos)
      << Console();
}

TEST_F(DialogTest, MissingMapFileCountsAsWrongAnswer) {
  // Message 103 in place of 101 and 102; the third restarts; at the end of
  // the input the preset name "datafile" is missing too, and the fourth
  // ends the engine.
  std::filesystem::remove(Dir() / "datafile");
  KEYBOARD_SCRIPT("0\n0\nmissing_case.map\nmissing_case.map\nmissing_case.map\n");
  EXPECT_EQ(ExitStatus(DIALOG), 0);
  EXPECT_EQ(Count(Console(), "\n **** INPUT FILE missing_ca DOES NOT EXIST! ****\n\n"), 3);
  EXPECT_EQ(Count(Console(), "\n **** INPUT FILE datafile   DOES NOT EXIST! ****\n\n"), 1);
  EXPECT_EQ(Count(Console(), "NON-VALID RESPONSE"), 0);
  EXPECT_EQ(Count(Console(), "LAST CHANCE"), 1);
  EXPECT_EQ(Count(Console(), "SORRY, MAXIMUM OF FOUR ATTEMPTS ALLOWED"), 1);
  // The message names the file as it was entered.
  ENGINE_RESET();
  ClearConsole();
  KEYBOARD_SCRIPT("0\n0\nother.dta\ncase.map\n1\n0\n0\n");
  ASSERT_EQ(ExitStatus(DIALOG), -1);
  EXPECT_NE(Console().find(" **** INPUT FILE other.dta  DOES NOT EXIST! ****"), std::string::npos);
  EXPECT_EQ(RUNIV10, 1);
}

TEST_F(DialogTest, SnapshotStartAsksTimeLabelAndChecksTheSnapshot) {
  // 306 takes only 0 or 1; then the snapshot is checked, which ends the run
  // when there is no such file.
  KEYBOARD_SCRIPT("1\n0\n2\n1\n1\n0\n0\n\nrun.snp\n");
  EXPECT_EQ(ExitStatus(DIALOG), 0);
  EXPECT_EQ(STARTSRC, "SNAP");
  EXPECT_TRUE(LTEST(SNAPRELTIME));
  EXPECT_EQ(STARTFILE, "run.snp");
  EXPECT_EQ(RUNIV10, 2);  // the 2 and the blank snapshot name
  EXPECT_EQ(Count(Console(), "RE-LABEL THE OUTPUT OF TIME"), 2);
  EXPECT_EQ(Count(Console(), "ENTER FILENAME TO PICK UP SNAPSHOT:"), 2);
  EXPECT_EQ(Count(Console(), "ENTER MAP FILE NAME:"), 0);
  EXPECT_NE(Console().find("KAVRO: Error while opening file for read: run.snp"), std::string::npos);
  EXPECT_NE(Console().find("ERROR: Abnormal termination of KAVRO by OPENFILE1"), std::string::npos);
}

TEST_F(DialogTest, ProgressLinesAtEachTenth) {
  const auto percents = [this](int nsteps, int every, int snap, int first_step) {
    NSTEPS = nsteps;
    SNAP_IIISNP = snap;
    ClearConsole();
    for (NSTEP = first_step; NSTEP <= first_step + nsteps; ++NSTEP)
      if ((NSTEP - first_step) % every == 0) PROGRESSMSG(false);
    std::vector<std::string> lines = ConsoleLines();
    return lines;
  };
  const auto line = [](const char* pct) { return std::string(" => This run is ") + pct + "% complete."; };

  NRUN = 1;
  std::vector<std::string> tenths;
  for (const char* p : {" 10", " 20", " 30", " 40", " 50", " 60", " 70", " 80", " 90", "100"})
    tenths.push_back(line(p));
  EXPECT_EQ(percents(1000, 1, 0, 0), tenths);

  // Output every third step: the first output step at or after each tenth.
  NRUN = 2;
  std::vector<std::string> thirds;
  for (const char* p : {" 12", " 21", " 30", " 42", " 51", " 60", " 72", " 81", " 90"})
    thirds.push_back(line(p));
  EXPECT_EQ(percents(100, 3, 0, 0), thirds);

  // After a snapshot the steps count from the snapshot's.
  NRUN = 3;
  const auto snap = percents(1999, 1, 2000, 2001);
  ASSERT_EQ(snap.size(), 10u);
  EXPECT_EQ(snap.front(), line(" 10"));
  EXPECT_EQ(snap.back(), line("100"));

  // A run without steps is complete at its one step.
  NRUN = 4;
  EXPECT_EQ(percents(0, 1, 0, 0), std::vector<std::string>{line("100")});

  // Nothing under the host.
  NRUN = 5;
  NSTEPS = 10;
  ClearConsole();
  for (NSTEP = 0; NSTEP <= 10; ++NSTEP) PROGRESSMSG(true);
  EXPECT_EQ(Console(), "");
}

}  // namespace
}  // namespace kavro::test
