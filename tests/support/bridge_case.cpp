/*
 * Writes a small rectifier case to disk and supplies the code that runs with it. The constructor
 * registers plain functions as the study case, and they reach the live object through a file-level
 * pointer. Each dynamics call rebuilds the bridge description and steps its models; each output
 * call appends a record and puts the DC voltage in the case's output channel.
 */
#include "bridge_case.h"

#include <cmath>
#include <fstream>

#include "bridge_bench.h"
#include "casefiles/casefiles.h"
#include "devices/devices.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro::test {

namespace {

BridgeCase* active = nullptr;

// The page's network as the bridge models see it.
Bridge page_bridge() {
  Bridge b;
  b.spec.dt = BRIDGECASE_DT;
  b.spec.f = 60.0;
  // 1 kV line-to-line RMS gives a phase peak of sqrt(2/3) = 0.816 kV.
  b.spec.vpeak = std::sqrt(2.0 / 3.0);
  b.spec.ron = 1.0E-5;
  b.spec.roff = 1.0E6;
  b.spec.valves = Valves::THYRISTOR;
  b.spec.alpha = 30.0;
  b.spec.inside = true;
  b.spec.phase = 0.1;
  b.w = 2.0 * 3.14159265358979323846 * 60.0;
  b.shift = {0.1, 0.1};
  b.sources = {1, 2, 3};
  // The page lists the valves phase by phase, 4 and 5 at node 1, while the models want the three
  // to plus first: valve 1 is branch 6 (node 2 to 4), valve 4 is branch 7 (node 5 to 2).
  b.valve = {4, 6, 8, 5, 7, 9};
  for (int32_t k = 0; k < 6; ++k) {
    b.fixture[static_cast<std::size_t>(k)].b = b.valve[static_cast<std::size_t>(k)];
    b.fixture[static_cast<std::size_t>(k)].ron = b.spec.ron;
    b.fixture[static_cast<std::size_t>(k)].roff = b.spec.roff;
    b.type[static_cast<std::size_t>(k)] = 1;
  }
  b.plus = 4;
  b.minus = 5;
  b.load = 10;
  return b;
}

// The page's share of the case code's counters, in every entry.
void take_share() {
  MODCNT3 += 1;
  NNODE += 7;  // the page's subsystem, ground and its five nodes
  NSUBS += 1;
  NTXFR += 1;
  NBRCH(1) += 10;
}

void case_init() { take_share(); }

void case_dyn() {
  take_share();
  if (NSTEP == active->restart_effects_at)
    for (int32_t s = 1; s <= NSS; ++s) SUBSYSTEM_RUNSTART(s);
  // Built afresh in every step, so whatever the models write into it is lost afterwards; state
  // that must last belongs in the engine's storage.
  Bridge b = page_bridge();
  BRIDGE_DYNAMICS(b);
}

void case_out() {
  take_share();
  const Bridge b = page_bridge();
  BridgeCase::Record r{NSTEP, {}};
  for (int32_t j = 1; j <= NBUS(1); ++j) r.state.push_back(VNODE(j, 1));
  for (int32_t k = 1; k <= NBRANCH(1); ++k) r.state.push_back(CBR(k, 1));
  for (int32_t k = 0; k < b.valves(); ++k) {
    // The valve's STORI entry at EXC holds the index from which its STOR slots are counted.
    const int32_t x = STORI(THISBR(b.valve[static_cast<std::size_t>(k)], 1) + peswhead::EXC);
    r.state.push_back(STOR(x + peswslot::TURN_ON));
    r.state.push_back(STOR(x + peswslot::TURN_OFF));
  }
  active->records.push_back(r);
  PGB(MODCNT1 + 1) = BRIDGE_VDC(b);
  MODCNT1 += 1;
}

}  // namespace

void BRIDGECASE_FILES(double finish) {
  std::string m = "! Converter restart fixture: map file\nDIMENSIONS:\n";
  m += "NODES = 5\nSUBSYS = 1\nBRANCHES = 10\nPGBS = 1\n";
  m += "STOR = 150\nSTORL = 15\nSTORI = 66\nSTORF = 66\n";
  m += "NNODES = 7\nSUBSYSPAGE = 1\nNPAGES = 1\n";
  m += "PARAMETERS:\nTITLE = 'Converter restart fixture'\n";
  m += "TIME_STEP = " + LIST_REAL(BRIDGECASE_DT) + "\n";
  m += "PRINT_STEP = " + LIST_REAL(BRIDGECASE_DT) + "\n";
  m += "FINISH_TIME = " + LIST_REAL(finish) + "\n";
  m += "SUBSYSDIM:\n1 5\nSUBS:\n1 1\n";
  m += "PGBList:\nDC voltage\n";
  m += "MAP: page.dta\n1 5 1 2 3 4 5\nENDCASE:\n";
  std::ofstream("case.map", std::ios::binary) << m;
  std::ofstream("page.dta", std::ios::binary)
      << "! Converter restart fixture: the page's network\nBRANCHES:\n"
         "0 1 LE 0.0005 0.0\n0 2 LE 0.0005 0.0\n0 3 LE 0.0005 0.0\n"
         "1 4 S\n5 1 S\n2 4 S\n5 2 S\n3 4 S\n5 3 S\n4 5 RL 2.0 0.05\n"
         "DATADSD:\nDATADSO:\nENDPAGE:\n";
}

BridgeCase::BridgeCase() : previous_(STUDY_CASE()) {
  active = this;
  REGISTER_STUDY_CASE({case_init, case_init, case_dyn, case_out, "converter fixture"});
}

BridgeCase::~BridgeCase() {
  REGISTER_STUDY_CASE(previous_);
  active = nullptr;
}

}  // namespace kavro::test
