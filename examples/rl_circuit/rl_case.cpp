// Example study case: an R-L load fed by an AC source with a small internal
// resistance. The network is given by the BRANCHES: section of rl.dta; the
// case code drives the source from its two signals (amplitude and frequency,
// STOF: in rl.map) and puts the voltage of the source's node and the load
// current on the two output channels.
//
//   ground --[ E(t), 0.1 ohm ]-- node 1      (branch 1)
//   node 1 --[ 10 ohm, 50 mH ]-- ground      (branch 2)
#include <cmath>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace {

using namespace kavro;

constexpr double TWO_PI = 6.283185307179586;
constexpr int32_t PAGE_NODES = 1;
constexpr int32_t BRANCHES = 2;
constexpr int32_t SIGNALS = 2;
constexpr int32_t CHANNELS = 2;

// Where the module's nodes and branches are: its subsystem, the number of
// the branch before its first, and the entry of NODE before its block.
struct Share {
  int32_t iss;
  int32_t ibr;
  int32_t inode;
};

// The share that every entry of the module takes, in the order of the page:
// its module number, its block of the node map (the page's subsystem, its
// ground, then its page nodes), the next entry of SUBS (its subsystem) and
// its branches in that subsystem.
Share take_share() {
  MODCNT3 += 1;
  const int32_t inode = NNODE;
  NNODE += PAGE_NODES + 2;
  NSUBS += 1;
  const int32_t iss = SUBS(NSUBS);
  CHECKSSN(iss);  // the SUBS: section may name no subsystem of the case here
  const int32_t ibr = NBRCH(iss);
  NBRCH(iss) += BRANCHES;
  return {iss, ibr, inode};
}

// The subsystem node number of page node k: the node map holds it after the
// block's subsystem and ground entries.
int32_t page_node(const Share& s, int32_t k) { return NODE(s.inode + 2 + k); }

// Initialisation entries: nothing needs setting up.
void rl_init() { take_share(); }

// Dynamics part: the source voltage at this step's time. A branch's source
// adds to the voltage from its first node to its second; the source branch
// runs from ground to node 1, so E(t) raises node 1 above ground.
void rl_dyn() {
  const int32_t istof = NSTOF;
  NSTOF += SIGNALS;
  const Share s = take_share();
  const double amplitude = STOF(istof + 1);
  const double frequency = STOF(istof + 2);
  EBR(s.ibr + 1, s.iss) = amplitude * std::sin(TWO_PI * frequency * TIME);
}

// Output part: channel 1 the voltage of node 1 above ground (the source's
// terminal voltage: E less the drop in its resistance), read through the
// node map; channel 2 the load current. A branch's current is counted from
// its first node to its second: the load runs from node 1 to ground, so its
// current is positive while it flows from node 1 through the load.
void rl_out() {
  const int32_t ipgb = MODCNT1;
  MODCNT1 += CHANNELS;
  const Share s = take_share();
  PGB(ipgb + 1) = SSNODEVDIFF(s.iss, page_node(s, 1), 0);
  PGB(ipgb + 2) = CBR(s.ibr + 2, s.iss);
}

}  // namespace

const kavro::StudyCaseEntries& KAVRO_CASE_ENTRIES() {
  static const kavro::StudyCaseEntries entries{rl_init, rl_init, rl_dyn, rl_out, "RL circuit"};
  return entries;
}
