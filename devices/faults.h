// The three-phase fault on six breaker branches, the timed commands of
// breakers and faults, the current-zero switching timers, and the
// discontinued SWINT5.
#pragma once

#include <cstdint>

namespace kavro {

// ---- three-phase fault ----
// A fault type selects the faulted phases (1 A, 2 B, 3 C, 4 AB, 5 AC, 6 BC,
// 7 ABC to ground through the phase branches; 8 AB, 9 CA, 10 BC, 11 ABC
// through the phase-pair branches; any other type none). With command 1 the
// selected breakers are commanded closed and all others open; any other
// command opens all six. The breakers are called in the order A, B, C, AB,
// BC, CA.
//
// Set-up of FAULT3, in the same place of the initialisation's call
// sequence: stores the off resistance and the chopping level.
void FAULT3_INIT(double roff, double chop);
// Per step; the closed resistance is at most 1 % of the stored off one.
void FAULT3(int32_t ss, int32_t bab, int32_t bbc, int32_t bca, int32_t ba, int32_t bb, int32_t bc,
            int32_t open_now, int32_t command, int32_t type, double ron);
// All data as arguments, on BREAKER (ron as given) and on BREAKER_SAFE.
void FAULT3_ARGS(int32_t ss, int32_t bab, int32_t bbc, int32_t bca, int32_t ba, int32_t bb,
                 int32_t bc, int32_t open_now, int32_t command, int32_t type, double chop,
                 double ron, double roff);
void FAULT3_SAFE(int32_t ss, int32_t bab, int32_t bbc, int32_t bca, int32_t ba, int32_t bb,
                 int32_t bc, double ron, double roff, int32_t open_now, int32_t command,
                 int32_t type);

// ---- timed commands ----
// result := 1 while TIME lies in the on-period of t1 (on) and t2 (off):
// one-shot, or with mode 1 cyclic (the period the larger of the two, from a
// base time kept in one STOR slot). Equal times end the run.
void TBREAK(double t1, double t2, int32_t mode, int32_t& result);
void TBREAK2(double t1, double t2, int32_t mode, int32_t& result);
// 1 minus TBREAK's result. Equal times give 0, and take no slot, on the first
// step of a run from the case files, and end the run on any other step.
void TFAULT(double t1, double t2, int32_t mode, int32_t& result);

// ---- current-zero switching timers ----
// While the state is non-zero, the timers count the strict sign changes of
// the current(s) since the state became non-zero (out 2, or out 4 to out 6
// per phase, are 1 until the first one); once the state returns to 0 from
// 1, each timed output turns 1 its time after that instant. The T forms
// count calls after a delay tc instead (mode non-zero).
void ZC_TIMER1(int32_t state, double ta, double tb, double current, int32_t& out1,
               int32_t& out2);
void ZC_TIMER3(int32_t state, double t1, double t2, double t3, double t4, double t5, double t6,
               double ia, double ib, double ic, int32_t& out1, int32_t& out2, int32_t& out3,
               int32_t& out4, int32_t& out5, int32_t& out6);
void ZC_TIMER1T(int32_t state, int32_t mode, double ta, double tb, double tc, double current,
                int32_t& out1, int32_t& out2);
void ZC_TIMER3T(int32_t state, int32_t mode, double t1, double t2, double t3, double t4,
                double t5, double t6, double tc, double ia, double ib, double ic, int32_t& out1,
                int32_t& out2, int32_t& out3, int32_t& out4, int32_t& out5, int32_t& out6);

// Discontinued: ends the run.
void SWINT5(int32_t i1, int32_t i2, int32_t i3, double x1, double x2, int32_t i4, double x3);

}  // namespace kavro
