// The program's entry: the study case that the program was built with is
// registered, then the program start runs.
#include "runctl/runctl.h"

int main(int argc, char** argv) {
  kavro::REGISTER_STUDY_CASE(KAVRO_CASE_ENTRIES());
  return kavro::PROGRAM_MAIN(argc, argv);
}
