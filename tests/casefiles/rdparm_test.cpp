// The PARAMETERS: section: what each key stores, its checks and messages,
// the adjustments after the section, and the section as WRITEPARM writes it
// and RDPARM reads it back.
#include <functional>
#include <string>
#include <vector>

#include "case_fixture.h"

namespace kavro::test {
namespace {

// A component message as the stand-alone console shows it.
std::string Note(const std::string& text) { return " " + text + "[ 0 : 0 ]\n"; }

// Drives RDPARM through a small case file built in memory by each test. ReadParams prepares the
// run number, the array sizes and the open section, and hands back how the call ended.
// ExpectSettings then compares the arrays that the keys fill. Both work on the engine's global
// state, so a test that loops over cases must reset the engine before each one.
class RdparmTest : public CaseTest {
 protected:
  // RDPARM over a section holding `lines`, in a case of `nss` subsystems
  // (working dimension at least 1). The exit status, or -1.
  int ReadParams(const std::string& lines, int32_t nss = 2, int32_t run = 1) {
    // The run number must stand before the section is read, because some notices depend on it: the
    // solution method is reported in run 1 and passed over in silence in run 2.
    NRUN = run;
    Allocate({{1, 4}, {2, nss}});
    // The closing "ENDCASE:" gives RDPARM a next key to stop at. It is joined directly to `lines`,
    // so a non-empty argument must end with a line feed, or the key would become part of the last
    // parameter line.
    OpenAtKey("PARAMETERS:\n" + lines + "ENDCASE:\n");
    return ExitStatus(RDPARM);
  }
  // Every per-subsystem setting of subsystems 1 to n.
  static void ExpectSettings(int n, double chatter, double short_circuit, int32_t interpolate,
                             int32_t remove, int32_t detect, int32_t extrapolate) {
    // Subsystems count from 1. One line of the section sets all of them alike, so the same
    // expected values hold for each index up to n.
    for (int s = 1; s <= n; ++s) {
      SCOPED_TRACE("subsystem " + std::to_string(s));
      EXPECT_EQ(CHATTER_LEVEL(s), chatter);
      // This is the inverse of the resistance in the file: a line with 0.001 ohm is expected here
      // as 1000.0, and the default of 1.0E8 corresponds to 1.0E-8 ohm.
      EXPECT_EQ(SHORT_CIRCUIT(s), short_circuit);
      EXPECT_EQ(INTERPOLATE(s), interpolate);
      EXPECT_EQ(REMOVE_CHATTER(s), remove);
      EXPECT_EQ(DETECT_CHATTER(s), detect);
      EXPECT_EQ(EXTRAPOLATE(s), extrapolate);
      // The rule code takes no argument because RDPARM leaves 0, the trapezoidal rule, whatever
      // word the SOLUTION line holds.
      EXPECT_EQ(SOLUTION(s), 0);
    }
  }
};

// The three lines that keep the adjustments after the section quiet.
const std::string kTimes = "TIME_STEP = 5.0E-5\nPRINT_STEP = 1.0E-3\nFINISH_TIME = 0.5\n";

// The adjustments form a chain, and their order shows in the messages. The missing time step
// becomes 50 usec first, the print step is then raised to that step, and the finish time is raised
// to the new print step. All three therefore end at 5.0E-5.
TEST_F(RdparmTest, EmptySectionTakesTheDefaultStepAndRaisesPrintAndFinishTimes) {
  ASSERT_EQ(ReadParams(""), -1) << Console();
  EXPECT_EQ(DELT, 5.0E-5);
  EXPECT_EQ(PRINT_STEP, 5.0E-5);
  EXPECT_EQ(FINTIM, 5.0E-5);
  EXPECT_EQ(Console(), " WARNING: Using default time step of 50 usec.\n" +
                           Note("Print time has been adjusted to DELT") +
                           " WARNING: Print time has been adjusted to  0.5E-04\n" +
                           Note("Finish time has been adjusted to PrintTime") +
                           " WARNING: Finish time has been adjusted to  0.5E-04\n");
  // The reader must stop on the key after the section and leave it current, since the caller
  // decides from CURLINE what to read next.
  EXPECT_TRUE(CURLINE == "ENDCASE:");
  ExpectSettings(2, 0.001, 1.0E8, LTRUE, LTRUE, LTRUE, LTRUE);
}

// Each case is a section, a check of the state it leaves and the exact console text. An omitted
// `console` is the empty string, so such a case also demands that RDPARM prints nothing.
TEST_F(RdparmTest, KeysStoreTheirValues) {
  struct Case {
    const char* what;
    std::string lines;
    std::function<void()> check;
    std::string console = "";
  };
  // Lines act in file order. With PRINT_STEP = 0 ahead of TIME_STEP, the step is still -1, so -1
  // is copied and raised to 5.0E-5 after the section with a message. With the two lines swapped,
  // 5.0E-5 is copied at once and nothing is printed. CHATTER_LEVEL lines carry a leading blank
  // because a C in column 1 makes a comment: 0.25 with the blank followed by 0.5 without it leaves
  // 0.25.
  const std::vector<Case> cases = {
      {"the run times, a print step that is no multiple of the step", kTimes + "PRINT_STEP = 1.2E-4\n",
       [] {
         EXPECT_EQ(DELT, 5.0E-5);
         // 1.2E-4 is 2.4 steps of 5.0E-5. It replaces the 1.0E-3 from kTimes and is neither
         // rounded nor reported, since only a print step below the time step is raised.
         EXPECT_EQ(PRINT_STEP, 1.2E-4);
         EXPECT_EQ(FINTIM, 0.5);
       }},
      {"a print step below the step is raised to it",
       "TIME_STEP = 5.0E-5\nPRINT_STEP = 2.0E-5\nFINISH_TIME = 0.5\n",
       [] { EXPECT_EQ(PRINT_STEP, 5.0E-5); },
       Note("Print time has been adjusted to DELT") +
           " WARNING: Print time has been adjusted to  0.5E-04\n"},
      {"a print step of 0 before the time step copies its -1, raised afterwards",
       "PRINT_STEP = 0\nTIME_STEP = 5.0E-5\nFINISH_TIME = 0.5\n",
       [] { EXPECT_EQ(PRINT_STEP, 5.0E-5); },
       Note("Print time has been adjusted to DELT") +
           " WARNING: Print time has been adjusted to  0.5E-04\n"},
      {"a print step of 0 after the time step takes it",
       "TIME_STEP = 5.0E-5\nPRINT_STEP = 0\nFINISH_TIME = 0.5\n",
       [] { EXPECT_EQ(PRINT_STEP, 5.0E-5); }},
      {"a negative print step takes the time step",
       "TIME_STEP = 5.0E-5\nPRINT_STEP = -1\nFINISH_TIME = 0.5\n",
       [] { EXPECT_EQ(PRINT_STEP, 5.0E-5); },
       Note("Warning: -ve print-step. Has been set to DELT")},
      {"a finish time below the print step is raised", "TIME_STEP = 5.0E-5\nFINISH_TIME = 1.0E-5\n",
       [] { EXPECT_EQ(FINTIM, 5.0E-5); },
       Note("Print time has been adjusted to DELT") +
           " WARNING: Print time has been adjusted to  0.5E-04\n" +
           Note("Finish time has been adjusted to PrintTime") +
           " WARNING: Finish time has been adjusted to  0.5E-04\n"},
      {"a key line without a value has no effect", kTimes + "TIME_STEP\nTIME_STEP =\n",
       [] { EXPECT_EQ(DELT, 5.0E-5); }},
      {"the first value of the text counts", kTimes + "FINISH_TIME = 0.25 0.75\n",
       [] { EXPECT_EQ(FINTIM, 0.25); }},
      {"a negative start time is only a warning", kTimes + "START_TIME = -1\n", [] {},
       Note("WARNING!: Negative start time")},
      {"snapshot position and plot scale", kTimes + "SNAP_TIME = 0.125\nSNAP_IIISNP = 2500\n"
                                                    "SCREEN_PMAX = 3.5\nSCREEN_PMIN = -1.5\nVERSION = 4.5\n",
       [] {
         // SNAP_TIME goes straight into the simulation time TIME, while the step number of the
         // snapshot has a variable of its own, SNAP_IIISNP. The VERSION line in the same section
         // is accepted without a message.
         EXPECT_EQ(TIME, 0.125);
         EXPECT_EQ(SNAP_IIISNP, 2500);
         EXPECT_EQ(SCREEN_PMAX, 3.5);
         EXPECT_EQ(SCREEN_PMIN, -1.5);
       }},
      {"a resistance limit at or below 1.0E-8 ohm is ignored", kTimes + "SHORT_CIRCUIT = 1.0E-9\n",
       [] { ExpectSettings(2, 0.001, 1.0E8, LTRUE, LTRUE, LTRUE, LTRUE); }},
      {"a resistance limit is kept as its inverse", kTimes + "SHORT_CIRCUIT = 0.001\n",
       [] { ExpectSettings(2, 0.001, 1000.0, LTRUE, LTRUE, LTRUE, LTRUE); }},
      {"a chatter level that is not positive gives the default", kTimes + " CHATTER_LEVEL = 0.25\n CHATTER_LEVEL = -1\n",
       [] { ExpectSettings(2, 0.001, 1.0E8, LTRUE, LTRUE, LTRUE, LTRUE); }},
      {"a chatter level for every subsystem", kTimes + " CHATTER_LEVEL = 0.25\n",
       [] { ExpectSettings(2, 0.25, 1.0E8, LTRUE, LTRUE, LTRUE, LTRUE); }},
      {"a line with C in column 1 is a comment", kTimes + " CHATTER_LEVEL = 0.25\nCHATTER_LEVEL = 0.5\n",
       [] { ExpectSettings(2, 0.25, 1.0E8, LTRUE, LTRUE, LTRUE, LTRUE); }},
      {"NO switches each setting off, in quotes too",
       kTimes + "INTERPOLATE = NO\nREMOVE_CHATTER = 'NO'\nDETECT_CHATTER = \"NO\"\nEXTRAPOLATE = NO\n",
       [] { ExpectSettings(2, 0.001, 1.0E8, LFALSE, LFALSE, LFALSE, LFALSE); },
       " Disabling network interpolation.\n Disabling chatter removal.\n"
       " Disabling chatter detection.\n Disabling source extrapolation.\n"},
      {"YES names the default", kTimes + "INTERPOLATE = YES\nEXTRAPOLATE = YES\n",
       [] { ExpectSettings(2, 0.001, 1.0E8, LTRUE, LTRUE, LTRUE, LTRUE); }},
      {"an option word in lower case is unknown", kTimes + "INTERPOLATE = yes\nINTERPOLATE = no\n",
       [] { ExpectSettings(2, 0.001, 1.0E8, LTRUE, LTRUE, LTRUE, LTRUE); },
       " Unknown option for INTERPOLATE: " + Pad("yes", 72) + "\n" +
           " Unknown option for INTERPOLATE: " + Pad("no", 72) + "\n"},
      {"the print flags", kTimes + "PRINT_DIMENSIONS = YES\nECHO_DATA = NO\nPRINT_PARAMETERS = NO\n",
       [] {
         EXPECT_EQ(PRINT_DIMENSIONS, LTRUE);
         EXPECT_EQ(ECHO_DATA, LFALSE);
         EXPECT_EQ(PRINT_PARAMETERS, LFALSE);
       }},
      {"an unknown word leaves a print flag", kTimes + "PRINT_DIMENSIONS = Y\n",
       [] { EXPECT_EQ(PRINT_DIMENSIONS, LFALSE); },
       " Unknown option for PRINT_DIMENSIONS: " + Pad("Y", 72) + "\n"},
      {"USE_SUBSYSDIM", kTimes + "USE_SUBSYSDIM = YES\n", [] { EXPECT_EQ(USE_SUBSYSDIM, LTRUE); }},
      {"USE_SUBSYSDIM with an unknown word clears the flag",
       kTimes + "USE_SUBSYSDIM = YES\nUSE_SUBSYSDIM = MAYBE\n", [] { EXPECT_EQ(USE_SUBSYSDIM, LFALSE); },
       " Unknown option for USE_SUBSYSDIM: " + Pad("MAYBE", 72) + "\n"},
      {"a quoted title keeps its blanks", kTimes + "TITLE = 'Two area system'\n",
       [] { EXPECT_EQ(TITLE.str(), Pad("Two area system", 72)); }},
      {"an unquoted title keeps its first word", kTimes + "TITLE = Two area system\n",
       [] { EXPECT_EQ(TITLE.str(), Pad("Two", 72)); }},
      {"a blank title", kTimes + "TITLE =\n", [] { EXPECT_EQ(TITLE.str(), Pad("***Blank_Title***", 72)); }},
      {"an unknown key is reported and passed over", kTimes + "TIME_STEPS = 1\n",
       [] { EXPECT_EQ(DELT, 5.0E-5); },
       Note("RDPARM: Unresolved parameter in Map/Snap file") +
           " WARNING: RDPARM: Unresolved parameter: " + Pad("TIME_STEPS", 72) + "\n" +
           " in data file: " + Pad("case.map", 34) + "\n ... continuing reading data\n"},
  };
  // Without the reset, a flag or level set by one case would still stand in the next. A test of a
  // default, such as the ignored resistance limit, could then pass or fail because of its
  // neighbour.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    ASSERT_EQ(ReadParams(c.lines), -1) << Console();
    c.check();
    EXPECT_EQ(Console(), c.console);
    EXPECT_TRUE(CURLINE == "ENDCASE:");
  }
}

// With a count of 0 the keys are still parsed and the notices for INTERPOLATE and SOLUTION still
// appear, but no array element may change. A loop that ran at least once would show up as a
// changed first entry.
TEST_F(RdparmTest, WithoutSubsystemsThePerSubsystemKeysChangeNothing) {
  ASSERT_EQ(ReadParams(kTimes + " CHATTER_LEVEL = 0.5\nSHORT_CIRCUIT = 0.001\nINTERPOLATE = NO\n"
                                "SOLUTION = TRAPEZOIDAL\n",
                       0),
            -1)
      << Console();
  // The arrays have their one entry, which no line may reach.
  ExpectSettings(1, 0.001, 1.0E8, LTRUE, LTRUE, LTRUE, LTRUE);
  EXPECT_EQ(Console(), " Disabling network interpolation.\n Solution Method: Trapezoidal Integration\n");
}

// These values are refused while their own line is being read, not in the adjustments after the
// section. That is why the report names the faulty line itself as the last one read, and why the
// cases need no valid run times around them.
TEST_F(RdparmTest, FaultyValuesEndTheRun) {
  struct Case {
    std::string line;
    std::string message;
  };
  // The last two cases fail in the conversion of the text, before any range check: "fifty" is no
  // number, and 2.5 is no integer for the step number.
  const std::vector<Case> cases = {
      {"TIME_STEP = 0", "ERROR: Undefined, Zero or Negative time-step"},
      {"TIME_STEP = -5.0E-5", "ERROR: Undefined, Zero or Negative time-step"},
      {"FINISH_TIME = 0", "ERROR: Undefined, Zero or Negative finish time"},
      {"SNAP_TIME = -0.1", "ERROR!: Negative snap time"},
      {"SNAP_IIISNP = -3", "ERROR: Negative snap time"},
      {"TIME_STEP = fifty", "Error while reading data from line:"},
      {"SNAP_IIISNP = 2.5", "Error while reading data from line:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ENGINE_RESET();
    ClearConsole();
    // An abnormal end without the host gives exit status 0, whereas -1 means that RDPARM returned
    // normally.
    EXPECT_EQ(ReadParams(c.line + "\n"), 0);
    EXPECT_EQ(Console(), " " + c.message + "\n" + Frame("RDPARM", 1, c.line));
  }
}

TEST_F(RdparmTest, RunTimesTheStepCounterCannotServeEndTheRun) {
  // After the adjustments, a time step that is not a positive normal number,
  // a time that is not finite, or a finish time whose last step lies beyond
  // the step counter ends the run, before the run is counted in steps.
  const std::string raised = Note("Print time has been adjusted to DELT") +
                             " WARNING: Print time has been adjusted to  Infinity\n" +
                             Note("Finish time has been adjusted to PrintTime") +
                             " WARNING: Finish time has been adjusted to  Infinity\n";
  // The limit is one below 2147483647, the largest 32-bit signed integer, so the counter can still
  // be advanced once past the last step without overflowing.
  const std::string counter = " The step counter goes no further than step 2147483646\n";
  const std::string steps = "TIME_STEP = 5.0E-5\nPRINT_STEP = 1.0E-3\n";
  struct Case {
    const char* what;
    std::string lines;
    std::string console;
  };
  // 1.0E-320 is positive and so passes the check on its line, but it lies below the smallest
  // normal double, about 2.2E-308. An infinite step first pulls the print and finish times up to
  // infinity, hence the adjustment messages ahead of the error. A NaN print step triggers no
  // adjustment, as comparisons with NaN are false, and is caught afterwards. For the counter,
  // 107374.18235 / 5.0E-5 gives 2147483647, one step too many.
  const std::vector<Case> cases = {
      {"a denormal time step", "PRINT_STEP = 1.0E-3\nFINISH_TIME = 0.5\nTIME_STEP = 1.0E-320\n",
       " ERROR: Too small or infinite time-step: TIME_STEP = 0.1E-319\n"},
      {"an infinite time step", "TIME_STEP = inf\nPRINT_STEP = 1.0E-3\nFINISH_TIME = 0.5\n",
       raised + " ERROR: Too small or infinite time-step: TIME_STEP = Infinity\n"},
      {"an infinite finish time", steps + "FINISH_TIME = inf\n",
       " ERROR: Undefined or infinite time: FINISH_TIME = Infinity\n"},
      {"an undefined print step", "TIME_STEP = 5.0E-5\nFINISH_TIME = 0.5\nPRINT_STEP = nan\n",
       " ERROR: Undefined or infinite time: PRINT_STEP = NaN\n"},
      {"an infinite snapshot time", kTimes + "SNAP_TIME = Infinity\n",
       " ERROR: Undefined or infinite time: SNAP_TIME = Infinity\n"},
      {"a finish time of 1e20 s at 50 us", steps + "FINISH_TIME = 1.0E20\n",
       " ERROR: Too many time-steps: FINISH_TIME = 0.1E+21 at TIME_STEP = 0.5E-04 ends at step "
       "0.2E+25\n" + counter},
      {"a print step of 1e20 s raises the finish time to it",
       "TIME_STEP = 5.0E-5\nFINISH_TIME = 0.5\nPRINT_STEP = 99999999999999999999\n",
       Note("Finish time has been adjusted to PrintTime") +
           " WARNING: Finish time has been adjusted to  0.1E+21\n"
           " ERROR: Too many time-steps: FINISH_TIME = 0.1E+21 at TIME_STEP = 0.5E-04 ends at step "
           "0.2E+25\n" + counter},
      {"one step past the counter", steps + "FINISH_TIME = 107374.18235\n",
       " ERROR: Too many time-steps: FINISH_TIME = 107374.18235 at TIME_STEP = 0.5E-04 ends at "
       "step 2147483647.0\n" + counter},
      {"a snapshot step at the counter's end", kTimes + "SNAP_IIISNP = 2147483646\n",
       " ERROR: Snapshot step beyond the step counter: SNAP_IIISNP = 2147483646\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    EXPECT_EQ(ReadParams(c.lines), 0);
    // The check follows the section: the last line read is the next key.
    EXPECT_EQ(Console(), c.console + Frame("RDPARM", 1, "ENDCASE:"));
  }

  // The longest run that the counter holds, from the case files or after a
  // snapshot: its last step is 2147483646.
  ENGINE_RESET();
  // This is the accepted side of both limits. 107374.1823 / 5.0E-5 is 2147483646, the last step
  // allowed, and the snapshot step 2147483645 lies one below the value refused in the cases above.
  ClearConsole();
  ASSERT_EQ(ReadParams(steps + "FINISH_TIME = 107374.1823\nSNAP_IIISNP = 2147483645\n"), -1)
      << Console();
  EXPECT_EQ(Console(), "");
  EXPECT_EQ(LASTSTEP(), LASTSTEP_MAX);
}

// RDPARM does not search for its section: the key that is current when it is called must already
// be PARAMETERS:. Any other key ends the run with code 2, where faults within the section use code
// 1.
TEST_F(RdparmTest, AnotherSectionInPlaceOfParametersEndsTheRun) {
  Allocate({{2, 1}});
  OpenAtKey("BRANCHES:\n1 0 R 1.0\n");
  EXPECT_EQ(ExitStatus(RDPARM), 0);
  EXPECT_EQ(Console(), " Expecting section PARAMETERS: in map/snap file.\n"
                       " Instead found section: " +
                           Pad("BRANCHES:", 72) + "\n" + Frame("RDPARM", 2, "BRANCHES:", "case.map"));
}

// The rule code must come out as 0 for either word, with or without quotes. What varies is the
// console: run 1 reports the method or warns about the unknown one, and run 2 says nothing in both
// cases.
TEST_F(RdparmTest, SolutionIsAlwaysTrapezoidalAndWarnsInTheFirstRunOnly) {
  const std::string warning = Note("Unrecognized Solution Method, Defaulting to Trapezoidal") +
                              " ################## WARNING ##################\n"
                              " Unrecognized Solution Method: " +
                              Pad("ROOTMATCHING_1", 30) +
                              "\n Defaulting to trapezoidal integration method.\n"
                              " #############################################\n";
  struct Case {
    std::string word;
    int32_t run;
    std::string console;
  };
  const std::vector<Case> cases = {
      {"'ROOTMATCHING_1'", 1, warning},
      {"ROOTMATCHING_1", 2, ""},
      {"TRAPEZOIDAL", 1, " Solution Method: Trapezoidal Integration\n"},
      {"TRAPEZOIDAL", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word + " in run " + std::to_string(c.run));
    ENGINE_RESET();
    ClearConsole();
    NRUN = c.run;
    // The steps of ReadParams are spelled out here because the arrays must be filled between
    // allocation and reading. Before Allocate they do not have their size for the case, and after
    // RDPARM the old code could no longer be tested.
    Allocate({{1, 4}, {2, 2}});
    SOLUTION.fill(7);  // a code left by an earlier reading must not survive
    OpenAtKey("PARAMETERS:\n" + kTimes + "SOLUTION = " + c.word + "\nENDCASE:\n");
    ASSERT_EQ(ExitStatus(RDPARM), -1) << Console();
    EXPECT_EQ(SOLUTION(1), 0);
    EXPECT_EQ(SOLUTION(2), 0);
    EXPECT_EQ(Console(), c.console);
  }
}

// The state that WRITEPARM writes, set to values that show each field.
void SetParameters() {
  TITLE = "Two area system";
  DELT = 5.0E-5;
  PRINT_STEP = 1.0E-3;
  TIME = 0.25;
  // The step number agrees with the time set above: 0.25 s at 5.0E-5 s per step is 5000 steps.
  NSTEP = 5000;
  SCREEN_PMAX = 2.0;
  SCREEN_PMIN = -2.0;
  // The fills need allocated arrays, so Allocate has to come before this function. REMOVE_CHATTER,
  // EXTRAPOLATE and SOLUTION keep their defaults, which makes the written section show YES as well
  // as NO.
  CHATTER_LEVEL.fill(0.002);
  SHORT_CIRCUIT.fill(1000.0);
  DETECT_CHATTER.fill(LFALSE);
  INTERPOLATE.fill(LFALSE);
  USE_SUBSYSDIM = LTRUE;
}

// Other tests address these lines by position, counting from 0: 7 is the snapshot step, 10 to 16
// are the per-subsystem lines. Inserting or moving a line means changing those indices too. The
// reals have 17 significant digits, enough for a double to be read back exactly, and the blank
// before CHATTER_LEVEL keeps the reader from taking the line for a comment.
const std::vector<std::string> kWritten = {
    " ",
    " PARAMETERS:",
    "  TITLE          = '" + Pad("Two area system", 50) + "'",
    " VERSION        =  4.5000000000000000E+000",
    " TIME_STEP      =  5.0000000000000002E-005",
    " PRINT_STEP     =  1.0000000000000000E-003",
    " SNAP_TIME      =  2.5000000000000000E-001",
    "  SNAP_IIISNP    =         5000",
    " SCREEN_PMAX    =  2.0000000000000000E+000",
    " SCREEN_PMIN    = -2.0000000000000000E+000",
    " CHATTER_LEVEL  =  2.0000000000000000E-003",
    " SHORT_CIRCUIT  =  1.0000000000000000E-003",
    "  SOLUTION       = 'TRAPEZOIDAL'",
    "  DETECT_CHATTER = 'NO'",
    "  REMOVE_CHATTER = 'YES'",
    "  INTERPOLATE    = 'NO'",
    "  EXTRAPOLATE    = 'YES'",
    "  USE_SUBSYSDIM   = 'YES'",
    " END:",
    " ",
};

// Ends each line with a line feed, the last one included, so the result can be compared with a
// whole file.
std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

TEST_F(RdparmTest, WriteparmWritesTheSectionLineByLine) {
  Allocate({{1, 4}, {2, 2}});
  SetParameters();
  ASSERT_EQ(UNIT_OPEN_WRITE(60, "parms.txt"), 0);
  ASSERT_EQ(ExitStatus([] { WRITEPARM(60); }), -1) << Console();
  // The unit is closed before the file is read, so that no written text is still waiting in a
  // buffer when the comparison is made.
  UNIT_CLOSE(60);
  EXPECT_EQ(ReadFile(Dir() / "parms.txt"), Lines(kWritten));
  EXPECT_EQ(Console(), "");
}

TEST_F(RdparmTest, WriteparmShowsOtherCodesAndLeavesOutSubsystemLinesWithoutSubsystems) {
  struct Case {
    const char* what;
    int32_t nss;
    std::function<void()> set;
    std::vector<std::string> lines;
  };
  // A snapshot requested by the host is numbered one step back, 4999 for NSTEP 5000. The stored
  // limit 1.0E-11 is written as 1.0E-5 and not as its inverse, 1.0E11.
  std::vector<std::string> other = kWritten;
  other[7] = "  SNAP_IIISNP    =         4999";
  other[11] = " SHORT_CIRCUIT  =  1.0000000000000001E-005";
  other[12] = "  SOLUTION       = 'ROOTMATCHING_1'";
  std::vector<std::string> none = kWritten;
  // Removes the seven lines from CHATTER_LEVEL to EXTRAPOLATE. USE_SUBSYSDIM, at position 17, is
  // not a per-subsystem setting and stays.
  none.erase(none.begin() + 10, none.begin() + 17);
  const std::vector<Case> cases = {
      {"a snapshot at the host's request, a tiny limit, another rule code", 2,
       [] {
         RUNIV08 = LTRUE;
         SHORT_CIRCUIT(1) = 1.0E-11;
         SOLUTION(1) = 1;
       },
       other},
      {"no subsystems", 0, [] {}, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    Allocate({{1, 4}, {2, c.nss}});
    SetParameters();
    // The special values go in after SetParameters, whose fills would overwrite them. Only
    // subsystem 1 is changed, yet the written lines follow it, so the section shows the settings
    // of the first subsystem.
    c.set();
    ASSERT_EQ(UNIT_OPEN_WRITE(60, "parms.txt"), 0);
    ASSERT_EQ(ExitStatus([] { WRITEPARM(60); }), -1);
    UNIT_CLOSE(60);
    EXPECT_EQ(ReadFile(Dir() / "parms.txt"), Lines(c.lines));
  }
}

// The reset between writing and reading is what gives this test its meaning: the values checked at
// the end can then come only from the file. The one line per setting must reach all three
// subsystems.
TEST_F(RdparmTest, WrittenSectionReadsBackEveryValue) {
  Allocate({{1, 4}, {2, 3}});
  SetParameters();
  FINTIM = 2.0;  // not written; kept apart from the read-back below
  ASSERT_EQ(UNIT_OPEN_WRITE(60, "parms.txt"), 0);
  WRITEPARM(60);
  UNIT_CLOSE(60);

  // Back to the starting values of a case, then the written section read.
  ENGINE_RESET();
  NRUN = 2;  // no first-run notices
  Allocate({{1, 4}, {2, 3}});
  // The section holds no finish time. Left at its starting value, it would be raised to the print
  // step with a message, and the console would not stay empty.
  FINTIM = 2.0;
  DATAFILE = "parms.txt";
  OPENFILE();
  // RDPARM expects its key to be current already, so this call moves past the blank first line and
  // stops at PARAMETERS:.
  RDCMNT();
  ASSERT_TRUE(CURLINE == "PARAMETERS:");
  ASSERT_EQ(ExitStatus(RDPARM), -1) << Console();
  EXPECT_TRUE(CURLINE == "END:");
  EXPECT_EQ(TITLE.str(), Pad("Two area system", 72));
  EXPECT_EQ(DELT, 5.0E-5);
  EXPECT_EQ(PRINT_STEP, 1.0E-3);
  EXPECT_EQ(TIME, 0.25);
  // WRITEPARM takes this number from NSTEP, but it is read back into SNAP_IIISNP, so the snapshot
  // step changes variables on the round trip.
  EXPECT_EQ(SNAP_IIISNP, 5000);
  EXPECT_EQ(SCREEN_PMAX, 2.0);
  EXPECT_EQ(SCREEN_PMIN, -2.0);
  EXPECT_EQ(USE_SUBSYSDIM, LTRUE);
  ExpectSettings(3, 0.002, 1000.0, LFALSE, LTRUE, LFALSE, LTRUE);
  EXPECT_EQ(Console(), "");
}

TEST_F(RdparmTest, PrintParametersShowsTheSectionOnTheConsole) {
  ASSERT_EQ(ReadParams(kTimes + "TITLE = 'Shown'\nPRINT_PARAMETERS = YES\n"), -1);
  const std::vector<std::string> lines = ConsoleLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], " PARAMETERS:");
  EXPECT_EQ(lines[2], "  TITLE          = '" + Pad("Shown", 50) + "'");
  EXPECT_EQ(lines[4], " TIME_STEP      =  5.0000000000000002E-005");
}

TEST_F(RdparmTest, WriteFailureEndsTheRun) {
  Allocate({{2, 1}});
  // Unit 61 is not open for writing.
  EXPECT_EQ(ExitStatus([] { WRITEPARM(61); }), 0);
  // The report has code 0 and shows no last data line, since the failure lies in writing and not
  // in anything read from a case file.
  EXPECT_EQ(Console(), " Error occurred while writing parameters to file\n" + Frame("WRITEPARM", 0));
}

}  // namespace
}  // namespace kavro::test
