// Shared ground of the snapshot tests of this folder: the engine allocated
// for a snapshot whose every block is used and filled with values that need
// all 17 digits (0.1 + 0.2, 1/3, +-1e-300, the smallest subnormal, random
// bit patterns), the state saved array by array, and the snapshot written
// and read back as a run does.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "case_fixture.h"

namespace kavro::test {

class SnapTest : public CaseTest {
 public:
  // Allocates for the raw dimensions and the subsystem sizes (the matrices
  // per subsystem when per_subsystem is set), as a run's readers do.
  void Allocate(const std::map<int, int32_t>& raw, const std::vector<int32_t>& sizes,
                bool per_subsystem = true);
  // The full state: three subsystems of `nodes` (300), 0 and 4 nodes, transformers of
  // 0, 2 and 3 windings, two modal lines with every sub-block, three
  // phase-domain lines (one without MODEPH entries, one without NG
  // entries), two MFDTD lines of 2 modes, 3 poles and 4 increments, the
  // line terminals, five harmonic entries, every storage array, the map
  // block, and channel and line names that begin with "C" or "!", hold a
  // colon or a blank, or are empty.
  void FillAll(int32_t nodes = 300);
  // No subsystem at all.
  void FillNoSubsystems();

  // Writes a snapshot named `name` (one file, no number) at the present
  // state; the exit status, or -1.
  int Write(const std::string& name);
  // Reads the snapshot `name` as the first run of a snapshot start does;
  // the exit status, or -1.
  int Read(const std::string& name, int32_t run = 1);

  // Every engine array's bytes, and the subsystem matrices', by name.
  using State = std::map<std::string, std::vector<unsigned char>>;
  static State Save();
};

// Two texts the same, told by their first differing line.
void ExpectSameLines(const std::string& a, const std::string& b);
// The lines of a text (without their newlines).
std::vector<std::string> TextLines(const std::string& text);
// The lines from the first that begins with `first` (after its blanks) to
// the line before the next that begins with `next` (all when next is "").
std::vector<std::string> LinesBetween(const std::string& text, const std::string& first,
                                      const std::string& next);

}  // namespace kavro::test
