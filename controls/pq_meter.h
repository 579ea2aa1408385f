// Three-phase real and reactive power through groups of three branches,
// smoothed by REAL_POLE.
#pragma once

#include <cstdint>

namespace kavro {

// The smoothed power through branches b1, b2, b3 of subsystem ss (a branch
// taken by its absolute value; a negative b1 reverses the direction of the
// group), from the voltages at their to-nodes when flag is non-zero (at
// their from-nodes for a negative b1), else at their from-nodes (to-nodes).
// Q is positive for inductive loads. 3 STOR slots each; the branches are
// checked on the first step of a run from the case files.
double P3PH3(int32_t ss, int32_t b1, int32_t b2, int32_t b3, double t, int32_t flag);
double Q3PH3(int32_t ss, int32_t b1, int32_t b2, int32_t b3, double t, int32_t flag);

// P and Q through the group b1..b3 plus the group b4..b6 when all three of
// its numbers are non-zero, measured at the ungrounded ends of the first
// group's branches. 12 STOR slots and 1 STORI slot; done := 1.
void PQ_METER(int32_t ss, int32_t b1, int32_t b2, int32_t b3, int32_t b4, int32_t b5, int32_t b6,
              int32_t& done, double t, double& p, double& q);

}  // namespace kavro
