// CLEARARRAYS: the starting values of a run, and what it leaves alone for
// the next run of a multiple run.
#include <set>
#include <string>

#include "array_inventory.h"
#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

// The arrays that are zero at the start of every run.
const std::set<std::string> kZeroed = {
    // Transformers and windings.
    "WNDVOLT", "NETRW02", "WNDHIST", "WNDHISTOLD", "TRFRW13", "TRFRW11", "WNDICORE", "NETRW08",
    "NETRW12", "NETRW11", "NETRW10", "NETRW09", "TRFIW01", "TRFRW09", "TRFRW08", "TRFXW11",
    "TRFXW10", "TRFXW09", "TRFXW08", "TRFXW07", "TRFXW06", "TRFRW12", "TRFRW10", "TRFENERG",
    "TRFXW05", "TRFXW04", "TRFXW03", "TRFXW02", "TRFSAT", "TRFON",
    // Transmission lines and cables.
    "RUNIW01", "TLRW01", "TLRW34", "TLRW33", "TLRW32", "TLRW45", "TLRW44", "TLRW41", "TLRW40",
    "TLXW12", "TLRW31", "TLRW30", "TLRW35", "MFBASIC1", "MFBASIC2", "MFBASIC3", "TLIW02",
    "TLIW01", "MFNODE3", "TLRW08", "TLRW43", "TLRW42", "TLRW29", "TLRW46", "TLRW36", "TLRW39",
    "TLRW38", "TLRW37", "TLCW15", "TLCW14", "TLCW02", "TLRW18", "TLRW17", "MFNODE2", "MFNODE1",
    "TLRW26", "TLRW25", "TLRW24", "TLRW23", "TLRW22", "TLRW16", "TLRW15", "TLRW14", "TLRW13",
    "TLRW12", "TLRW11", "TLRW10", "TLRW09", "TLCW01", "TLCW06", "TLCW05", "TLCW04", "TLCW03",
    "PHSPARSE3", "PHSPARSE4", "PHSPARSE2", "PHSPARSE1", "TLRW21", "TLRW20", "TLRW19",
    "PHSPARSE5", "TLXW11", "TLIW05", "TLXW10", "TLXW09", "TLXW08", "TLXW07", "TLIW08", "TLIW07",
    "TLIW06", "PHSPARSE6", "PHSPARSE7", "PHBASIC5", "TLIW04", "PHBASIC4", "MFPOLEXP", "MFRESPF",
    // Per subsystem.
    "NBUS", "NNORTON", "NBRANCH", "NSWBR", "NTRFSS", "IDEALSS", "SOLUTION", "NETIW03", "NETXW03",
    // Per node.
    "VNODE", "GINJ", "NETXW07", "CURINJ", "NETXW06", "TLINJ", "NETXW05", "NODECUR", "NETRW04",
    "RUNRW01", "NETIW08", "NETIW07",
    // Case lists, storage, host values, output channels.
    "SUBS", "NODE", "STOR", "STORL", "STORI", "STORF", "STORC", "STOL", "STOI", "STOF", "STOC",
    "RTCL", "RTCI", "RTCF", "RTCC", "STXFRL", "STXFRI", "STXFRF", "STXFRC", "CX", "CXMAP", "TX",
    "PGB"};

// The arrays that get a default of their own.
const std::set<std::string> kDefaulted = {"CHATTER_LEVEL", "SHORT_CIRCUIT", "INTERPOLATE",
                                          "EXTRAPOLATE",   "DETECT_CHATTER", "REMOVE_CHATTER",
                                          "PGBNAME"};

// The arrays that keep what the previous run left.
const std::set<std::string> kKept = {
    // Branch tables and branch lists.
    "CBR", "CCBR", "CCBRD", "EBR", "EBRD", "SWBRDAT1", "SWBRDAT2", "NETRW01", "ISWFORCE", "GEQ",
    "GSWON", "GSWOFF", "GEQD", "FLIPIDLBR", "NETIW01", "RLG", "RCG", "RCL", "RSC", "RSL", "CCL",
    "CCLD", "CCC", "CCCD", "G2L", "G2C", "V12L", "V20L", "SWBRNO", "IET", "IEF", "THISBR", "IORV",
    "RESISTOR", "INDUCTOR", "CAPACITR", "SOURCE", "SWITCH", "IDEALBR", "OPENBR", "DEFRDBR",
    "BRANCH_R", "BRANCH_L", "BRANCH_C", "STORW01", "NETIW02", "NETIW04", "NETIW05", "NETXW01",
    "NETXW02", "NETRW05", "NETRW06", "NETIW12", "NETIW14", "CHATBR1", "CHATBR2",
    // Per subsystem and per node.
    "NBRCH", "MXINV", "NETXW04", "NETIW13", "NORTBUS", "NETIW06", "CHATND1", "CHATND2", "VSOL",
    "NETRW03", "NETRW07", "SPROW", "NETIW15", "SPINFO1", "SPINFO2", "SPINFO3", "NETIW09",
    "NETIW10", "NETIW11", "SPLOWER", "SPUPPER", "SPDIAG", "TRIROW", "FILLROW",
    // Harmonic-solution list (NHARM says how much of it is in use).
    "HARMTYPE", "HARMINT2", "HARMINT3", "HARMINT4", "HARMINT5", "HARMINT6", "HARMINT7",
    "HARMINT8", "HARMVAL1", "HARMVAL2", "HARMVAL3", "HARMVAL4", "HARMVAL5",
    // Transformers and windings.
    "NWIND", "WNDNODE1", "WNDNODE2", "TRFSS", "TRFYOLD", "TRFYNEW", "TRFRW01", "TRFRW02",
    "TRFRW03", "TRFRW04", "TRFRW05", "TRFRW06", "TRFRW07", "TRFRW14", "TRFRW15", "TRFRW16", "TRFRW17", "TRFXW01",
    "WNDVNEW", "WNDVOLD",
    // Transmission lines and cables.
    "TLNAME", "PHNAME", "MFNAME", "TLBASIC1", "TLBASIC2", "TLBASIC3", "TLBASIC4", "TLBASIC5",
    "PHBASIC1", "PHBASIC2", "PHBASIC3", "TLMODE01", "TLMODE02", "TLMODE03", "TLMODE04",
    "TLMODE05", "TLMODE06", "TLMODE07", "TLMODE08", "TLMODE09", "TLMODE10", "TLMODE11",
    "TLTWBUF1", "TLTWBUF2", "TLTWBUF3", "TLTWBUF4", "TLTI", "TLRCTR1", "TLRCTR2", "TLRCTR3",
    "TLRCTR4", "TLRCTR5", "TLRCTR6", "TLRCPF1", "TLRCPF2", "TLRCPF3", "TLRCPF4", "TLRCPF5",
    "TLZSURG1", "TLZSURG2", "TLZSURG3", "TLZSURG4", "TLBERG1", "TLBERG2", "TLRW02", "TLRW03",
    "TLRW04", "TLRW05", "TLRW06", "TLRW07", "TLRW27", "TLRW28", "TLRW47", "TLRW48", "TLRW49",
    "TLRW50", "TLXW01", "TLXW02", "TLXW03", "TLXW04", "TLXW05", "TLXW06", "TLIW03", "TLIW09",
    "TLIW10", "TLIW11", "TLCW07", "TLCW08", "TLCW09", "TLCW10", "TLCW11", "TLCW12", "TLCW13",
    "RUNIW02", "RUNIW03", "RUNRW02", "STORW02",
    // Case and host tables.
    "TXFR", "STOIW01", "MPGBS", "CON", "TXRX"};

// A small engine for each test: the five dimensions are distinct small numbers, and the helpers
// fill the arrays before CLEARARRAYS and check the defaults after it.
class ClearTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Zeroing comes first because it would wipe any of the dimensions below that is held in RAW.
    // Dimensions not set here stay 0.
    for (int32_t& v : DIMS.RAW) v = 0;
    DIMUMEC = 5;
    DIMNODES = 4;
    DIMSUBSYS = 3;
    DIMBRANCHES = 2;
    DIMPGBS = 12;
    int32_t fail = 0;
    ALLOC_ALL(fail);
    // A fatal failure in SetUp keeps the test body from running, so no test works on arrays that
    // were not allocated.
    ASSERT_EQ(fail, 0);
  }
  // Every engine array full of its marker, as a previous run may leave it.
  static void MarkEverything() {
    // The callback is generic because the element type differs from array to array. The group and
    // the clearing rule are passed too but are not needed here, so every array is marked whatever
    // its rule.
    FOR_EACH_ENGINE_ARRAY([](auto& a, AllocGroup, ClearRule) {
      using T = typename std::remove_reference_t<decltype(a)>::value_type;
      // The marker has to differ from T{} and from the defaults. Otherwise an array that was left
      // alone could not be told from one that was cleared.
      a.fill(Marker<T>());
    });
  }
  // Covers the seven arrays of kDefaulted, whose values the array-by-array loop does not check,
  // and SOLUTION, which is zeroed. Subsystems run from 1 to 3 because SetUp sets DIMSUBSYS to 3.
  static void ExpectDefaults() {
    for (int s = 1; s <= 3; ++s) {
      // The comparison is exact, with no tolerance, so a default that is off in its last bit
      // fails.
      EXPECT_EQ(CHATTER_LEVEL(s), 0.001);
      EXPECT_EQ(SHORT_CIRCUIT(s), 1.0E8);
      EXPECT_EQ(SOLUTION(s), 0);
      EXPECT_EQ(INTERPOLATE(s), LTRUE);
      EXPECT_EQ(EXTRAPOLATE(s), LTRUE);
      EXPECT_EQ(DETECT_CHATTER(s), LTRUE);
      EXPECT_EQ(REMOVE_CHATTER(s), LTRUE);
    }
    // A name is 200 characters long: 3 for PGB and 197 blanks. view() includes the trailing
    // blanks, so the padding is checked as well.
    const std::string label = "PGB" + std::string(197, ' ');
    // The table holds 20 names although DIMPGBS is 12, and all 20 must have the default. The check
    // is fatal because an index beyond the extent would end the run; it leaves only this helper,
    // and the calling test goes on.
    ASSERT_EQ(PGBNAME.extent(1), 20);
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(PGBNAME(i).view(), label) << i;
  }
};

// Ties the three lists to the rules in the inventory without running CLEARARRAYS. A new engine
// array needs its name in exactly one list and that list's size raised by one, for example 195 to
// 196 for one that is kept.
TEST_F(ClearTest, EveryArrayHasOneClearingRule) {
  EXPECT_EQ(kZeroed.size(), 151u);
  EXPECT_EQ(kDefaulted.size(), 7u);
  EXPECT_EQ(kKept.size(), 195u);
  for (const auto& [name, info] : EngineArrays()) {
    // Each count is 0 or 1, so the sum tells how many lists hold the name. VNODE gives 1 + 0 + 0 +
    // 0 = 1; a new array in no list gives 0, and one in two lists gives 2. VAR is in none and
    // supplies its own 1.
    const int lists = static_cast<int>(kZeroed.count(name) + kDefaulted.count(name) +
                                       kKept.count(name)) +
                      (name == "VAR" ? 1 : 0);
    EXPECT_EQ(lists, 1) << name;
    // KEEP is the fallback, so a name in no list is also compared with KEEP. The check above is
    // the one that reports it as unlisted.
    const ClearRule want = kZeroed.count(name)      ? ClearRule::ZERO
                           : kDefaulted.count(name) ? ClearRule::DEFAULT
                           : name == "VAR"          ? ClearRule::ZERO_RUN1
                                                    : ClearRule::KEEP;
    EXPECT_EQ(info.rule, want) << name;
  }
}

// Checks what CLEARARRAYS does to the contents, whatever rule the inventory states.
TEST_F(ClearTest, EachRunStartsFromZerosAndDefaultsOverWhatItKeeps) {
  // VAR is zeroed in the first run only; in a later run it keeps the values
  // of the run before, as do the untouched tables.
  for (const int32_t run : {1, 2}) {
    // Marked afresh for each run. Without this, the zeros of run 1 would still be there in run 2,
    // and neither the clearing nor the keeping would be proved.
    MarkEverything();
    NRUN = run;
    CLEARARRAYS();
    ExpectDefaults();
    FOR_EACH_ENGINE_ARRAY([run](auto& a, AllocGroup, ClearRule) {
      using T = typename std::remove_reference_t<decltype(a)>::value_type;
      const std::string name = a.name();
      // VAR is in no list, so the run number decides: in run 1 zeroed is true and kept false, in
      // run 2 the reverse. For the arrays with defaults both are false, and ExpectDefaults has
      // checked them already.
      const bool zeroed = kZeroed.count(name) || (name == "VAR" && run == 1);
      const bool kept = kKept.count(name) || (name == "VAR" && run != 1);
      if (zeroed) {
        // The message names the array and the run because one assertion serves all arrays in both
        // passes.
        EXPECT_TRUE(AllEqual(a, T{})) << name << " run " << run;
      }
      if (kept) {
        EXPECT_TRUE(AllEqual(a, Marker<T>())) << name << " run " << run;
      }
    });
  }
}

// The scalars are not engine arrays, so the loops over the inventory do not reach them. Each gets
// a value other than its starting value first, so that a reset shows.
TEST_F(ClearTest, CountersAndPrintFlagsStartAtZero) {
  NMPGBS = 4;
  PRINT_DIMENSIONS = PRINT_PARAMETERS = ECHO_DATA = LTRUE;
  NTLINE = NTLTERM = NTLPHASE = NTLMFDTD = 3;
  // Pointers let one loop set the 15 counters and another check them. A further counter needs only
  // an entry here.
  int32_t* const tliv[] = {&TLIV01, &TLIV02,    &TLIV03,    &TLIV04,   &TLIV05,
                           &TLIV06, &TLIV07,    &TLIV08,    &TLIV09,   &TLIV10,
                           &TLIV11, &TLIV12,    &NTLPHYRES, &NTLPHHRES, &NTLPHHDIR};
  for (int32_t* v : tliv) *v = 9;
  NTRF = 2;
  USE_SUBSYSDIM = LTRUE;
  // A later run, so these resets are shown not to depend on the first run as the zeroing of VAR
  // does.
  NRUN = 2;
  CLEARARRAYS();
  EXPECT_EQ(NMPGBS, 0);
  EXPECT_EQ(PRINT_DIMENSIONS, LFALSE);
  EXPECT_EQ(PRINT_PARAMETERS, LFALSE);
  EXPECT_EQ(ECHO_DATA, LFALSE);
  // The four counters add up to 12 before the call.
  EXPECT_EQ(NTLINE + NTLTERM + NTLPHASE + NTLMFDTD, 0);
  for (int32_t* v : tliv) EXPECT_EQ(*v, 0);
  // Neither the transformer count nor the matrix storage mode is a run's
  // starting value.
  EXPECT_EQ(NTRF, 2);
  EXPECT_EQ(USE_SUBSYSDIM, LTRUE);
}

// MONVAL1 and MONLIST2 are in none of the three lists, so the tests above say nothing about them.
TEST_F(ClearTest, MonitorTablesAreLeftAlone) {
  // These tables have an allocation call of their own, which must come before the fills.
  ALLOC_MONTAB(2, 2, 1, 1, 1);
  MONVAL1.fill(3.0);
  MONLIST2.fill(5);
  CLEARARRAYS();
  EXPECT_TRUE(AllEqual(MONVAL1, 3.0));
  EXPECT_TRUE(AllEqual(MONLIST2, 5));
}

}  // namespace
}  // namespace kavro::test
