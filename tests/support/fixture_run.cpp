/*
 * Drives the engine's time-step loop with functions supplied by the test in place of case code:
 * the engine calls back at its entries, and a run ended early comes back as the status carried by
 * an EngineExit.
 */
#include "fixture_run.h"

#include "casefiles/casefiles.h"
#include "runctl/engine.h"
#include "storage/engine_exit.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "support/recording_case.h"

namespace kavro::test {

int RUN_FIXTURE(const CaseParts& parts) {
  STARTSRC = "DATA";
  DELT_SAVED = DELT;
  // No output step but the first: no progress lines.
  PRINT_STEP = DELT * (NSTEPS + 10);
  NRUN = NRUNS = 1;
  LASTRUN = LTRUE;
  RecordingCase rc;
  rc.action = [&](Entry e, const EntryCall&) {
    // Empties the record at every entry, so that a long run does not pile up calls.
    rc.calls.clear();
    const std::function<void()>* f = e == Entry::DYNI  ? &parts.dyni
                                     : e == Entry::DYN ? &parts.dyn
                                     : e == Entry::OUT ? &parts.out
                                                       : nullptr;
    if (f != nullptr && *f) (*f)();
  };
  bool stop = false;
  try {
    RUNLOOP(false, stop);
  } catch (const EngineExit& e) {
    return e.status;
  }
  return -1;
}

void OPEN_MODULE_DATA(const char* file) {
  DATAFILE = file;
  OPENFILE();
  CURLINE = "DATADSD:";
  GOTOSECTION();
}

}  // namespace kavro::test
