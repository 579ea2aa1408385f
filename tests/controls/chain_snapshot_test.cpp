// The converter chain, the file-driven source and the file table in a case
// of their own run through the engine main program: 2M steps from the case
// files, and M steps, a snapshot and M more from the snapshot, give the same
// values after the snapshot (the file-driven source, stopped after 100
// rows, goes on with row 101); a snapshot of the first step, which still
// has the files' marks to reopen them, restarts with each file opened once.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "controls/fileread.h"
#include "controls/xytables.h"
#include "network/network.h"
#include "runctl/engine.h"
#include "runctl/studycase.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "support/console_text.h"
#include "support/converter_chain.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

constexpr double DT = 5.0E-5;
constexpr int32_t M = 985;           // the snapshot's step: 100 rows read at 2 kHz
constexpr double FS = 2000.0;
constexpr double PI2 = 6.283185307179586;

const ChainData CHAIN{.vbase = 13.8, .fnom = 50.0, .alpha = 17.0};

// What each step of the dynamics part left: the chain's outputs, the file's
// value and its row count.
struct StepValues {
  int32_t step = 0;
  std::vector<double> v;
  int32_t rows = 0;
  int32_t unit = 0;  // MAPUNIT after the files' blocks
};
std::vector<StepValues>* g_steps = nullptr;

// What every entry of the case's one module takes: its module number, its
// block of the node map (subsystem, ground and the three nodes), its page
// row and its subsystem's branches. Returns the branch before its first.
int32_t take_share() {
  MODCNT3 += 1;
  NNODE += 5;
  NSUBS += 1;
  NTXFR += 1;
  const int32_t ibr = NBRCH(SUBS(NSUBS));
  NBRCH(SUBS(NSUBS)) += 6;
  return ibr;
}

void dyni() {
  take_share();
  CHAIN_INIT(CHAIN);
}

void outi() { take_share(); }
void out() { take_share(); }

void dyn() {
  // The bus: three sources behind 1 ohm, 3 ohm loads.
  const int32_t b0 = take_share();
  const double V = std::sqrt(2.0 / 3.0) * CHAIN.vbase / 0.75;
  for (int32_t k = 0; k < 3; ++k)
    EBR(b0 + 2 * k + 1, 1) = V * std::sin(PI2 * CHAIN.fnom * TIME - k * PI2 / 3.0);
  ChainOut o;
  // The chain's outputs are its storage's, so a fresh record each step.
  CHAIN_STEP(CHAIN, o);
  const int32_t count_slot = NSTORI + 1;
  std::array<double, 11> row{};
  FILEREAD("rows.txt", 1, 1, 1, 0, FS, row);
  std::array<double, 10> y{};
  XYTABLE("table.txt", 1, 1, 0, 2.0 + 1.5 * std::sin(PI2 * 7.0 * TIME), y);
  StepValues s{NSTEP,
               {o.angle, o.error, o.freq, o.wf, o.dev, o.mag, o.rms, o.vfilt, o.ffilt, o.order,
                static_cast<double>(o.fire), row[0], y[0]},
               STORI(count_slot), MAPUNIT};
  for (const auto& p : o.pulse) {
    s.v.push_back(p[0]);
    s.v.push_back(p[1]);
  }
  g_steps->push_back(s);
}

class ChainSnapshotTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_steps = &steps_;
  }
  void TearDown() override {
    REGISTER_STUDY_CASE({});
    g_steps = nullptr;
    EngineTest::TearDown();
  }
  static void Files() {
    std::ofstream("case.map", std::ios::binary)
        << "! A converter chain on a three-phase bus\nDIMENSIONS:\n"
           "NODES = 3\nSUBSYS = 1\nBRANCHES = 6\nPGBS = 1\n"
           "STOR = 40\nSTORL = 1\nSTORI = 23\nSTORF = 150\nSTORC = 1\n"
           "RTCL = 1\nRTCI = 1\nRTCF = 8\nRTCC = 1\n"
           "NNODES = 5\nSUBSYSPAGE = 1\nNPAGES = 1\n"
           "PARAMETERS:\nTITLE = 'Control chain'\nTIME_STEP = 5.0E-5\n"
           "PRINT_STEP = 1.0E-3\nFINISH_TIME = " + LIST_REAL(2 * M * DT) + "\n"
           "SUBSYSDIM:\n1 3\nSUBS:\n1 1\nPGBList:\nnone\nMAP: page.dta\n1 3 1 2 3\nENDCASE:\n";
    std::ofstream("page.dta", std::ios::binary)
        << "! The bus\nBRANCHES:\n0 1 RE 1.0 0.0\n1 0 R 3.0\n0 2 RE 1.0 0.0\n2 0 R 3.0\n"
           "0 3 RE 1.0 0.0\n3 0 R 3.0\nDATADSD:\nDATADSO:\nENDPAGE:\n";
    std::ofstream rows("rows.txt", std::ios::binary);
    rows << "row number\n";
    for (int32_t k = 1; k <= 300; ++k) rows << k << "\n";
    std::ofstream("table.txt", std::ios::binary) << "! x y\n0 0\n1 3\n2 -1\n3 4\n4 2\n";
  }
  int Engine(const std::string& answers) {
    REGISTER_STUDY_CASE({dyni, outi, dyn, out, "control chain"});
    KEYBOARD_SCRIPT(answers);
    return ExitStatus([] { ENGINE_MAIN(false, false); });
  }
  std::vector<StepValues> steps_;
};

TEST_F(ChainSnapshotTest, SnapshotRunGoesOnAsTheWholeRun) {
  struct Case {
    int32_t step;  // of the snapshot
    double time;   // asked for: within half a step of the step's TIME
  };
  for (const Case c : {Case{M, M * DT}, Case{0, 0.4 * DT}}) {
    SCOPED_TRACE(c.step);
    ENGINE_RESET();
    ClearConsole();
    steps_.clear();
    std::filesystem::remove("snap.snp");
    Files();
    // From the case files: one snapshot, no output files, no plot.
    ASSERT_EQ(Engine("0\n1\n" + LIST_REAL(c.time) + "\nsnap\ncase.map\n1\n0\n0\n"), -1)
        << Console();
    ASSERT_TRUE(std::filesystem::exists("snap.snp")) << Console();
    const std::vector<StepValues> whole = steps_;
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(2 * M + 1));
    if (c.step == M) {
      EXPECT_EQ(whole[M].rows, 100) << "the snapshot holds 100 rows read";
    }

    ENGINE_RESET();
    ClearConsole();
    steps_.clear();
    // From the snapshot: no snapshots, time as it is, one run, no output
    // files, no plot, the snapshot and the rest of the run.
    ASSERT_EQ(Engine("1\n0\n0\n1\n0\n0\nsnap.snp\n" + LIST_REAL((2 * M - c.step) * DT) + "\n"), -1)
        << Console();
    ASSERT_EQ(steps_.size(), static_cast<std::size_t>(2 * M - c.step));
    EXPECT_EQ(steps_.front().step, c.step + 1);
    EXPECT_EQ(steps_.front().unit, UNIT_STACK_BASE + 2) << "each file opened once";
    for (const StepValues& s : steps_) {
      const StepValues& w = whole[static_cast<std::size_t>(s.step)];
      ASSERT_EQ(s.v.size(), w.v.size());
      for (std::size_t k = 0; k < s.v.size(); ++k)
        ASSERT_NEAR(s.v[k], w.v[k], 1.0e-12 * std::max(1.0, std::fabs(w.v[k])))
            << "step " << s.step << " value " << k;
      ASSERT_EQ(s.rows, w.rows) << s.step;
      ASSERT_EQ(s.unit, w.unit) << s.step;
    }
    if (c.step == M) {
      // Row 101 is the next read; the value is the row number played at 2 kHz.
      std::size_t k = 0;
      while (steps_[k].rows == 100) ++k;
      EXPECT_EQ(steps_[k].rows, 101);
      EXPECT_NEAR(steps_.back().v[11], 1.0 + FS * steps_.back().step * DT, 1.0e-9);
    }
  }
}

}  // namespace
}  // namespace kavro::test
