// The case code's frame in runs of the study case: the constants that its
// initialisation writes, the shares that its parts take in every step, the
// contract between the dynamics and the output part, the time signals and
// the envelope channel, and its data files.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "machines/syncm_slots.h"
#include "station_test.h"
#include "storage/storage.h"
#include "support/console_text.h"

namespace kavro::test {
namespace {

class StationFrameTest : public StationTest {};

// The pointers' advance of one call of an entry, kept over a run: the first
// advance, the number of calls and the first call that took another.
struct Tally {
  Pointers first;
  int calls = 0;
  int odd = 0;
  std::string odd_text;
  void Add(const Pointers& taken) {
    if (calls++ == 0) {
      first = taken;
    } else if (!(taken == first) && odd++ == 0) {
      odd_text = "step " + std::to_string(NSTEP) + ": " + PointerText(taken);
    }
  }
};

Pointers Taken(std::initializer_list<std::pair<int32_t Pointers::*, int32_t>> items) {
  Pointers p;
  for (const auto& [field, value] : items) p.*field = value;
  return p;
}

TEST_F(StationFrameTest, InitialisationSetsUpTheCircuitWithTheCaseData) {
  CopyCase("1.0E-4");
  Pointers at_dyni;
  std::size_t console_at_dyni = 0;
  std::vector<double> rtcf;
  Pointers after;
  int32_t rtci11 = 0, rtcl1 = -1, id1 = 0, id2 = 0;
  std::size_t console_after = 0;
  double y[4] = {};
  Case().before = [&](Entry e) {
    if (e != Entry::DYNI) return;
    at_dyni = Pointers::Now();
    console_at_dyni = Console().size();
  };
  Case().after = [&](Entry e) {
    if (e != Entry::OUTI) return;
    after = Pointers::Now();
    rtcf.assign(&RTCF(1), &RTCF(1) + 141);
    rtci11 = RTCI(11);
    rtcl1 = RTCL(1);
    id1 = CMPID1;
    id2 = CMPID2;
    console_after = Console().size();
    for (int32_t t = 1; t <= 3; ++t) y[t] = TRFYNEW(1, 1, t);
  };
  ASSERT_EQ(RunEngine(), -1) << Console();

  EXPECT_EQ(after.NRTCF - at_dyni.NRTCF, 141);
  EXPECT_EQ(after.NRTCI - at_dyni.NRTCI, 11);
  EXPECT_EQ(after.NRTCL - at_dyni.NRTCL, 1);
  ASSERT_EQ(rtcf.size(), 141u);
  // The dead band, the exponential block, then the machine's bases.
  const double first[9] = {-0.5056, 0.5056, 0.0, 1.0, 1.0, -0.4926, 5.02, 7.9674, 376.991118431};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(rtcf[k], first[k]) << "RTCF " << k + 1;
  // The machine's armature resistance from Ta, and its leakage.
  EXPECT_NEAR(rtcf[6 + syncm::rtcf::RA], RA, 1.0E-12);
  EXPECT_NEAR(RA, 3.06E-3, 0.005E-3);
  EXPECT_EQ(rtcf[6 + syncm::rtcf::XL], 0.163);
  EXPECT_EQ(rtci11, 1);  // the selector's constant after the machine's ten
  // The fault's off resistance and chopping current, the breakers' chopping
  // current, then (after the saturation's 15) the source's constants.
  EXPECT_EQ(rtcf[104], 1.0E6);
  EXPECT_EQ(rtcf[105], 0.0);
  EXPECT_EQ(rtcf[106], 0.0);
  EXPECT_EQ(rtcf[122], 1000.0);  // 1/0.001 ohm
  EXPECT_EQ(rtcf[134], 230.0);   // EMF from the terminal voltage without power
  EXPECT_EQ(rtcf[135], 0.0);
  EXPECT_EQ(rtcf[136], 60.0);
  for (int k = 137; k < 141; ++k) EXPECT_EQ(rtcf[k], 0.0) << "RTCF " << k + 1;
  EXPECT_EQ(rtcl1, LFALSE);  // no zero-sequence impedance

  // The three transformers get the bank's ratings: 13.8 kV winding of a
  // third of 120 MVA magnetised with 2 %, coupled to the HV winding through
  // the leakage; Y = (dt/2) L^-1 without copper loss.
  const double w = 6.283185307179586 * 60.0, mva = 39.99999999999996;
  const double v1 = 13.8, v2 = 132.79056191361397;
  const double l1 = v1 / (w * 0.02 * (mva / v1)), l2 = v2 / (w * 0.02 * (mva / v2));
  const double m = (1.0 - 0.005 * (v1 * v1 / mva) / (2.0 * w * l1)) * std::sqrt(l1 * l2);
  const double y11 = DELTA_T / 2.0 * l2 / (l1 * l2 - m * m);
  for (int t = 1; t <= 3; ++t) EXPECT_NEAR(y[t] / y11, 1.0, 1.0E-9) << "transformer " << t;

  // No set-up routine had anything to say, and the source's identifiers stay.
  EXPECT_EQ(console_after, console_at_dyni) << Console().substr(console_at_dyni);
  EXPECT_EQ(id1, 2);
  EXPECT_EQ(id2, 1072764355);
}

TEST_F(StationFrameTest, EveryStepTakesTheSameShares) {
  // From the start through the release and into the fault.
  CopyCase("0.6");
  Pointers before;
  Tally dyni, outi, dyn, out;
  Pointers txfr_dyn, txfr_out;
  Case().before = [&](Entry) { before = Pointers::Now(); };
  Case().after = [&](Entry e) {
    const Pointers taken = Pointers::Between(before, Pointers::Now());
    (e == Entry::DYNI ? dyni : e == Entry::OUTI ? outi : e == Entry::DYN ? dyn : out).Add(taken);
  };
  ASSERT_EQ(RunEngine(), -1) << Console();

  // Common to every part: two modules (Station, Main), Main's 17 node
  // entries after Station's 2, one subsystem with its 30 branches, three
  // transformers; both parts of a step five channels and two page rows.
  auto common = [](Pointers p) {
    p.MODCNT3 = 2;
    p.NNODE = 19;
    p.NSUBS = 1;
    p.NBRCH1 = 30;
    p.MODCNT2 = 3;
    return p;
  };
  auto per_step = [&](Pointers p) {
    p = common(p);
    p.MODCNT1 = 5;
    p.NTXFR = 2;
    return p;
  };
  const Pointers want_dyni =
      common(Taken({{&Pointers::NRTCF, 137}, {&Pointers::NRTCI, 11}, {&Pointers::NRTCL, 1}}));
  const Pointers want_outi = common(Taken({{&Pointers::NRTCF, 4}}));
  const Pointers want_dyn = per_step(Taken({{&Pointers::NEXC, 461},
                                            {&Pointers::NSTORI, 5},
                                            {&Pointers::NSTORF, 4},
                                            {&Pointers::NRTCF, 137},
                                            {&Pointers::NRTCI, 11},
                                            {&Pointers::NRTCL, 1},
                                            {&Pointers::NSTOF, 29},
                                            {&Pointers::NSTOI, 6}}));
  const Pointers want_out = per_step(
      Taken({{&Pointers::NEXC, 12}, {&Pointers::NSTORI, 1}, {&Pointers::NRTCF, 4}}));
  struct Row {
    const char* entry;
    const Tally& t;
    const Pointers& want;
    int calls;
  };
  for (const Row& r : {Row{"DYNI", dyni, want_dyni, 1}, Row{"OUTI", outi, want_outi, 1},
                       Row{"DYN", dyn, want_dyn, 12001}, Row{"OUT", out, want_out, 12001}}) {
    SCOPED_TRACE(r.entry);
    EXPECT_EQ(r.t.calls, r.calls);
    EXPECT_EQ(PointerText(r.t.first), PointerText(r.want));
    EXPECT_EQ(r.t.odd, 0) << r.t.odd_text;
  }
}

TEST_F(StationFrameTest, OutputPartHandsItsMeasurementsToTheNextStep) {
  CopyCase("0.6");
  int steps = 0, wrong_block = 0, not_carried = 0;
  double out_signals[30] = {};
  std::string first_wrong;
  Case().before = [&](Entry e) {
    if (e != Entry::DYN || NSTEP == 0) return;
    // What the output part stored is what this step's dynamics part finds.
    for (int k = 1; k <= 29; ++k)
      if (STOF(k) != out_signals[k]) ++not_carried;
  };
  Case().after = [&](Entry e) {
    if (e != Entry::OUT) return;
    ++steps;
    bool ok = true;
    for (int j = 0; j < 3; ++j) {
      const double i = CBR(BR_METER + j, SS);
      ok = ok && PGB(3 + j) == i && STOF(21 + j) == i && STOF(5 + j) == i;
      ok = ok && STOF(27 + j) == VNODE(4 + j, SS);  // machine bus, page nodes 4-6
    }
    // The channels of the dynamics part beside them: one block of five.
    ok = ok && PGB(1) == STOF(4) && PGB(2) == STOF(8);
    const double constants[][2] = {{1, 1.0},  {3, 0.0},  {9, 0.0},   {11, 0.5056},
                                   {12, 1.0}, {16, 1.0}, {19, 2.23}, {20, TIME}};
    for (const auto& c : constants) ok = ok && STOF(static_cast<int32_t>(c[0])) == c[1];
    if (!ok && wrong_block++ == 0) first_wrong = "step " + std::to_string(NSTEP);
    for (int k = 1; k <= 29; ++k) out_signals[k] = STOF(k);
  };
  ASSERT_EQ(RunEngine(), -1) << Console();
  EXPECT_EQ(steps, 12001);
  EXPECT_EQ(wrong_block, 0) << first_wrong;
  EXPECT_EQ(not_carried, 0);
}

TEST_F(StationFrameTest, TimeSignalsAndTheEnvelopeChannel) {
  CopyCase("0.52");
  int steps = 0, wrong = 0;
  double worst = 0.0, at_fault = 0.0, band_at_fault = -1.0;
  std::string first_wrong;
  Case().after = [&](Entry e) {
    if (e != Entry::DYN) return;
    ++steps;
    const bool released = NSTEP >= RELEASE_STEP, faulted = NSTEP >= FAULT_STEP;
    const bool ok = STOI(3) == (released ? 1 : 0) && STOI(1) == (faulted ? 1 : 0) &&
                    STOI(4) == (faulted ? 1 : 0) && STOI(2) == 1 && STOF(20) == TIME;
    if (!ok && wrong++ == 0) first_wrong = "step " + std::to_string(NSTEP);
    const double envelope = faulted ? 1.0 + 2.23 * std::exp(-0.4926 * (TIME - 0.5056)) : 0.0;
    worst = std::max(worst, std::fabs(PGB(1) - envelope));
    if (NSTEP == FAULT_STEP) {
      at_fault = PGB(1);
      band_at_fault = STOF(2);
    }
  };
  ASSERT_EQ(RunEngine(), -1) << Console();
  EXPECT_EQ(steps, 10401);
  EXPECT_EQ(wrong, 0) << first_wrong;
  EXPECT_LT(worst, 1.0E-12);
  // 0.25 s and 0.5056 s fall on steps; at 0.5056 s the dead band's output
  // is still 0 (its upper edge is exclusive), so channel 1 is 1 + 2.23.
  EXPECT_EQ(RELEASE_STEP * DELTA_T, 0.25);
  EXPECT_EQ(FAULT_STEP * DELTA_T, FAULT_TIME);
  EXPECT_EQ(band_at_fault, 0.0);
  EXPECT_DOUBLE_EQ(at_fault, 3.23);
}

TEST_F(StationFrameTest, DataFilesAreReadOnTheFirstStepOnly) {
  CopyCase("2.0E-3");
  std::vector<std::string> open_between;
  int32_t unit_after_out = 0;
  Case().after = [&](Entry e) {
    if (NSTEP != 0 || (e != Entry::DYN && e != Entry::OUT)) return;
    // Each part closes what it opened.
    for (int u = 50; u <= 52; ++u)
      if (UNIT_IS_OPEN(u)) open_between.push_back(UNIT_PATH(u));
    if (e == Entry::OUT) {
      unit_after_out = MAPUNIT;
      // The rest of the run needs neither file.
      std::filesystem::remove("Station.dta");
      std::filesystem::remove("Main.dta");
    }
  };
  ASSERT_EQ(RunEngine(), -1) << Console();
  EXPECT_TRUE(open_between.empty()) << open_between.front();
  EXPECT_EQ(unit_after_out, 49);
}

TEST_F(StationFrameTest, MissingDataFileOrSectionEndsTheFirstStep) {
  struct Case_ {
    const char* what;
    const char* file;     // the file to spoil
    const char* section;  // its section to remove; null: the whole file
    bool in_output;       // the output part of the first step meets it
    std::vector<std::string> lines;
  };
  const std::string sec = "ERROR: Could not find section: ";
  const std::string open = "KAVRO: Error while opening file for read: ";
  const std::vector<Case_> cases = {
      {"Station without DATADSD:", "Station.dta", "DATADSD:\n", false,
       {" " + sec + Pad("DATADSD:", 72), " Data file name: " + Pad("Station.dta", 34) + "..."}},
      {"Main without DATADSD:", "Main.dta", "DATADSD:\n", false,
       {" " + sec + Pad("DATADSD:", 72), " Data file name: " + Pad("Main.dta", 34) + "..."}},
      {"Main without DATADSO:", "Main.dta", "DATADSO:\n", true,
       {" " + sec + Pad("DATADSO:", 72), " Data file name: " + Pad("Main.dta", 34) + "..."}},
      {"Station.dta gone", "Station.dta", nullptr, false,
       {" " + open + Pad("Station.dta", 72) + "[ 2 : 1072764355 ]"}},
      {"Main.dta gone", "Main.dta", nullptr, false,
       {" " + open + Pad("Main.dta", 72) + "[ 2 : 1072764355 ]"}},
  };
  for (const Case_& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEngine();
    ClearConsole();
    CopyCase("1.0E-3");
    if (c.section) EditCase(c.file, c.section, "");
    int dyn_done = 0;
    Case().before = [&](Entry e) {
      // A file that the map file's reading found but the first step does not.
      if (e == Entry::DYNI && !c.section) std::filesystem::remove(c.file);
    };
    Case().after = [&](Entry e) {
      if (e == Entry::DYN) ++dyn_done;
    };
    EXPECT_EQ(RunEngine(), 0);
    EXPECT_EQ(dyn_done, c.in_output ? 1 : 0);
    const std::vector<std::string> lines = ConsoleLines();
    for (const std::string& l : c.lines) EXPECT_TRUE(HasLine(lines, l)) << l << "\n" << Console();
    EXPECT_TRUE(HasLine(lines, AbortLine(c.section ? "GOTOSECTION" : "OPENFILE"))) << Console();
    if (c.section) continue;
    // Main's file is opened one unit above Station's, which stays open.
    const bool main = std::string(c.file) == "Main.dta";
    EXPECT_EQ(MAPUNIT, main ? 51 : 50);
    EXPECT_EQ(UNIT_PATH(50), main ? "Station.dta" : "");
  }
}

// The module takes its subsystem from the SUBS: section of the map file; an
// entry that names none of the case's subsystems ends the initialisation
// with the subsystem check's text before any branch is looked up.
TEST_F(StationFrameTest, SubsEntryThatNamesNoSubsystemEndsTheInitialisation) {
  struct Case_ {
    const char* what;
    const char* subs;  // what the SUBS: section becomes
    const char* line;
  };
  const std::vector<Case_> cases = {
      {"no SUBS: section", "", " Zero subsystem # encountered"},
      {"entry 0", "SUBS:\n1 0\n", " Zero subsystem # encountered"},
  };
  for (const Case_& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEngine();
    ClearConsole();
    CopyCase("1.0E-3");
    EditCase("Station.map", "SUBS:\n1 1\n", c.subs);
    int initialised = 0;
    Case().after = [&](Entry e) {
      if (e == Entry::DYNI) ++initialised;
    };
    EXPECT_EQ(RunEngine(), 0);
    EXPECT_EQ(initialised, 0);
    const std::vector<std::string> lines = ConsoleLines();
    EXPECT_TRUE(HasLine(lines, c.line)) << Console();
    EXPECT_TRUE(HasLine(lines, AbortLine("CHECKSSN"))) << Console();
  }
}

}  // namespace
}  // namespace kavro::test
