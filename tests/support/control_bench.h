// A bench for the control library: sizes the engine, runs the set-ups as
// the run's initialisation does, and makes steps as one step of a run
// does (through the model bench): TIME = NSTEP*DELT (0 on the first step)
// with the run flags, the storage pointers reset before the blocks as
// before the case's dynamics part, the network solution when the bench has
// a network, optionally blocks of the output part (pointers reset as before
// it) that read the new solution, and the storage-pointer checks, so that
// a block taking other slots on a later step ends the run. Free of the
// test framework, so that the benchmarks use it too.
#pragma once

#include <cstdint>
#include <functional>

#include "support/network_fixture.h"

namespace kavro::test {

struct BenchDims {
  double delt = 50.0E-6;    // time step, s
  int32_t storage = 4096;   // STOR, STORL, STORI, STORF and the run-time constants
  int32_t steps = 1000000;  // steps of the run: the last one has ENDSTEPFLAG
  int32_t nodes = 0;        // nodes of the one subsystem; 0: no network
  int32_t branches = 16;
};

// A clean engine sized by `d`, a run from the case files about to make its
// first step. With nodes, subsystem 1 takes branches through NET_BRANCH.
void BENCH_SETUP(const BenchDims& d);

// The set-up pass before the first step: the pointers reset, then `setups`
// (the blocks' set-up routines, in the order of their per-step routines).
void BENCH_INIT(const std::function<void()>& setups);

// One step; `blocks` run in the dynamics part, `output` after the network
// solution.
void BENCH_STEP(const std::function<void()>& blocks, const std::function<void()>& output = {});

// The state as a run started from a snapshot of it finds it: the storage
// arrays kept, every file closed and the unit stack at its base, STARTSRC
// "SNAP", the next step the first of the run (RUNSTEP1) but not a first
// step from the case files. What the snapshot file itself keeps is the
// snapshot subsystem's to test; this is what the blocks do with it.
void BENCH_RESTART();

// Steps until NSTEP reaches `last` (exclusive), the same blocks in each.
void BENCH_RUN_TO(int32_t last, const std::function<void()>& blocks);

// The slots that one call takes of each storage.
struct SlotUse {
  int32_t stor = 0, storl = 0, stori = 0, storf = 0, storc = 0;
  int32_t rtcl = 0, rtci = 0, rtcf = 0;
  bool operator==(const SlotUse&) const = default;
};
SlotUse SLOT_USE(const std::function<void()>& call);

}  // namespace kavro::test
