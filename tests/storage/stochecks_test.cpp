// The storage checks of the time-step loop: the first-step usage check with
// the measured DIMENSIONS values, the three pointer checks with their
// program-long records and reports, and the checked storage accessors that
// stop an overflow at the slot that overflows.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "support/console_text.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

// A report row: the label, the recorded value in columns 14-21 and the
// present one in columns 28-35.
std::string Row(const std::string& label, int recorded, int present) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%-13s%8d      %8d", label.c_str(), recorded, present);
  return buf;
}

void Append(std::vector<std::string>& a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
}

const std::vector<std::string> kOverflowAdvice = {
    " The storage is set by MERIX by adding up", " the storage requirements as specified by",
    " the #STORAGE: syntax in each component."};

// The report of the exceeded storages, each with its required count, and the
// termination under CHKSTOR.
std::vector<std::string> OverflowReport(const std::vector<std::pair<std::string, int>>& exceeded) {
  std::vector<std::string> lines;
  for (const auto& [array, required] : exceeded) {
    lines.push_back(" KAVRO: " + array + " array dimension exceeded");
    lines.push_back(" Required Dimension: " + std::to_string(required));
  }
  Append(lines, kOverflowAdvice);
  Append(lines, AbortTail("CHKSTOR"));
  return lines;
}

class StoChecksTest : public EngineTest {
 protected:
  // Storage of 5 STOR, 3 STORL, 4 STORI, 6 STORF, 2 STORC slots, 3 of each
  // RTC kind and 2 of each transfer kind.
  void SetUp() override {
    EngineTest::SetUp();
    MakeStorage();
  }
  // A clean engine with that storage.
  void Restart() {
    ENGINE_RESET();
    ClearConsole();
    MakeStorage();
  }
  void MakeStorage() {
    for (int32_t& v : DIMS.RAW) v = 0;
    DIMSTOR = 5;
    DIMSTORL = 3;
    DIMSTORI = 4;
    DIMSTORF = 6;
    DIMSTORC = 2;
    DIMRTCL = DIMRTCI = DIMRTCF = DIMRTCC = 3;
    DIMSTXFRL = DIMSTXFRI = DIMSTXFRF = DIMSTXFRC = 2;
    DIMSUBSYS = 2;
    DIMTRAFOS = 2;
    int32_t fail = -1;
    ALLOC_ALL(fail);
    ASSERT_EQ(fail, 0);
  }

  // Pointer values of a step of some case.
  static void StepPointers() {
    NEXC = 4;
    NSTORC = 2;
    NSTORF = 5;
    NSTORI = 3;
    NSTORL = 2;
    NSTOL = 1;
    NSTOI = 2;
    NSTOF = 3;
    NSTOC = 0;
    NVAR = 0;
    NNODE = 9;
    NSUBS = 1;
    NTXFR = 2;
  }
};

// Each storage passes at its dimension and fails one slot beyond it, with
// its own two lines, the advice once and one termination.
TEST_F(StoChecksTest, UsageCheckAtAndBeyondTheDimension) {
  const struct {
    const char* array;
    int32_t* pointer;
    int32_t at_dim;  // pointer value that uses the whole dimension
  } cases[] = {{"STOR", &NEXC, 5},   {"STORL", &NSTORL, 4}, {"STORI", &NSTORI, 5},
               {"STORF", &NSTORF, 7}, {"STORC", &NSTORC, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.array);
    Restart();
    *c.pointer = c.at_dim;
    EXPECT_EQ(ExitStatus(CHKSTOR), -1);
    EXPECT_TRUE(ConsoleLines().empty()) << Console();
    *c.pointer = c.at_dim + 1;
    ASSERT_EQ(ExitStatus(CHKSTOR), 0);
    const int32_t used = c.pointer == &NEXC ? c.at_dim + 1 : c.at_dim;
    EXPECT_EQ(ConsoleLines(), OverflowReport({{c.array, used}}));
  }
}

TEST_F(StoChecksTest, TwoExceededStoragesOneTermination) {
  NEXC = 8;
  NSTORF = 10;
  ASSERT_EQ(ExitStatus(CHKSTOR), 0);
  EXPECT_EQ(ConsoleLines(), OverflowReport({{"STOR", 8}, {"STORF", 9}}));
}

// The DIMENSIONS values become the measured usage of the step.
TEST_F(StoChecksTest, UsageBecomesTheDimensionsValues) {
  NSS = 2;
  NBUS(1) = 3;
  NBUS(2) = 7;
  NTRF = 2;
  NWIND(1) = 3;
  NWIND(2) = 2;
  NEXC = 5;
  NSTORL = 2;
  NSTORI = 3;
  NSTORF = 4;
  NSTORC = 1;
  NSTXFRL = 3;
  NSTXFRI = 2;
  NSTXFRF = 1;
  NSTXFRC = 2;
  NRTCL = 4;
  NRTCI = 3;
  NRTCF = 2;
  NRTCC = 1;
  ASSERT_EQ(ExitStatus(CHKSTOR), -1) << Console();
  const std::vector<int32_t> got = {
      DIMSUBSYS, DIMNODES, DIMTRAFOS, DIMWINDINGS, DIMSTOR,   DIMSTORL,  DIMSTORI,
      DIMSTORF,  DIMSTORC, DIMSTXFRL, DIMSTXFRI,   DIMSTXFRF, DIMSTXFRC, DIMRTCL,
      DIMRTCI,   DIMRTCF,  DIMRTCC};
  EXPECT_EQ(got, (std::vector<int32_t>{2, 7, 2, 3, 5, 1, 2, 3, 0, 2, 1, 0, 1, 3, 2, 1, 0}));
  // The working dimensions stay.
  EXPECT_EQ(ND10, 5);
  EXPECT_EQ(ND29, 6);
  // A subsystem that SUBSYSDIM: gives more nodes than its branches reach
  // counts with its size; one given fewer counts with the nodes reached.
  int32_t status = -1;
  ALLOC_SSLIST(2, status);
  ASSERT_EQ(status, 0);
  SUBSYSDIM(1) = 9;
  SUBSYSDIM(2) = 4;
  ASSERT_EQ(ExitStatus(CHKSTOR), -1);
  EXPECT_EQ(DIMNODES, 9);
  SUBSYSDIM(1) = 2;
  ASSERT_EQ(ExitStatus(CHKSTOR), -1);
  EXPECT_EQ(DIMNODES, 7);
  // Without subsystems and transformers there are no nodes and windings.
  NSS = 0;
  NTRF = 0;
  ASSERT_EQ(ExitStatus(CHKSTOR), -1);
  EXPECT_EQ(DIMNODES, 0);
  EXPECT_EQ(DIMWINDINGS, 0);
}

// The first call records whatever it finds; one more STORF slot on a later
// step gives the report in which only that line differs.
TEST_F(StoChecksTest, PointerReportOfTheModelStorage) {
  NEXC = 99999;
  ASSERT_EQ(ExitStatus(CHKNEXC), -1);  // recorded: no output, whatever the values
  EXPECT_TRUE(ConsoleLines().empty());
  EXPECT_EQ(ExitStatus(CHKNEXC), -1);  // same values
  Restart();
  StepPointers();
  ASSERT_EQ(ExitStatus(CHKNEXC), -1);
  StepPointers();
  ASSERT_EQ(ExitStatus(CHKNEXC), -1);
  EXPECT_TRUE(ConsoleLines().empty());
  NSTORF = 6;
  TIME = 0.001;
  ASSERT_EQ(ExitStatus(CHKNEXC), 0);
  std::vector<std::string> want = {
      " ***************************************************",
      " ERROR: Storage Pointers have become Corrupt!",
      " This usually occurs when user-written subroutines",
      " incorrectly increment NEXCx or NSTORx pointers",
      " when using IF/ELSE/ENDIF logic.",
      " It also occurs when using invalid snapshot files!",
      "  ",
      " User Pointer values:",
      " Values At:    TIME=0           0.100000E-02 Sec.",
      Row("  NEXC    = ", 4, 4),
      Row("  NSTORC  = ", 2, 2),
      Row("  NSTORF  = ", 5, 6),
      Row("  NSTORI  = ", 3, 3),
      Row("  NSTORL  = ", 2, 2),
      " MERIX Pointer values:",
      Row("  NSTOL   = ", 1, 1),
      Row("  NSTOI   = ", 2, 2),
      Row("  NSTOF   = ", 3, 3),
      Row("  NSTOC   = ", 0, 0),
      Row("  NVAR    = ", 0, 0),
      Row("  NNODE   = ", 9, 9),
      Row("  NSUBS   = ", 1, 1),
      Row("  NTXFR   = ", 2, 2),
      " Check user-written models to ensure these pointers",
      " are incremented by the same amount each time step.",
      " "};
  Append(want, AbortTail("CHKNEXC"));
  EXPECT_EQ(ConsoleLines(), want);
}

TEST_F(StoChecksTest, TransferAndRunTimeConstantReports) {
  const struct {
    std::function<void()> check;
    int32_t* changed;
    const char* routine;
    const char* wrong_use;
    std::vector<std::string> labels;
    std::vector<int32_t*> pointers;
  } cases[] = {
      {CHKTXFRS, &NSTXFRI, "CHKTXFRS", " incorrectly increment NSTXFRx pointers",
       {"  NSTXFRL  = ", "  NSTXFRI  = ", "  NSTXFRF  = ", "  NSTXFRC  = "},
       {&NSTXFRL, &NSTXFRI, &NSTXFRF, &NSTXFRC}},
      {CHKNRTC, &NRTCC, "CHKNRTC", " incorrectly increment NRTCx pointers",
       {"  NRTCL  = ", "  NRTCI  = ", "  NRTCF  = ", "  NRTCC  = "},
       {&NRTCL, &NRTCI, &NRTCF, &NRTCC}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine);
    Restart();
    for (std::size_t i = 0; i < c.pointers.size(); ++i) *c.pointers[i] = static_cast<int32_t>(i) + 2;
    ASSERT_EQ(ExitStatus(c.check), -1);
    ASSERT_EQ(ExitStatus(c.check), -1);
    // The other checks keep records of their own.
    NEXC = 77;
    ASSERT_EQ(ExitStatus(CHKNEXC), -1);
    *c.changed += 1;
    TIME = 0.25;
    ASSERT_EQ(ExitStatus(c.check), 0);
    std::vector<std::string> want = {" ***************************************************",
                                     " ERROR: Storage Pointers have become Corrupt!",
                                     " This usually occurs when user-written subroutines",
                                     c.wrong_use,
                                     " when using IF/ELSE/ENDIF logic.",
                                     " It also occurs when using invalid snapshot files!",
                                     "  ",
                                     " User Pointer values:",
                                     " Values At:    TIME=0           0.250000     Sec."};
    for (std::size_t i = 0; i < c.labels.size(); ++i)
      want.push_back(Row(c.labels[i], static_cast<int>(i) + 2, *c.pointers[i]));
    Append(want, {" Check user-written models to ensure these pointers",
                  " are incremented by the same amount each time step.", " "});
    Append(want, AbortTail(c.routine));
    EXPECT_EQ(ConsoleLines(), want);
  }
}

// The records belong to the program: a new run of a multiple run (cleared
// arrays, reset pointers) is compared with what the first run recorded.
TEST_F(StoChecksTest, RecordsOutliveTheRun) {
  NRUN = 1;
  StepPointers();
  NRTCF = 4;
  ASSERT_EQ(ExitStatus(CHKNEXC), -1);
  ASSERT_EQ(ExitStatus(CHKNRTC), -1);
  NRUN = 2;
  CLEARARRAYS();
  STORPTRS = StorPtrState{};
  StepPointers();
  NRTCF = 4;
  EXPECT_EQ(ExitStatus(CHKNEXC), -1);
  EXPECT_EQ(ExitStatus(CHKNRTC), -1);
  NRTCF = 5;
  EXPECT_EQ(ExitStatus(CHKNRTC), 0);
  EXPECT_EQ(ConsoleLines()[1], " ERROR: Storage Pointers have become Corrupt!");
  // Program start forgets them.
  Restart();
  NRTCF = 9;
  EXPECT_EQ(ExitStatus(CHKNRTC), -1);
}

// Every accessor hands out the slots up to the array's extent, in order and
// advancing its pointer, and ends the run at the first slot beyond it.
TEST_F(StoChecksTest, AccessorsStopAtTheSlotThatOverflows) {
  const struct {
    const char* array;
    int32_t extent;
    int32_t* pointer;
    std::function<void(int)> take_and_write;  // takes one slot, writes the value
    std::function<double(int)> element;       // element i of the array
  } cases[] = {
      {"STOR", 5, &NEXC, [](int v) { TAKE_STOR() = v; }, [](int i) { return STOR(i); }},
      {"STORL", 3, &NSTORL, [](int v) { TAKE_STORL() = v; }, [](int i) { return STORL(i) * 1.0; }},
      {"STORI", 4, &NSTORI, [](int v) { TAKE_STORI() = v; }, [](int i) { return STORI(i) * 1.0; }},
      {"STORF", 6, &NSTORF, [](int v) { TAKE_STORF() = v; }, [](int i) { return STORF(i); }},
      {"STORC", 2, &NSTORC, [](int v) { TAKE_STORC() = {0.0, 1.0 * v}; },
       [](int i) { return STORC(i).imag(); }},
      {"RTCL", 3, &NRTCL, [](int v) { TAKE_RTCL() = v; }, [](int i) { return RTCL(i) * 1.0; }},
      {"RTCI", 3, &NRTCI, [](int v) { TAKE_RTCI() = v; }, [](int i) { return RTCI(i) * 1.0; }},
      {"RTCF", 3, &NRTCF, [](int v) { TAKE_RTCF() = v; }, [](int i) { return RTCF(i); }},
      {"RTCC", 3, &NRTCC, [](int v) { TAKE_RTCC() = {1.0 * v, 0.0}; },
       [](int i) { return RTCC(i).real(); }},
      {"STXFRL", 2, &NSTXFRL, [](int v) { TAKE_STXFRL() = v; },
       [](int i) { return STXFRL(i) * 1.0; }},
      {"STXFRI", 2, &NSTXFRI, [](int v) { TAKE_STXFRI() = v; },
       [](int i) { return STXFRI(i) * 1.0; }},
      {"STXFRF", 2, &NSTXFRF, [](int v) { TAKE_STXFRF() = v; }, [](int i) { return STXFRF(i); }},
      {"STXFRC", 2, &NSTXFRC, [](int v) { TAKE_STXFRC() = {1.0 * v, 0.0}; },
       [](int i) { return STXFRC(i).real(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.array);
    Restart();
    for (int i = 1; i <= c.extent; ++i)
      ASSERT_EQ(ExitStatus([&] { c.take_and_write(10 + i); }), -1) << Console();
    for (int i = 1; i <= c.extent; ++i) EXPECT_EQ(c.element(i), 10 + i) << i;
    EXPECT_EQ(*c.pointer, c.pointer == &NEXC ? c.extent : c.extent + 1);
    EXPECT_TRUE(ConsoleLines().empty());
    ASSERT_EQ(ExitStatus([&] { c.take_and_write(-1); }), 0);
    EXPECT_EQ(ConsoleLines(), OverflowReport({{c.array, c.extent + 1}}));
  }
}

// Blocks of slots: consecutive elements from the pointer on; a block that
// would reach beyond the array is refused whole.
TEST_F(StoChecksTest, BlockAccessors) {
  NEXC = 1;
  const std::span<double> s = TAKE_STOR(3);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(&s[0], &STOR(2));
  EXPECT_EQ(&s[2], &STOR(4));
  EXPECT_EQ(NEXC, 4);
  EXPECT_TRUE(TAKE_STORF(0).empty());
  EXPECT_EQ(NSTORF, 1);
  const std::span<double> f = TAKE_STORF(6);
  EXPECT_EQ(&f[5], &STORF(6));
  EXPECT_EQ(NSTORF, 7);
  // One slot of STOR is left; two are asked for.
  const double before = STOR(5);
  ASSERT_EQ(ExitStatus([] { TAKE_STOR(2); }), 0);
  EXPECT_EQ(before, 0.0);
  const auto lines = ConsoleLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], " KAVRO: STOR array dimension exceeded");
  EXPECT_EQ(lines[1], " Required Dimension: 6");
}

// A device's block: its STORI header at LASTTHISBR gives three numbers, and
// its slots follow the header.
TEST_F(StoChecksTest, WalkingADeviceBlock) {
  NSTORC = 1;
  NSTORF = 2;
  NSTORI = 1;
  NSTORL = 3;
  EXPECT_EQ(ADV_STORPTRS(1, 2, 3, 0), 4);
  EXPECT_EQ(LASTTHISBR, 4);
  EXPECT_EQ(NSTORC, 2);
  EXPECT_EQ(NSTORF, 4);
  EXPECT_EQ(NSTORL, 3);
  LASTTHISBR = 0;
  STORI(1) = 7;
  STORI(2) = 8;
  STORI(3) = 9;
  int32_t a = 0, b = 0, c = 0, d = 0;
  GET_STORBLK(a, b, c, d);
  EXPECT_EQ(a, 9);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(c, 4);
  EXPECT_EQ(d, 8);
  EXPECT_EQ(NSTORI, 4);
}

}  // namespace
}  // namespace kavro::test
