// Example study case: an R-L load fed by an AC source with a small internal
// resistance. The network is given by the BRANCHES: section of rl.dta; the
// case code drives the source from its two signals (amplitude and frequency,
// STOF: in rl.map) and puts the source voltage and the load current on the
// two output channels.
//
//   node 1 --[ E(t), 0.1 ohm ]-- ground      (branch 1)
//   node 1 --[ 10 ohm, 50 mH ]-- ground      (branch 2)
#include <cmath>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace {

using namespace kavro;

constexpr double TWO_PI = 6.283185307179586;
constexpr int32_t BRANCHES = 2;
constexpr int32_t SIGNALS = 2;
constexpr int32_t CHANNELS = 2;
// The page's block of the node map: its subsystem, ground and its one node.
constexpr int32_t MAP_ENTRIES = 3;

// Where the module's branches are: its subsystem and the number of the
// branch before its first.
struct Branches {
  int32_t iss;
  int32_t ibr;
};

// The share that every entry of the module takes: its module number, its
// block of the node map, the next entry of SUBS (its subsystem) and its
// branches in that subsystem. A start from a snapshot restores the counters
// at the end of a step, so each entry must take exactly what the map gives.
Branches take_share() {
  MODCNT3 += 1;
  NNODE += MAP_ENTRIES;
  NSUBS += 1;
  const int32_t iss = SUBS(NSUBS);
  const int32_t ibr = NBRCH(iss);
  NBRCH(iss) += BRANCHES;
  return {iss, ibr};
}

// Initialisation entries: nothing needs setting up.
void rl_init() { take_share(); }

// Dynamics part: the source voltage at this step's time.
void rl_dyn() {
  const int32_t istof = NSTOF;
  NSTOF += SIGNALS;
  const Branches b = take_share();
  const double amplitude = STOF(istof + 1);
  const double frequency = STOF(istof + 2);
  EBR(b.ibr + 1, b.iss) = amplitude * std::sin(TWO_PI * frequency * TIME);
}

// Output part: channel 1 the source voltage, channel 2 the load current.
void rl_out() {
  const int32_t ipgb = MODCNT1;
  MODCNT1 += CHANNELS;
  const Branches b = take_share();
  PGB(ipgb + 1) = EBR(b.ibr + 1, b.iss);
  PGB(ipgb + 2) = CBR(b.ibr + 2, b.iss);
}

}  // namespace

const kavro::StudyCaseEntries& KAVRO_CASE_ENTRIES() {
  static const kavro::StudyCaseEntries entries{rl_init, rl_init, rl_dyn, rl_out, "RL circuit"};
  return entries;
}
