/*
 * Drives the compensator through the engine as a study case and writes the map and page files that
 * describe the same case. The constructor registers four entries, plain functions that reach their
 * object through one file-level pointer. Each entry first advances the page's counters and takes
 * its branch offset from them. The dynamics entry then sets the sources and steps the compensator,
 * and the output entry appends a record.
 */
#include "svc_case.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "casefiles/linereader.h"
#include "devices/svc.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "storage/fmtio.h"
#include "storage/storage.h"
#include "support/fixture_run.h"

namespace kavro::test {

namespace {

// Set by the constructor and cleared by the destructor; the entries use it unchecked, so they may
// run only while a SvcCase lives.
SvcCase* active = nullptr;

constexpr double TWO_PI = 6.283185307179586;
constexpr double VLL = 115.0;  // kV
constexpr double RAMP = 0.01;  // s
constexpr int32_t MAP_ENTRIES = 5;  // the page's subsystem, ground and its three nodes
constexpr int32_t SOURCES = 3;

int32_t branches(SvcForm form) { return form == SvcForm::RATINGS ? 9 : SOURCES; }

// The page's share of the case code's counters, in every entry; the
// branch before the page's first.
int32_t take_share() {
  MODCNT3 += 1;
  NNODE += MAP_ENTRIES;
  NSUBS += 1;
  NTXFR += 1;
  // Read before the counter moves on: from 0, the sources are branches 1 to 3.
  const int32_t b0 = NBRCH(1);
  NBRCH(1) += branches(active->data.form);
  return b0;
}

// The compensator with the page's branch numbers.
SvcData page_svc(int32_t b0) {
  SvcData d = SVCCASE_SVC();
  for (int32_t k = 0; k < 3; ++k) {
    // With b0 = 0 this gives b = 4, 5, 6 and r = 7, 8, 9, the order in which SVCCASE_FILES writes
    // the branches.
    d.b[static_cast<std::size_t>(k)] = b0 + SOURCES + 1 + k;
    d.r[static_cast<std::size_t>(k)] = b0 + SOURCES + 4 + k;
  }
  return d;
}

void case_dyni() {
  const int32_t b0 = take_share();
  // The counters are advanced before this return, so both forms leave them complete.
  if (active->data.form != SvcForm::RATINGS) return;
  SvcData d = page_svc(b0);
  SVC_SETUP(d);
}

void case_outi() { take_share(); }

void case_dyn() {
  SvcCase& c = *active;
  const int32_t b0 = take_share();
  if (NSTEP == c.restart_effects_at)
    for (int32_t s = 1; s <= NSS; ++s) SUBSYSTEM_RUNSTART(s);
  // Peak phase voltage from the line-to-line RMS value: 115 sqrt(2/3) = 93.9 kV, and half of that
  // at 5 ms.
  const double peak = VLL * std::sqrt(2.0 / 3.0) * std::min(1.0, TIME / RAMP);
  for (int32_t k = 0; k < 3; ++k)
    EBR(b0 + 1 + k, 1) = peak * std::sin(TWO_PI * 60.0 * TIME - k * TWO_PI / 3.0);

  SvcControls& u = c.controls;
  // The request lasts one step; stage_up wins if both name the same step.
  u.request = NSTEP == c.data.stage_up ? 1 : NSTEP == c.data.stage_down ? -1 : 0;
  const SvcData d = page_svc(b0);
  if (c.data.form == SvcForm::RATINGS) {
    SVC_STEP(d, u);
  } else {
    const bool first = LTEST(FIRSTSTEP);
    // The data file is open only around the first step's call.
    if (first) OPEN_MODULE_DATA("page.dta");
    SVC_FILE_STEP(d, 1, u);
    if (first) CLOSEFILE();
  }
}

void case_out() {
  SvcCase& c = *active;
  const int32_t b0 = take_share();
  // The parts' offsets follow from the sizes: 3 nodes and 9 branches put the currents at 3 and the
  // storage at 12.
  SvcCase::Record r{NSTEP, {}};
  for (int32_t j = 1; j <= NBUS(1); ++j) r.state.push_back(VNODE(j, 1));
  c.branches_at = r.state.size();
  for (int32_t k = 1; k <= NBRANCH(1); ++k) r.state.push_back(CBR(k, 1));
  c.storage_at = r.state.size();
  const int32_t slots = c.data.form == SvcForm::RATINGS ? svcslot::RUN_COUNT : svcslot::FILE_COUNT;
  for (int32_t k = 1; k <= slots; ++k) r.state.push_back(STOR(k));
  c.stages_at = r.state.size();
  r.state.push_back(c.controls.nstages);
  r.state.push_back(c.controls.direction);
  c.records.push_back(std::move(r));
  // The source current of phase a.
  PGB(MODCNT1 + 1) = CBR(b0 + 1, 1);
  MODCNT1 += 1;
}

}  // namespace

SvcData SVCCASE_SVC() {
  SvcData d;
  d.NC0 = 2;
  return d;
}

void SVCCASE_FILES(SvcForm form, double finish, const std::string& parameters) {
  const bool ratings = form == SvcForm::RATINGS;
  const SvcData d = SVCCASE_SVC();
  std::string m = "! Compensator restart fixture: map file\nDIMENSIONS:\n";
  // These counts must agree with what take_share and case_out use.
  m += "NODES = 3\nSUBSYS = 1\nBRANCHES = " + std::to_string(ratings ? 9 : SOURCES) +
       "\nPGBS = 1\n";
  m += "STOR = " +
       std::to_string(ratings ? svcslot::RUN_COUNT : svcslot::FILE_COUNT) + "\n";
  if (ratings)
    m += "RTCF = " + std::to_string(svcrtc::COUNT) + "\nRTCI = " + std::to_string(svcrtc::COUNT_I) +
         "\n";
  m += "NNODES = " + std::to_string(MAP_ENTRIES) + "\nSUBSYSPAGE = 1\nNPAGES = 1\n";
  m += "PARAMETERS:\nTITLE = 'Compensator restart fixture'\n";
  m += "TIME_STEP = " + LIST_REAL(SVCCASE_DT) + "\n";
  m += "PRINT_STEP = " + LIST_REAL(SVCCASE_DT) + "\n";
  // The extra parameters need their own closing newline, as the next section key follows directly.
  m += "FINISH_TIME = " + LIST_REAL(finish) + "\n" + parameters;
  m += "SUBSYSDIM:\n1 3\nSUBS:\n1 1\n";
  m += "PGBList:\nSource current a\n";
  m += "MAP: page.dta\n1 3 1 2 3\nENDCASE:\n";
  std::ofstream("case.map", std::ios::binary) << m;

  std::string p = "! Compensator restart fixture: the page's network\nBRANCHES:\n";
  for (int32_t k = 1; k <= 3; ++k) p += "0 " + std::to_string(k) + " RE 0.01 0.0\n";
  if (ratings) {
    // The damping branches as the compensator's set-up makes them.
    const double R = SVC_DAMPING_R(d), C = 1.0E7 * SVCCASE_DT / R;
    // All three D branches come before the R-C ones, which gives the numbering page_svc relies on.
    for (int32_t k = 1; k <= 3; ++k) p += "0 " + std::to_string(k) + " D\n";
    for (int32_t k = 1; k <= 3; ++k)
      p += std::to_string(k) + " 0 RC " + LIST_REAL(R) + " " + LIST_REAL(C) + "\n";
    p += "DATADSD:\nDATADSO:\nENDPAGE:\n";
  } else {
    p += SVC_FILE_DATA(d, SVC_ELEMENTS(d));
  }
  std::ofstream("page.dta", std::ios::binary) << p;
}

SvcCase::SvcCase(const SvcCaseData& d) : data(d), previous_(STUDY_CASE()) {
  active = this;
  REGISTER_STUDY_CASE({case_dyni, case_outi, case_dyn, case_out, "compensator fixture"});
}

SvcCase::~SvcCase() {
  // The former entries return before the pointer is cleared, so no registered entry is left with a
  // null case.
  REGISTER_STUDY_CASE(previous_);
  active = nullptr;
}

}  // namespace kavro::test
