// A synchronous machine on a bus, for the machine tests and the benchmark:
// the study case's machine data, and a subsystem with the machine's three
// branches (terminal to ground, model-defined switches), optionally a stiff
// bus behind 1e-4 ohm, three fault switches of 1e-5 ohm to ground that close
// at a given step, and an R-L load. Free of the test framework.
#pragma once

#include <cstdint>
#include <string>

#include "machines/machines.h"

namespace kavro::test {

constexpr double MACHINE_W = 376.991118431;  // 60 Hz
constexpr double MACHINE_IB = 5.02;          // kA
constexpr double MACHINE_VB = 7.9674;        // kV, phase to neutral

// SYNCM_CHECK with the study case's data: Ra from Ta 0.278 s, Xl 0.163.
void STUDY_MACHINE_CHECK(double& Ra, double& Xl);
// SYNCM_INIT's data of the study case (a linear curve, InitMode 0 from
// 1.04 p.u. at 0.75 rad with no power, Rsh 300, Tramp 0.1 s ...), Ra and Xl
// from STUDY_MACHINE_CHECK.
SyncmInitArgs STUDY_MACHINE_INIT();
// The study case's step arguments for a machine on branches a, b, c of
// subsystem ss: speed imposed at 60 Hz, Units 1, Ef 1, released by the
// Release argument (0 here).
SyncMachineArgs STUDY_MACHINE_ARGS(int32_t ss, int32_t a, int32_t b, int32_t c);

struct BusOptions {
  double delt = 50.0E-6;
  int32_t steps = 1000;     // the run's steps after step 0
  bool bus = false;         // a stiff bus at the terminals
  double V = 1.0;           // bus and preset terminal voltage, p.u. of MACHINE_VB
  double theta = 0.0;       // their phase angle one step before time zero, rad
  int32_t fault_step = -1;  // step at which the fault switches close (-1: no fault)
  double load_R = 0.0;      // R-L load per phase, ohm and henry (0, 0: none)
  double load_L = 0.0;
};

struct MachineBus {
  BusOptions o;
  int32_t ss = 1;
  int32_t node[3] = {1, 2, 3};   // terminals a, b, c
  int32_t machine[3] = {};       // the machine's branches
  int32_t bus[3] = {};           // bus sources (0: none)
  int32_t fault[3] = {};         // fault switches (0: none)
  int32_t load[3] = {};          // load branches (0: none)
};

// The bus EMF of phase k (0 to 2) at time t, kV:
// sqrt2 V Vb sin(w (t + DELT) + theta - 2 pi k/3).
double BUS_EMF(const MachineBus& m, int32_t k, double t);

// Sizes the engine (NET_SETUP) for the run, presets the terminal voltages
// (and the load currents) to their values one step before time zero, and
// adds the branches.
MachineBus MACHINE_BUS(const BusOptions& o);

// The same network from case files, for runs through the engine main
// program: case.map and its page page.dta written into the current folder,
// the branches in the order MACHINE_BUS adds them, the terminal voltages
// preset by VOLTAGES: and the load currents by the branches' initial
// currents. The map has `channels` output channels and, after the time
// step, an output every step and the finish time of o.steps, the
// PARAMETERS: lines `parameters`. The case code takes the page's share of
// the node map (MACHINE_PAGE_SHARE).
MachineBus MACHINE_BUS_FILES(const BusOptions& o, int32_t channels,
                             const std::string& parameters = "");
// The page's share of the node map and of the branches, as the case code of
// either part of a step takes it; the subsystem of the page.
int32_t MACHINE_PAGE_SHARE(const MachineBus& m);

// The network side of a step, before the machine: the bus EMFs for TIME, the
// fault switches registered on the first step and closed at their step.
void MACHINE_BUS_STEP(const MachineBus& m);

}  // namespace kavro::test
