// The circuit module Main: where its components sit among its branches and
// nodes, the numbers of its signals in STOF and STOI (relative to the
// module's signal bases) and the identity numbers of its components. The
// dynamics part, the output part and their initialisations share them.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavro::station::main_case {

// The module's data file; it holds the sections of both parts.
constexpr std::string_view DATA_FILE = "Main.dta";

// ---- branches: the first of each group, relative to IBRCH ----
constexpr int32_t BR_SOURCE = 1;      // 1-3: source, ground to the source bus
constexpr int32_t BR_MACHINE = 4;     // 4-6: machine, terminal to ground
constexpr int32_t BR_FAULT_AB = 7;    // 7-9: fault AB, BC, CA
constexpr int32_t BR_FAULT_A = 10;    // 10-12: fault A, B, C to ground
constexpr int32_t BR_EMPTY = 13;      // 13-18: set up without elements
constexpr int32_t BR_EMPTY_LAST = 18;
constexpr int32_t BR_SATURATION = 19; // 19-21: magnetising branches
constexpr int32_t BR_METER = 22;      // 22-24: terminal currents
constexpr int32_t BR_BREAKER = 25;    // 25-27: the three breakers

// ---- nodes, relative to INODE (NODE(INODE + 2 + p) is page node p) ----
constexpr int32_t ND_MACHINE_BUS = 6;  // 6-8: page nodes 4-6
constexpr int32_t ND_SOURCE_BUS = 15;  // 15-17: page nodes 13-15

// ---- real signals, STOF(ISTOF + k) ----
namespace rs {
constexpr int32_t FIELD = 1;       // field voltage input of the machine, 1.0
constexpr int32_t DEADBAND = 2;    // dead-band block of TIME
constexpr int32_t ZERO = 3;        // 0.0
constexpr int32_t SELECTED = 4;    // selector output (channel 1)
constexpr int32_t CURRENT = 5;     // 5-7: terminal currents
constexpr int32_t EF0 = 8;         // machine's Ef0 (channel 2)
constexpr int32_t SINGLE = 9;      // a single-precision 0.0
constexpr int32_t SPEED = 10;      // speed, p.u.
constexpr int32_t FAULT_AT = 11;   // 0.5056
constexpr int32_t TORQUE = 12;     // mechanical torque input, 1.0
constexpr int32_t TE = 13;         // electrical torque
constexpr int32_t TM_USED = 14;    // torque selection
constexpr int32_t RISE = 15;       // 2.23 times the exponential
constexpr int32_t ONE = 16;        // 1.0
constexpr int32_t ENVELOPE = 17;   // 1 + RISE
constexpr int32_t DECAY = 18;      // exponential block output
constexpr int32_t GAIN = 19;       // 2.23
constexpr int32_t TIME_NOW = 20;   // TIME
constexpr int32_t VT = 21;         // 21-23: terminal currents (VT)
constexpr int32_t P = 24;          // machine's P and Q per unit
constexpr int32_t Q = 25;
constexpr int32_t TEF = 26;        // filtered electrical torque
constexpr int32_t ISC = 27;        // 27-29: machine-bus voltages (ISC)
constexpr int32_t COUNT = 29;
}  // namespace rs

// ---- integer signals, STOI(ISTOI + k) ----
namespace is {
constexpr int32_t FAULTED = 1;     // TIME >= 0.5056
constexpr int32_t HOLD = 2;        // first step, then TIME < 1000
constexpr int32_t RELEASE = 3;     // TIME >= 0.25: release of the machine
constexpr int32_t FAULT_CMD = 4;   // fault command
constexpr int32_t ROTOR_FREE = 5;
constexpr int32_t MACHINE_ON = 6;
constexpr int32_t COUNT = 6;
}  // namespace is

// ---- output channels, PGB(IPGB + k) ----
constexpr int32_t CH_SELECTED = 1;
constexpr int32_t CH_EF0 = 2;
constexpr int32_t CH_CURRENT = 3;  // 3-5

// ---- identity numbers of the components ----
constexpr int32_t ID_MACHINE = 804900780;
constexpr int32_t ID_BREAKERS = 698966508;
constexpr int32_t ID_TRANSFORMERS = 604081087;
constexpr int32_t ID_SOURCE = 1072764355;
constexpr int32_t ID_FAULT = 250683795;

// ---- shared literals ----
constexpr double W_BASE = 376.991118431;  // rad/s, 60 Hz
constexpr double FAULT_TIME = 0.5056;     // s
constexpr double RISE_GAIN = 2.23;       // gain of the exponential block

// Run-time constants of the output part, reserved by its initialisation.
constexpr int32_t OUT_RTCF = 4;

}  // namespace kavro::station::main_case
