// The engine main program, the runs of a multiple run, the time-step loop of
// one run and one time step.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavro {

// The engine's main program: the run settings (from the host in the
// connected mode, else from the console dialogue), the start report and the
// banner, the runs one after another, the end-of-simulation report and the
// release of all storage. protocol_v4 selects the catalogue messages of the
// end-of-simulation report; connect_mode the connected mode. The host's name
// and port are not read here (the connection exists already).
void ENGINE_MAIN(bool protocol_v4, bool connect_mode, std::string_view host_name = {},
                 int32_t host_port = 0);

// One run: the steps from the start step to the final step, with the output
// steps, the host's commands, progress, snapshots and output records; sets
// stop when the host ends the simulation.
void RUNLOOP(bool connect_mode, bool& stop);

// The work of one time step (TIME set by the caller): storage-pointer
// resets, the case's dynamics part, the network solution, the output files
// opened on the first step, the case's output part and the pointer checks.
void ONE_STEP();

// The resets before the case's dynamics part and before its output part.
void DYNAMICS_RESET();
void OUTPUT_RESET();

// The end-of-simulation report: the input file, the output and snapshot
// files written, and the start, stop, elapsed and CPU times.
void ENDSIM(bool protocol_v4, const int32_t (&start)[6]);

// Time of day from start to stop (hour, minute, second each), borrowing
// field by field; a stop before the start counts as the next day.
struct ClockTime {
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};
ClockTime ELAPSED_TIME(const ClockTime& start, const ClockTime& stop);

}  // namespace kavro
