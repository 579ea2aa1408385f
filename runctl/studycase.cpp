/*
 * Forwards the engine's case calls through one stored set of function pointers, which the reset
 * hook empties together with the counters.
 */
#include "runctl/studycase.h"

#include "storage/state.h"

namespace kavro {

CaseCounterState CASECOUNT;

namespace {

StudyCaseEntries& registered() {
  // Built on first use, so it is ready whatever order global objects are initialised in.
  static StudyCaseEntries entries;
  return entries;
}

void reset_study_case() {
  registered() = StudyCaseEntries{};
  CASECOUNT = CaseCounterState{};
}

void call(void (*entry)()) {
  if (entry != nullptr) entry();
}

}  // namespace

KAVRO_RESET_HOOK(reset_study_case);

void REGISTER_STUDY_CASE(const StudyCaseEntries& entries) {
  // Only the name's pointer is copied, so its text must outlive the registration.
  registered() = entries;
  if (registered().name == nullptr) registered().name = "";
}

const StudyCaseEntries& STUDY_CASE() { return registered(); }

void STATIONDYNI() { call(registered().STATIONDYNI); }
void STATIONOUTI() { call(registered().STATIONOUTI); }
void STATIONDYN() { call(registered().STATIONDYN); }
void STATIONOUT() { call(registered().STATIONOUT); }

}  // namespace kavro
