// The study case Station: the top module Station and the circuit module Main
// that it contains. Each module has four entries without arguments: the
// dynamics part (every step, before the network solution), the output part
// (every step, after it) and their initialisations (once before the first
// step of a run from the case files). The engine calls the Station entries
// only, through KAVRO_CASE_ENTRIES(); Station enters the Main entry of the
// same kind.
//
// The circuit of Main (branches of its subsystem, from the module's first):
//   1-3    three-phase source, 230 kV 60 Hz behind 0.001 ohm (ground to the
//          source bus)
//   4-6    synchronous machine, 13.8 kV 120 MVA (terminal to ground)
//   7-9    fault breakers between the phases of the machine bus
//   10-12  fault breakers from each phase of the machine bus to ground
//   13-18  branches set up without elements (removed from the network)
//   19-21  magnetising branches of the transformer bank (delta side)
//   22-24  measuring branches, machine terminal to machine bus
//   25-27  breakers between the HV bus and the line to the source
//   28-30  the line from the breakers to the source bus (from the page
//          file alone)
// and three single-phase transformers, 13.8 kV delta to 230/sqrt3 kV.
#pragma once

#include <cstdint>

namespace kavro::station {

void STATIONDYNI();
void STATIONOUTI();
void STATIONDYN();
void STATIONOUT();

void MAINDYNI();
void MAINOUTI();
void MAINDYN();
void MAINOUT();

}  // namespace kavro::station
