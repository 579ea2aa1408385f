// A saturating magnetic core restarted from a snapshot goes on as if the run
// had never stopped: a case of its own map and page files, run through the
// engine main program, snapshotted while a branch of the core is saturated,
// then restarted from that snapshot, gives after that instant the same
// channels to the last bit.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "runctl/engine.h"
#include "runctl/netmodels.h"
#include "runctl/runctl.h"
#include "storage/storage.h"
#include "support/engine_test.h"
#include "support/transformer_fixture.h"
#include "transformers/transformers.h"

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

constexpr double DT = 5.0E-5;
constexpr double F60 = 60.0;
// The snapshot's step: energised at a voltage zero, the core's flux swings
// to twice its peak, here near its second crest, deep in saturation.
constexpr int32_t STEP1 = 497;
constexpr double T1 = STEP1 * DT;
constexpr double FINISH = 0.04;

// A 100 MVA, 230/115 kV core (X = 0.1, Im = 1 %) fed at 1.15 of its rated
// voltage behind 1 mohm, its secondary loaded with 500 ohm, energised from
// step 40 on.
std::string MapFile() {
  return "DIMENSIONS:\nNODES = 2\nSUBSYS = 1\nBRANCHES = 2\nPGBS = 4\nSTOR = 5\nTRAFOS = 1\n"
         "WINDINGS = 2\nNNODES = 4\nSUBSYSPAGE = 1\nNPAGES = 1\n"
         "PARAMETERS:\nTITLE = 'Saturating core'\nTIME_STEP = 5.0E-5\nPRINT_STEP = 5.0E-5\n"
         "FINISH_TIME = " +
         LIST_REAL(FINISH) +
         "\nSUBSYSDIM:\n1 2\nSUBS:\n1 1\nPGBList:\ni1\nv2\ncore\nflux\n"
         "MAP: page.dta\n1 2 1 2\nENDCASE:\n";
}

std::string PageFile() {
  CoreRecord r;
  r.type = 3;
  r.nodes = {{1, 0}, {2, 0}};
  r.turns = {1.0, 1.0};
  r.leakage = {1.0e-6, 1.0e-6};
  r.p0 = 1.0;
  r.saturation = 1;
  r.bh = {{1.0, 1.0}, {2.0, 1.2}};
  return "BRANCHES:\n0 1 RE 0.001 0.0\n2 0 R 500.0\nTRANSFORMERS:\n" + CORE_RECORD(r) +
         "DATADSD:\nDATADSO:\nENDPAGE:\n";
}

struct Record {
  int32_t step;
  std::vector<double> channels;
};
std::vector<Record> RECORDS;
bool SATURATED_AT_SNAPSHOT = false;
int32_t RESTART_EFFECTS_AT = -1;

// The page's share of the node map, subsystems and signal table, as the
// case code takes it in each of its parts.
void TakeShare() {
  NNODE += 4;
  NSUBS += 1;
  NTXFR += 1;
}

void CaseDyni() {
  TakeShare();
  const double curve[4][2] = {{1.0, 1.0}, {1.5, 1.08}, {2.5, 1.16}, {4.0, 1.22}};
  for (int32_t i = 1; i <= 10; ++i) {
    TRFRW16(i) = i <= 4 ? curve[i - 1][0] : 0.0;
    TRFRW17(i) = i <= 4 ? curve[i - 1][1] : 0.0;
  }
  UMEC_TF_2WDG(1, 100.0, F60, 0.1, 230.0, 115.0, 1.0, 1.0, 1.0);
}

void CaseOuti() { TakeShare(); }

void CaseDyn() {
  TakeShare();
  // What the start of a run from a snapshot does to the network, so that
  // the uninterrupted run can be compared bit for bit.
  if (NSTEP == RESTART_EFFECTS_AT) SUBSYSTEM_RUNSTART(1);
  EBR(1, 1) = 1.15 * std::numbers::sqrt2 * 230.0 * std::sin(2.0 * std::numbers::pi * F60 * TIME);
  TRF_ENRG(NSTEP >= 40 ? 1 : 0, 1, F60);
}

void CaseOut() {
  TakeShare();
  PGB(1) = NETRW02(1, 1);
  PGB(2) = VNODE(2, 1);
  PGB(3) = WNDICORE(1, 1);
  PGB(4) = NETRW10(5, 1);
  RECORDS.push_back({NSTEP, {PGB(1), PGB(2), PGB(3), PGB(4)}});
  if (NSTEP == STEP1)
    for (int32_t j = 1; j <= 5; ++j) SATURATED_AT_SNAPSHOT |= TRFIW01(j, 1) == 1;
}

class UmecRestartTest : public EngineTest {
 protected:
  int Engine(const std::string& answers) {
    REGISTER_NET_MODELS(ENGINE_NET_MODELS());
    REGISTER_STUDY_CASE({CaseDyni, CaseOuti, CaseDyn, CaseOut, "saturating core"});
    RECORDS.clear();
    KEYBOARD_SCRIPT(answers);
    return ExitStatus([] { ENGINE_MAIN(false, false); });
  }
};

// The console dialogue: a start from the case files with one timed snapshot
// at T1 to "snap", then a start from that snapshot up to the finish time.
std::string DataStart() {
  return "0\n1\n" + LIST_REAL(T1) + "\nsnap\ncase.map\n1\n1\na\n0\n";
}
std::string SnapStart() {
  return "1\n0\n0\n1\n1\nb\n0\nsnap.snp\n" + LIST_REAL(FINISH - T1) + "\n";
}

TEST_F(UmecRestartTest, SaturatedCoreGoesOnFromItsSnapshot) {
  std::ofstream("case.map", std::ios::binary) << MapFile();
  std::ofstream("page.dta", std::ios::binary) << PageFile();
  RESTART_EFFECTS_AT = STEP1 + 1;
  SATURATED_AT_SNAPSHOT = false;
  ASSERT_EQ(Engine(DataStart()), -1) << Console();
  ASSERT_TRUE(fs::exists("snap.snp")) << Console();
  EXPECT_TRUE(SATURATED_AT_SNAPSHOT);
  std::vector<Record> after;
  for (const Record& r : RECORDS)
    if (r.step > STEP1) after.push_back(r);
  double most = 0.0;
  for (const Record& r : after) most = std::max(most, std::fabs(r.channels[2]));
  EXPECT_GT(most, 0.0);

  ENGINE_RESET();
  RESTART_EFFECTS_AT = -1;
  ASSERT_EQ(Engine(SnapStart()), -1) << Console();
  ASSERT_EQ(RECORDS.size(), after.size());
  for (std::size_t k = 0; k < after.size(); ++k) {
    EXPECT_EQ(RECORDS[k].step, after[k].step);
    EXPECT_EQ(RECORDS[k].channels, after[k].channels) << "step " << after[k].step;
  }
}

}  // namespace
}  // namespace kavro::test
