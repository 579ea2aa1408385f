// The engine main program run stand-alone on small map files: the number of
// steps, multiple runs and their end, the output files of each run, the
// snapshot warnings, the end-of-simulation report and the release of the
// storage.
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/recording_case.h"
#include "support/restart_dialog.h"
#include "support/snapshot_case.h"

namespace kavro::test {
namespace {

struct MapSpec {
  int subsystems = 1;
  std::string time_step = "5.0E-5";
  std::string print_step = "5.0E-5";
  std::string finish = "1.0E-3";
  int channels = 2;
  std::string extra;  // further sections before ENDCASE:
};

std::string MapText(const MapSpec& m) {
  std::string t = "DIMENSIONS:\n";
  t += "NODES = " + std::to_string(m.subsystems > 0 ? 3 : 0) + "\n";
  t += "SUBSYS = " + std::to_string(m.subsystems) + "\n";
  t += "PGBS = " + std::to_string(m.channels) + "\n";
  t += "PARAMETERS:\n";
  t += "TIME_STEP = " + m.time_step + "\nPRINT_STEP = " + m.print_step +
       "\nFINISH_TIME = " + m.finish + "\n";
  if (m.subsystems > 0) {
    t += "SUBSYSDIM:\n" + std::to_string(m.subsystems);
    for (int s = 0; s < m.subsystems; ++s) t += " 3";
    t += "\n";
  }
  return t + m.extra + "ENDCASE:\n";
}

struct Answers {
  int runs = 1;
  bool output = false;
  std::string snapshot = "0";  // the snapshot answer and, when not 0, time and name
};

// The dialogue's answers, in its order: start from the case files, the
// snapshot, the map file, the runs, the output file and the plot.
std::string Script(const Answers& a) {
  std::string s = "0\n" + a.snapshot + "\ncase.map\n" + std::to_string(a.runs) + "\n";
  s += a.output ? "1\nres\n" : "0\n";
  return s + "0\n";
}

// "hh:mm:ss".
bool IsClock(const std::string& t) {
  if (t.size() != 8 || t[2] != ':' || t[5] != ':') return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7})
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  return true;
}

class EngineMainTest : public EngineTest {
 protected:
  // Runs the engine main program on the map file; the exit status of an
  // abnormal end, or -1.
  int Engine(const MapSpec& map, const Answers& answers, bool v4 = false) {
    WriteFile("case.map", MapText(map));
    KEYBOARD_SCRIPT(Script(answers));
    return ExitStatus([v4] { ENGINE_MAIN(v4, false); });
  }
  int Count(const std::string& text) const { return test::Count(Console(), text); }
  // The console lines from the one that holds `first` on, trailing blanks
  // removed.
  std::vector<std::string> LinesFrom(const std::string& first) const {
    std::vector<std::string> out;
    for (const std::string& l : ConsoleLines()) {
      if (out.empty() && l.find(first) == std::string::npos) continue;
      out.emplace_back(rtrim_view(l));
    }
    return out;
  }
};

TEST_F(EngineMainTest, FinishTimeOverTimeStepGivesTheSteps) {
  RecordingCase rc;
  MapSpec m;
  m.finish = "0.5";
  m.print_step = "1.0E-3";
  ASSERT_EQ(Engine(m, {}), -1) << Console();
  EXPECT_EQ(NSTEPS, 10000);
  const auto dyn = rc.Of(Entry::DYN);
  ASSERT_EQ(dyn.size(), 10001u);
  EXPECT_EQ(dyn.front().nstep, 0);
  EXPECT_EQ(dyn.front().time, 0.0);
  EXPECT_EQ(dyn.back().nstep, 10000);
  EXPECT_NEAR(dyn.back().time, 0.5, 1e-12);
}

TEST_F(EngineMainTest, StepCountRoundsHalvesAwayFromZero) {
  struct Case {
    const char* finish;
    int32_t nsteps;
  };
  // Time step 0.25 s: the quotients are exact.
  for (const Case& c : std::vector<Case>{{"0.625", 3}, {"0.375", 2}, {"0.6", 2}, {"0.65", 3}}) {
    SCOPED_TRACE(c.finish);
    ENGINE_RESET();
    MapSpec m;
    m.time_step = m.print_step = "0.25";
    m.finish = c.finish;
    ASSERT_EQ(Engine(m, {}), -1) << Console();
    EXPECT_EQ(NSTEPS, c.nsteps);
  }
}

// A start from a snapshot runs on to its own finish time after the
// snapshot's steps, so the two together must stay within the step counter
// even where the finish time alone does. The snapshot fixture's snapshot of
// step 5, restarted to run one step more than the counter leaves after it,
// ends before any step with the total named; one step less reaches the
// counter's last step and is accepted. Either restart is cut short by the
// user stop in its first step, so that a run the check lets through ends at
// once instead of running two thousand million steps.
TEST_F(EngineMainTest, SnapshotStepsAndTheFinishTimeTogetherStayWithinTheStepCounter) {
  constexpr int32_t SNAP_STEP = 5;
  SNAPCASE_FILES(SNAPCASE_DT, 10 * SNAPCASE_DT);
  {
    SnapshotCase sc;
    ASSERT_EQ(RUN_ENGINE(DataStart(Timed("1", SNAP_STEP * SNAPCASE_DT, "z"), "a")), -1) << Console();
  }

  struct Case {
    const char* what;
    int32_t after;  // steps to run after the snapshot
    int status;
  };
  const std::vector<Case> cases = {
      {"one step past the counter", LASTSTEP_MAX - SNAP_STEP + 1, 0},
      {"up to the counter's last step", LASTSTEP_MAX - SNAP_STEP, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    SnapshotCase sc;
    int32_t last_step = 0;
    sc.at_step = [&last_step] {
      if (last_step != 0) return;
      last_step = NSTEPFIN;
      USER_ENDSIM(LFALSE);
    };
    // The time to run on is the dialogue's last answer.
    ASSERT_EQ(RUN_ENGINE(SnapStart("z.snp", c.after * SNAPCASE_DT, "0", "b")), c.status) << Console();
    const std::string& console = Console();
    ASSERT_EQ(Count("How long do you want to run the case?"), 1) << console;
    if (c.status == 0) {
      // The finish time named is the total, and no step was taken.
      EXPECT_EQ(std::lround(FINTIM / SNAPCASE_DT), int64_t{LASTSTEP_MAX} + 1);
      const std::string frame(57, '=');
      // The check's lines end the console, with the abnormal end.
      const std::string tail =
          " ERROR: Too many time-steps: FINISH_TIME = 107374.18235 at TIME_STEP = 0.5E-04 ends at "
          "step 2147483647.0\n The step counter goes no further than step 2147483646\n " +
          frame + "\n ERROR: Abnormal termination of KAVRO by ENGINE_MAIN \n " + frame + "\n \n";
      ASSERT_GE(console.size(), tail.size());
      EXPECT_EQ(console.substr(console.size() - tail.size()), tail);
      EXPECT_EQ(last_step, 0);
      EXPECT_TRUE(sc.records.empty());
      continue;
    }
    EXPECT_EQ(Count("Too many time-steps"), 0) << console;
    EXPECT_EQ(last_step, LASTSTEP_MAX);
    EXPECT_EQ(NSTEPS, LASTSTEP_MAX - SNAP_STEP - 1);
    ASSERT_EQ(sc.records.size(), 2u);
    EXPECT_EQ(sc.records.front().step, SNAP_STEP + 1);
  }
}

TEST_F(EngineMainTest, OutputFilesOpenInTheFirstStepOfEachRunThatWritesThem) {
  for (bool multirun_channels : {false, true}) {
    SCOPED_TRACE(multirun_channels);
    ENGINE_RESET();
    ClearConsole();
    RecordingCase rc;
    MapSpec m;
    if (multirun_channels) m.extra = "MPGBS:\n1 2\n";
    Answers a;
    a.runs = 3;
    a.output = true;
    ASSERT_EQ(Engine(m, a), -1) << Console();
    for (int32_t run = 1; run <= 3; ++run) {
      SCOPED_TRACE(run);
      const bool writes = multirun_channels || run == 3;
      bool seen = false;
      for (const EntryCall& c : rc.calls) {
        if (c.nrun != run || c.nstep != 0) continue;
        seen = true;
        // Opened between the dynamics and the output part of step 0.
        if (c.entry == Entry::DYN) {
          EXPECT_EQ(c.outopened, 0);
        } else if (c.entry == Entry::OUT) {
          EXPECT_EQ(c.outopened != 0, writes);
        }
      }
      EXPECT_TRUE(seen);
    }
    // The report lists what each run wrote.
    const std::vector<std::string> listed = [&] {
      std::vector<std::string> v;
      for (const std::string& l : ConsoleLines())
        if (l.find("Output file: ") != std::string::npos) v.emplace_back(rtrim_view(l));
      return v;
    }();
    const std::vector<std::string> want =
        multirun_channels ? std::vector<std::string>{"        Output file: res_r00001_01.out",
                                                     "        Output file: res_r00002_01.out",
                                                     "        Output file: res_r00003_01.out"}
                          : std::vector<std::string>{"        Output file: res_01.out"};
    EXPECT_EQ(listed, want);
  }
}

TEST_F(EngineMainTest, UserStopInTheSecondOfThreeRunsMakesNoThird) {
  RecordingCase rc;
  rc.action = [](Entry e, const EntryCall& c) {
    if (e == Entry::DYN && c.nrun == 2 && c.nstep == 3) USER_ENDSIM(LTRUE);
  };
  MapSpec m;
  m.subsystems = 2;
  m.extra = "MPGBS:\n1 1\n";
  Answers a;
  a.runs = 3;
  a.output = true;
  ASSERT_EQ(Engine(m, a), -1) << Console();

  std::vector<int32_t> last_step(4, -1);
  for (const EntryCall& c : rc.Of(Entry::DYN)) last_step[static_cast<std::size_t>(c.nrun)] = c.nstep;
  EXPECT_EQ(last_step, (std::vector<int32_t>{-1, 20, 4, -1}));
  // The final step of the shortened run still has its flag.
  EXPECT_TRUE(rc.Of(Entry::DYN).back().endstep);
  EXPECT_EQ(Count("=> KAVRO Run #     1 of     3 Started..."), 1);
  EXPECT_EQ(Count("=> Completed run #     2 of     2"), 1);
  EXPECT_EQ(Count("Run #     3"), 0);
  EXPECT_EQ(Count("MERIX aborted"), 0);  // not a stop of the host
  // The switching counts of every subsystem, once, after the last run made.
  EXPECT_EQ(Count("Number of Matrix Switchings in SS#   1 is:        0"), 1);
  EXPECT_EQ(Count("Number of Matrix Switchings in SS#   2 is:        0"), 1);
  EXPECT_EQ(Count("        Output file: res_r00001_01.out"), 1);
  EXPECT_EQ(Count("        Output file: res_r00002_01.out"), 1);
  EXPECT_EQ(Count("_r00003"), 0);
}

TEST_F(EngineMainTest, EveryRunStartsTheRefactoringCountsAndRowsAfresh) {
  RecordingCase rc;
  std::vector<int32_t> seen;  // MXINV(2) and NETXW04(2) at each run's first entry
  rc.action = [&](Entry e, const EntryCall& c) {
    if (e == Entry::DYNI) seen.insert(seen.end(), {MXINV(2), NETXW04(2)});
    if (e == Entry::DYN && c.nrun == 1) {
      MXINV(2) = 3;
      NETXW04(2) += 1;
    }
  };
  MapSpec m;
  m.subsystems = 2;
  Answers a;
  a.runs = 2;
  ASSERT_EQ(Engine(m, a), -1) << Console();
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 1, 0}));
  // The count of the last run only.
  EXPECT_EQ(Count("Number of Matrix Switchings in SS#   2 is:        0"), 1);
}

TEST_F(EngineMainTest, EveryRunStartsTheChatterStatesOfItsNodesAndBranches) {
  RecordingCase rc;
  std::vector<int32_t> seen;  // at each run's first entry
  rc.action = [&](Entry e, const EntryCall& c) {
    if (e == Entry::DYNI)
      seen.insert(seen.end(), {NBUS(1), NBRANCH(1), CHATND1(2, 1), CHATND2(2, 1), CHATBR1(2, 1),
                               CHATBR2(2, 1)});
    if (e == Entry::DYN && c.nrun == 1) {
      CHATND1(2, 1) = 0;
      CHATND2(2, 1) = 5;
      CHATBR1(2, 1) = 0;
      CHATBR2(2, 1) = 3;
    }
  };
  WriteFile("page.dta", "BRANCHES:\n1 0 R 10.0\n2 0 R 20.0\nENDPAGE:\n");
  MapSpec m;
  m.extra = "MAP: page.dta\n1 2 1 2\n";
  Answers a;
  a.runs = 2;
  std::string map = MapText(m);
  map.replace(map.find("PGBS"), 0, "BRANCHES = 2\nNNODES = 4\n");
  WriteFile("case.map", map);
  KEYBOARD_SCRIPT(Script(a));
  ASSERT_EQ(ExitStatus([] { ENGINE_MAIN(false, false); }), -1) << Console();
  // Two nodes and two branches in each run.
  EXPECT_EQ(seen, (std::vector<int32_t>{2, 2, LTRUE, 0, LTRUE, 0, 2, 2, LTRUE, 0, LTRUE, 0}));
}

TEST_F(EngineMainTest, ManyRepeatedSnapshotsAreWarnedAboutOnTheFirstRun) {
  struct Case {
    const char* what;
    int subsystems;
    int runs;
    std::string snapshot;  // answers
    std::string finish;
    int warnings;     // "Warning: Too many snapshots"
    std::string note;  // the numbered message, "" when none
  };
  const std::string interval_64 = "-2\n0.0078125\nsnp";  // 0.5 s / 2^-7 = 64 files
  const std::vector<Case> cases = {
      {"64 files, three subsystems", 3, 1, interval_64, "0.5", 3,
       " **** WARNING!  ---      64 SNAP FILES WILL BE WRITTEN TO DIFFERENT FILES! ****"},
      {"in a multiple run, once per subsystem of the first run", 3, 2, interval_64, "0.5", 3,
       " **** WARNING!  ---      64 SNAP FILES WILL BE WRITTEN TO DIFFERENT FILES DURING THE "
       "LAST MULTIPLE RUN! ****"},
      {"no subsystem", 0, 1, interval_64, "0.5", 0,
       " **** WARNING!  ---      64 SNAP FILES WILL BE WRITTEN TO DIFFERENT FILES! ****"},
      {"11 files", 1, 1, "-2\n0.0625\nsnp", "0.6875", 1,
       " **** WARNING!  ---      11 SNAP FILES WILL BE WRITTEN TO DIFFERENT FILES! ****"},
      {"10 files", 1, 1, "-2\n0.0625\nsnp", "0.625", 0, ""},
      {"repeated to the same file", 3, 1, "-1\n0.0078125\nsnp", "0.5", 0, ""},
      // An interval of 0 takes one snapshot, at the finish time.
      {"numbered files every 0 s", 3, 1, "-2\n0\nsnp", "0.5", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    MapSpec m;
    m.subsystems = c.subsystems;
    m.time_step = m.print_step = "6.103515625E-5";  // 2^-14 s
    m.finish = c.finish;
    Answers a;
    a.runs = c.runs;
    a.snapshot = c.snapshot;
    ASSERT_EQ(Engine(m, a), -1) << Console();
    EXPECT_EQ(Count("Warning: Too many snapshots"), c.warnings);
    if (c.note.empty()) {
      EXPECT_EQ(Count("SNAP FILES WILL BE WRITTEN"), 0);
      continue;
    }
    const std::vector<std::string> lines = LinesFrom(c.note);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], c.note);
    EXPECT_EQ(lines[1], "                MORE THAN 10 IS CONSIDERED EXCESSIVE !");
    EXPECT_EQ(lines[3], " **** EXECUTION CONTINUING ****");
    EXPECT_EQ(Count("SNAP FILES WILL BE WRITTEN"), 1);
    // The warnings come first.
    EXPECT_LT(Console().rfind("Warning: Too many snapshots") + 1, Console().find(c.note) + 1);
  }
}

TEST_F(EngineMainTest, ReportShowsStartAndStopOrStopElapsedAndCpuTimes) {
  for (bool v4 : {false, true}) {
    SCOPED_TRACE(v4);
    ENGINE_RESET();
    ClearConsole();
    MapSpec m;
    Answers a;
    a.runs = 2;
    ASSERT_EQ(Engine(m, a, v4), -1) << Console();
    const std::vector<std::string> r = LinesFrom("         Input file: case.map");
    ASSERT_GE(r.size(), 6u) << Console();
    EXPECT_EQ(r[0], "         Input file: case.map");
    EXPECT_EQ(r[1], "Multiple run output: mrun");
    const auto& t = STARTTIME;
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", t[0], t[1], t[2]);
    char start[16];
    std::snprintf(start, sizeof start, "%02d:%02d:%02d", t[3], t[4], t[5]);
    if (!v4) {
      EXPECT_EQ(r[2], "");
      EXPECT_EQ(r[3], std::string("         Start Date: ") + date);
      EXPECT_EQ(r[4], std::string("         Start Time: ") + start);
      EXPECT_TRUE(IsClock(r[5].substr(std::min<std::size_t>(r[5].size(), 21))));
      EXPECT_EQ(r[5].substr(0, 21), "          Stop Time: ");
    } else {
      EXPECT_EQ(r[2].substr(0, 21), "          Stop Time: ");
      EXPECT_EQ(r[3].substr(0, 21), "       Elapsed Time: ");
      EXPECT_TRUE(IsClock(r[3].substr(std::min<std::size_t>(r[3].size(), 21))));
      EXPECT_EQ(Count("     Total CPU Time: 00:00:00.000"), 1);
      EXPECT_EQ(Count("Start Date"), 0);
    }
  }
}

TEST_F(EngineMainTest, ElapsedTimeBorrowsFieldByFieldAcrossMidnight) {
  struct Case {
    ClockTime start, stop, elapsed;
  };
  const std::vector<Case> cases = {
      {{23, 59, 50}, {0, 0, 10}, {0, 0, 20}},
      {{10, 0, 0}, {10, 0, 0}, {0, 0, 0}},
      {{12, 30, 45}, {13, 10, 15}, {0, 39, 30}},
      {{10, 0, 0}, {9, 59, 59}, {23, 59, 59}},
      {{0, 0, 1}, {23, 59, 59}, {23, 59, 58}},
  };
  for (const Case& c : cases) {
    const ClockTime e = ELAPSED_TIME(c.start, c.stop);
    EXPECT_EQ((std::vector<int32_t>{e.hour, e.minute, e.second}),
              (std::vector<int32_t>{c.elapsed.hour, c.elapsed.minute, c.elapsed.second}))
        << c.start.hour << ':' << c.start.minute << ':' << c.start.second;
  }
}

TEST_F(EngineMainTest, SwitchingCountsComeWithTheRunThatIsTheLast) {
  // A run added at the end of what was the last run, as the host adds one on
  // request: the counts wait for the added run.
  RecordingCase rc;
  rc.action = [](Entry e, const EntryCall& c) {
    if (e == Entry::OUT && c.nrun == 1 && c.endstep) NRUNS = 2;
  };
  MapSpec m;
  m.subsystems = 2;
  ASSERT_EQ(Engine(m, {}), -1) << Console();
  EXPECT_EQ(rc.Of(Entry::DYNI).size(), 2u);
  EXPECT_EQ(Count("Number of Matrix Switchings in SS#   1 is:        0"), 1);
  EXPECT_EQ(Count("Number of Matrix Switchings in SS#   2 is:        0"), 1);
}

// What each release of the end finds: the engine arrays go first, then the
// host's monitor tables, then the subsystem matrices; the same at the end of
// the program and at a stand-alone abnormal end.
TEST_F(EngineMainTest, StorageIsReleasedInItsOrder) {
  static std::vector<std::string> trace;
  for (bool abnormal : {false, true}) {
    SCOPED_TRACE(abnormal);
    ENGINE_RESET();
    ClearConsole();
    trace.clear();
    FREESTORAGE.TRACE = [](std::string_view release) {
      trace.push_back(std::string(release) + (STOR.allocated() ? " STOR" : "") +
                      (MONVAL2.allocated() ? " MONVAL2" : "") +
                      (SUBSYSDIM.allocated() ? " SUBSYSDIM" : "") + (GM_ALL.allocated() ? " GM" : ""));
    };
    RecordingCase rc;
    rc.action = [abnormal](Entry e, const EntryCall& c) {
      if (e != Entry::DYN || c.nstep != 1) return;
      ALLOC_MONTAB(2, 2, 2, 1, 1);  // as the host's start-up command 17 does
      if (abnormal) ABNORMAL_END("MYMODEL", 0);
    };
    MapSpec m;
    ASSERT_EQ(Engine(m, {}), abnormal ? 0 : -1) << Console();
    EXPECT_EQ(trace, (std::vector<std::string>{"FREE_ALL MONVAL2 SUBSYSDIM GM", "FREE_MONTAB SUBSYSDIM GM",
                                               "FREE_SSMAT"}));
  }
}

TEST_F(EngineMainTest, StartReportBannerAndReleaseOfAllStorage) {
  MapSpec m;
  ASSERT_EQ(Engine(m, {}), -1) << Console();
  EXPECT_EQ(VERSION, 4.5);
  EXPECT_EQ(Count("    KAVRO  Version 4.50"), 1);
  EXPECT_EQ(Count(" KAVRO AC & DC Simulation run on "), 1);
  EXPECT_EQ(Count(" The Current Time is  "), 1);
  const std::vector<std::string> banner = LinesFrom(" * ");
  ASSERT_GE(banner.size(), 2u);
  EXPECT_NE(banner[0].find(BUILDTEXT.trim_str()), std::string::npos);
  EXPECT_EQ(banner[1], " ****");
  EXPECT_EQ(BUILDTEXT.sub(1, 7), "Build# ");
  // Everything the run allocated is released again.
  EXPECT_FALSE(STOR.allocated());
  EXPECT_FALSE(NBUS.allocated());
  EXPECT_FALSE(SUBSYSDIM.allocated());
  EXPECT_FALSE(GM_ALL.allocated());
}

TEST_F(EngineMainTest, CaseWithoutChannelsWritesNoOutputFiles) {
  RecordingCase rc;
  MapSpec m;
  m.channels = 0;
  Answers a;
  a.output = true;
  ASSERT_EQ(Engine(m, a), -1) << Console();
  EXPECT_FALSE(LTEST(OUTFILES));
  for (const EntryCall& c : rc.calls) EXPECT_EQ(c.outopened, 0);
  EXPECT_EQ(Count("Output file:"), 0);
}

}  // namespace
}  // namespace kavro::test
