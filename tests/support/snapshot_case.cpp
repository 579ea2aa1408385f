#include "snapshot_case.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "storage/storage.h"
#include "valve_fixture.h"

namespace kavro::test {

namespace {

SnapshotCase* active = nullptr;

constexpr double TWO_PI = 6.283185307179586;
constexpr double FREQUENCY = 50.0;
constexpr int32_t BRANCHES = 9;
constexpr int32_t MAP_ENTRIES = 7;  // the page's subsystem, ground and its five nodes
constexpr int32_t BREAKER = 4;
constexpr int32_t VALVE = 6;
constexpr int32_t INDUCTOR_NODE = 2;
constexpr double INDUCTANCE = 0.05;
// STOR after the valve's 11 slots: the inductor's history current, the
// integral of the voltage at node 2.
constexpr int32_t VALVE_STOR = 11;
constexpr int32_t VALVE_STORI = 8;
constexpr int32_t VALVE_STORF = 3;

// Where the module's share of the step is: its subsystem, the branch before
// its first, and its first STOR slot after the valve's.
struct Share {
  int32_t iss = 0;
  int32_t ibr = 0;
  int32_t stor = 0;
};
Share share;

Share take_share() {
  MODCNT3 += 1;
  NNODE += MAP_ENTRIES;
  NSUBS += 1;
  NTXFR += 1;
  Share s;
  s.iss = SUBS(NSUBS);
  s.ibr = NBRCH(s.iss);
  NBRCH(s.iss) += BRANCHES;
  return s;
}

// The run-time constants, written once by the initialisation and read by
// every step in the same order.
struct Constants {
  int32_t inductor_on;  // RTCL
  int32_t modulus;      // RTCI
  double third;         // RTCF: 1/3
  double tenths;        // RTCF: 0.1 + 0.2
  Cplx turn;            // RTCC: one step of the 50 Hz phasor
};

Constants take_constants() {
  Constants c{RTCL(NRTCL), RTCI(NRTCI), RTCF(NRTCF), RTCF(NRTCF + 1), RTCC(NRTCC)};
  NRTCL += 1;
  NRTCI += 1;
  NRTCF += 2;
  NRTCC += 1;
  return c;
}

void case_dyni() {
  take_share();
  RTCL(NRTCL) = LTRUE;
  RTCI(NRTCI) = 7;
  RTCF(NRTCF) = 1.0 / 3.0;
  RTCF(NRTCF + 1) = 0.1 + 0.2;
  RTCC(NRTCC) = std::polar(1.0, TWO_PI * FREQUENCY * SNAPCASE_DT);
  take_constants();
}

void case_outi() { take_share(); }

// What the start of a run from a snapshot does to the network of each
// subsystem: every row refactored, the chatter detector afresh, the
// switching count from 0.
void restart_effects() {
  for (int32_t s = 1; s <= NSS; ++s) SUBSYSTEM_RUNSTART(s);
}

void case_dyn() {
  if (active->at_step) active->at_step();
  if (NSTEP == active->restart_effects_at) restart_effects();
  share = take_share();
  const int32_t s = share.iss;
  const int32_t b0 = share.ibr;
  const Constants c = take_constants();

  // The source.
  EBR(b0 + 1, s) = 300.0 * c.third * std::sin(TWO_PI * FREQUENCY * TIME) + (c.tenths - 0.3);

  // The breaker closes, and later opens at the next zero of its current.
  if (LTEST(FIRSTSTEP)) SWBR_SETUP(s, b0 + BREAKER, 0.01, 1.0E6, 0.0, 0.0, "BREAKER");
  if (NSTEP == SNAPCASE_BREAKER_ON) SWBR_ON(s, b0 + BREAKER, 6, 0.0);
  if (NSTEP == SNAPCASE_BREAKER_TRIP) {
    IORV(b0 + BREAKER, s) = CBR(b0 + BREAKER, s) > 0.0 ? -13 : 13;
    ISWFORCE(b0 + BREAKER, s) = 0.0;
  }

  // The valve keeps its header and slots at the start of the storage.
  VALVE_STEP(VALVE_AT(s, b0 + VALVE, 0));
  share.stor = NEXC + VALVE_STOR;
  NEXC += VALVE_STOR + 2;
  const int32_t li = NSTORL;
  const int32_t ii = NSTORI + VALVE_STORI;
  const int32_t fi = NSTORF + VALVE_STORF;
  const int32_t ci = NSTORC;
  NSTORL += 1;
  NSTORI += VALVE_STORI + 1;
  NSTORF += VALVE_STORF + 1;
  NSTORC += 1;

  // The model inductor to ground at node 2, trapezoidal: its history
  // current in STOR, reaching the network as a Norton injection.
  const double v2 = VNODE(INDUCTOR_NODE, s);
  if (LTEST(c.inductor_on)) {
    const double g = SNAPCASE_DT / (2.0 * INDUCTANCE);
    double& hist = STOR(share.stor + 1);
    hist = 2.0 * g * v2 + hist;
    CURINJ(INDUCTOR_NODE, s) += g;
    GINJ(INDUCTOR_NODE, s) -= hist;
  }
  STOR(share.stor + 2) += SNAPCASE_DT * v2;

  const bool closed = !LTEST(OPENBR(b0 + BREAKER, s));
  STORL(li) = LVAL(closed);
  if (!LTEST(OPENBR(b0 + VALVE, s))) STORI(ii) += 1;
  STORF(fi) = std::max(STORF(fi), std::fabs(CBR(b0 + 2, s)));
  if (LTEST(FIRSTSTEP)) STORC(ci) = Cplx(1.0, 0.0);
  STORC(ci) *= c.turn;

  // The page's signals, found by the output part through its TXFR row.
  TXFR(NTXFR, 1) = NSTOL;
  TXFR(NTXFR, 2) = NSTOI;
  TXFR(NTXFR, 3) = NSTOF;
  TXFR(NTXFR, 4) = NSTOC;
  STOL(NSTOL + 1) = LVAL(closed);
  STOI(NSTOI + 1) = NSTEP % c.modulus;
  STOF(NSTOF + 1) = VNODE(3, s);
  STOC(NSTOC + 1) = STORC(ci);
  NSTOL += 1;
  NSTOI += 1;
  NSTOF += 2;  // the second is the map's constant 0.25
  NSTOC += 1;

  // Values handed to the output part of the step.
  STXFRL(NSTXFRL++) = LVAL(closed);
  STXFRI(NSTXFRI++) = STORI(ii);
  STXFRF(NSTXFRF++) = (0.1 + 0.2) * v2;
  STXFRC(NSTXFRC++) = STORC(ci);
}

void case_out() {
  const Share here = take_share();
  const int32_t s = here.iss;
  const int32_t b0 = here.ibr;
  const int32_t stof = TXFR(NTXFR, 3);
  const int32_t stoi = TXFR(NTXFR, 2);
  const int32_t closed = STXFRL(NSTXFRL++);
  const int32_t count = STXFRI(NSTXFRI++);
  const double scaled = STXFRF(NSTXFRF++);
  const Cplx z = STXFRC(NSTXFRC++);
  const double g = SNAPCASE_DT / (2.0 * INDUCTANCE);

  const int32_t p = MODCNT1;
  MODCNT1 += SNAPCASE_CHANNELS;
  PGB(p + 1) = CBR(b0 + 2, s);
  PGB(p + 2) = VNODE(INDUCTOR_NODE, s);
  PGB(p + 3) = CBR(b0 + VALVE, s);
  PGB(p + 4) = g * VNODE(INDUCTOR_NODE, s) + STOR(share.stor + 1);
  PGB(p + 5) = STOR(share.stor + 2) + STORF(VALVE_STORF + 1) + scaled + STOF(stof + 1);
  PGB(p + 6) = z.real() + count + (LTEST(closed) ? 1.0 : 0.0) + STOF(stof + 2) * STOI(stoi + 1);

  SnapCaseRecord r{NRUN, NSTEP, {}};
  for (int32_t k = 1; k <= SNAPCASE_CHANNELS; ++k) r.channels.push_back(PGB(p + k));
  active->records.push_back(r);
  if (NRUN == active->no_allocation_after_run && NSTEP == NSTEPFIN) FARRAY_FAIL_COUNTDOWN = 1;
}

}  // namespace

std::string SNAPCASE_MAP(double print_step, double finish, const std::string& parameters,
                         int32_t nodes) {
  const std::string n = std::to_string(nodes);
  std::string m = "! Snapshot fixture: map file\nDIMENSIONS:\n";
  m += "NODES = " + n + "\nSUBSYS = 1\nBRANCHES = 9\nPGBS = 6\n";
  m += "STOR = 13\nSTORL = 1\nSTORI = 9\nSTORF = 4\nSTORC = 1\n";
  m += "RTCL = 1\nRTCI = 1\nRTCF = 2\nRTCC = 1\n";
  m += "STXFRL = 1\nSTXFRI = 1\nSTXFRF = 1\nSTXFRC = 1\n";
  m += "STOL = 1\nSTOI = 1\nSTOF = 2\nSTOC = 1\n";
  m += "NNODES = 7\nSUBSYSPAGE = 1\nNPAGES = 1\n";
  m += "PARAMETERS:\nTITLE = 'Snapshot restart fixture'\nTIME_STEP = 5.0E-5\n";
  m += "PRINT_STEP = " + LIST_REAL(print_step) + "\n";
  m += "FINISH_TIME = " + LIST_REAL(finish) + "\n" + parameters;
  m += "SUBSYSDIM:\n1 " + n + "\nSUBS:\n1 1\nSTOF:\n2 0.25\n";
  // Names that begin like a comment, hold a colon or are empty.
  m += "PGBList:\nCurrent\nC phase voltage\n!valve current\nstorage:sum\n\nsignals and slots\n";
  m += "MAP: page.dta\n1 5 1 2 3 4 5\nENDCASE:\n";
  return m;
}

std::string SNAPCASE_PAGE() {
  return "! Snapshot fixture: the page's network\nBRANCHES:\n"
         "0 1 RE 0.5 0.0\n1 2 RL 1.0 0.01\n2 0 C 50.0\n2 3 S\n3 0 RL 5.0 0.005\n"
         "3 4 S\n4 0 RC 10.0 20.0\n4 5 A\n5 0 R 20.0\n"
         "DATADSD:\nDATADSO:\nENDPAGE:\n";
}

void SNAPCASE_FILES(double print_step, double finish, const std::string& parameters,
                    int32_t nodes) {
  std::ofstream("case.map", std::ios::binary) << SNAPCASE_MAP(print_step, finish, parameters, nodes);
  std::ofstream("page.dta", std::ios::binary) << SNAPCASE_PAGE();
}

SnapshotCase::SnapshotCase() : previous_(STUDY_CASE()) { Register(); }

void SnapshotCase::Register() {
  active = this;
  REGISTER_STUDY_CASE({case_dyni, case_outi, case_dyn, case_out, "snapshot fixture"});
}

SnapshotCase::~SnapshotCase() {
  REGISTER_STUDY_CASE(previous_);
  active = nullptr;
}

}  // namespace kavro::test
