// The study case plugged into the engine: the four entries of its code,
// registered once before the engine main program runs. The product program
// registers the case Station; a test registers its own case.
//
// A case's sources define KAVRO_CASE_ENTRIES(), which the program's main
// registers; kavro_add_case (cmake/KavroCase.cmake) builds a program from the
// engine, the program start and one case's sources.
#pragma once

#include <cstdint>

namespace kavro {

// Counters that only the case code advances; the time step starts them
// afresh before its dynamics part and again before its output part.
struct CaseCounterState {
  int32_t MODCNT1 = 0;  // channels of PGB taken by the case's modules so far
  int32_t MODCNT2 = 0;  // transformers created by the case's modules so far
  int32_t MODCNT3 = 1;  // module-instance number of the next module entered
  int32_t RUNIV09 = 0;  // a counter of the case code, carried by snapshots
};

extern CaseCounterState CASECOUNT;
inline int32_t& MODCNT1 = CASECOUNT.MODCNT1;
inline int32_t& MODCNT2 = CASECOUNT.MODCNT2;
inline int32_t& MODCNT3 = CASECOUNT.MODCNT3;
inline int32_t& RUNIV09 = CASECOUNT.RUNIV09;

struct StudyCaseEntries {
  // Dynamics initialisation: once before the first step of a run from the
  // case files, after the dynamics-side reset of the storage pointers.
  void (*STATIONDYNI)() = nullptr;
  // Output initialisation: once after STATIONDYNI and the output-side reset.
  void (*STATIONOUTI)() = nullptr;
  // Dynamics part: every step, before the network solution.
  void (*STATIONDYN)() = nullptr;
  // Output part: every step, after the network solution; fills PGB.
  void (*STATIONOUT)() = nullptr;
  const char* name = "";
};

// Makes `entries` the case that the engine calls (a copy is kept). An entry
// left null does nothing. Until a case is registered, and after
// ENGINE_RESET, the engine runs an empty case.
void REGISTER_STUDY_CASE(const StudyCaseEntries& entries);
// The registered case.
const StudyCaseEntries& STUDY_CASE();

// The entries as the run loop and one time step call them.
void STATIONDYNI();
void STATIONOUTI();
void STATIONDYN();
void STATIONOUT();

}  // namespace kavro

// Defined by the sources of each study case: the entries that the program's
// main registers.
const kavro::StudyCaseEntries& KAVRO_CASE_ENTRIES();
