// A fixture case run through the time-step loop of the run control, as a
// run from the case files of the steps that NET_SETUP sized: the four parts
// of the case are the caller's, the storage checks and the network solution
// are the engine's. Free of the test framework.
#pragma once

#include <functional>

namespace kavro::test {

struct CaseParts {
  std::function<void()> dyni;  // the initialisation of the dynamics part
  std::function<void()> dyn;   // the dynamics part, every step
  std::function<void()> out;   // the output part, every step
};

// Runs the case; returns -1 when the run went to its end, else the status
// with which the engine ended it.
int RUN_FIXTURE(const CaseParts& parts);

// As the case code does on the first step for the models that read their
// data: opens the data file and stands it behind its "DATADSD:" key.
void OPEN_MODULE_DATA(const char* file);

// The data file of the fixture cases' models, in the working folder.
constexpr const char* MACHINE_DATA_FILE = "machine.dta";

}  // namespace kavro::test
