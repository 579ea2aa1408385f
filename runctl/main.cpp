// The program's entry: the model routines that the network solution calls
// and the study case that the program was built with are registered, then
// the program start runs.
#include "runctl/netmodels.h"
#include "runctl/runctl.h"

int main(int argc, char** argv) {
  kavro::REGISTER_NET_MODELS(kavro::ENGINE_NET_MODELS());
  kavro::REGISTER_STUDY_CASE(KAVRO_CASE_ENTRIES());
  return kavro::PROGRAM_MAIN(argc, argv);
}
