// Run parameters of the PARAMETERS: section that other parts of the engine
// read.
#pragma once

#include <cstdint>
#include <string_view>

#include "storage/fixedtext.h"

namespace kavro {

// Version of the engine, written into snapshots and compared when one is
// read.
inline constexpr double VERSION = 4.5;

struct ParamState {
  double DELT = -1.0;        // fixed time step, s
  double PRINT_STEP = -1.0;  // output interval, s
  double FINTIM = -1.0;      // finish time, s
  double TIME = 0.0;         // simulation time, s
  int32_t SNAP_IIISNP = 0;   // step at which the snapshot the run started from was taken; 0 from the case files
  Text72 TITLE{"**Untitled**"};  // case title
  double SCREEN_PMIN = -2.0;  // value at the left edge of the console plot
  double SCREEN_PMAX = 2.0;   // value at the right edge of the console plot
  int32_t PRINT_DIMENSIONS = LFALSE;  // print the dimensions report on the first step
  int32_t PRINT_PARAMETERS = LFALSE;  // print the section on the console once read
  // Storage mode of the subsystem matrices: one block per subsystem sized by
  // SUBSYSDIM: (true) or common arrays of ND1 x ND1 per subsystem (false).
  // False at program start; changed only by a USE_SUBSYSDIM line.
  int32_t USE_SUBSYSDIM = LFALSE;
};

extern ParamState PARAMS;
inline double& DELT = PARAMS.DELT;
inline double& PRINT_STEP = PARAMS.PRINT_STEP;
inline double& FINTIM = PARAMS.FINTIM;
inline double& TIME = PARAMS.TIME;
inline int32_t& SNAP_IIISNP = PARAMS.SNAP_IIISNP;
inline Text72& TITLE = PARAMS.TITLE;
inline double& SCREEN_PMIN = PARAMS.SCREEN_PMIN;
inline double& SCREEN_PMAX = PARAMS.SCREEN_PMAX;
inline int32_t& PRINT_DIMENSIONS = PARAMS.PRINT_DIMENSIONS;
inline int32_t& PRINT_PARAMETERS = PARAMS.PRINT_PARAMETERS;
inline int32_t& USE_SUBSYSDIM = PARAMS.USE_SUBSYSDIM;

// The largest number that the last step of a run may have: the step counter
// goes one past it when the run ends.
inline constexpr int32_t LASTSTEP_MAX = INT32_MAX - 1;

// The number of the last step, FINTIM / DELT to the nearest integer (halves
// away from zero), in 64 bits so that a long run is seen as it is.
int64_t LASTSTEP();

// Ends the run under the routine's name and report code, with a console line
// naming the key and its value, when DELT is not a positive normal number
// (a tiny step makes the companion conductances infinite).
void CHKTIMESTEP(std::string_view routine, int32_t code);

// Ends the run likewise when DELT fails CHKTIMESTEP, when PRINT_STEP, FINTIM
// or TIME is not finite, or when the finish time needs a last step beyond
// LASTSTEP_MAX.
void CHKRUNTIMES(std::string_view routine, int32_t code);

}  // namespace kavro
