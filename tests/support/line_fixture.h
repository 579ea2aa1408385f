// Line cases from their files: a map file and one page per subsystem
// written into the current folder and read by READDATA as the first run of
// a start from the case files, the line sizing scan included. Steps then
// run through the network fixture (NET_STARTRUN, NET_STEP). Free of the test
// framework, so that the benchmarks use it too.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kavro::test {

struct LineCase {
  double delt = 50.0E-6;  // TIME_STEP, s
  // Per subsystem s (from 1): its node count and its page's BRANCHES: and
  // TLINES: lines (page node = subsystem node, page subsystem p = subsystem
  // p). Empty texts leave the section out. The page's VOLTAGES: section
  // names every node (0 V), so that each exists without a branch.
  std::vector<int32_t> nodes;
  std::vector<std::string> branches;
  std::vector<std::string> page_lines;
  std::string global_lines;  // the map file's GLOBAL_TLINES: lines (none when empty)
  std::string dimensions;    // further DIMENSIONS: lines
  std::string parameters;    // further PARAMETERS: lines
  std::string sections;      // further map sections, before the MAP: lines
  bool per_subsystem = false;  // USE_SUBSYSDIM
  std::map<std::string, std::string> files;  // further files (constants files)
};

// The map file of the case.
std::string LINE_CASE_MAP(const LineCase& c);
// Writes the case's files (case.map, the pages, the further files) into the
// current folder.
void LINE_CASE_FILES(const LineCase& c);
// Writes the case's files and reads them as run 1 of a start from the case
// files (READDATA, which ends the engine on bad data).
void LINE_CASE_READ(const LineCase& c);

// A 50 Hz (or any) source of the dynamics: EBR of branch b of subsystem s
// set to amplitude cos(w TIME + phase) before each solution.
struct AcSource {
  int32_t s = 1;
  int32_t b = 1;
  double amplitude = 0.0;
  double w = 0.0;
  double phase = 0.0;
};
void AC_SOURCE(const AcSource& a);

}  // namespace kavro::test
