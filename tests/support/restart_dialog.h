// The console dialogue's answers for runs through the engine main program
// that write snapshots and start from them. Free of the test framework.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/fmtio.h"

namespace kavro::test {

// A start from the case files: the snapshot answers (questions 302 to 304,
// "0" for none), the map file case.map, one run, output files `out`, no
// plot.
inline std::string DataStart(const std::string& snapshots, const std::string& out) {
  return "0\n" + snapshots + "\ncase.map\n1\n1\n" + out + "\n0\n";
}

// A start from the snapshot `file`: its own snapshots, no relabelling of
// time, `runs` runs, output files `out`, no plot, and the time to run on.
inline std::string SnapStart(const std::string& file, double duration, const std::string& snapshots,
                             const std::string& out, int runs = 1) {
  return "1\n" + snapshots + "\n0\n" + std::to_string(runs) + "\n1\n" + out + "\n0\n" + file +
         "\n" + LIST_REAL(duration) + "\n";
}

// Timed snapshots: mode "1" one snapshot at `time` to name.snp, "-1" one
// every `time` to that one file, "-2" one every `time` to numbered files.
inline std::string Timed(const char* mode, double time, const std::string& name) {
  return std::string(mode) + "\n" + LIST_REAL(time) + "\n" + name;
}

// The engine main program of a stand-alone run given these answers; the
// exit status (-1 when it returned).
int RUN_ENGINE(const std::string& answers);

// The records of an output file after its title (one record a line, the
// time first) from the step after `after` on, for the time step delt.
std::vector<std::string> OUTPUT_RECORDS_AFTER(const std::string& file, int32_t after, double delt);

}  // namespace kavro::test
