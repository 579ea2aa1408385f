// Branch and switch services of the network solution for the models.
// Argument order: (subsystem, branch); the branch number must be positive.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavro {

// ---- switches ----
// Registers switch b of subsystem s on the first step: closed and open
// resistances (ohm), closed- and open-state series source voltages, the
// caller's 12-character name for a failed check. The switch starts open and
// unwatched (event code 6).
void SWBR_SETUP(int32_t s, int32_t b, double ron, double roff, double von, double voff,
                std::string_view name);
// Closes (SWBR_ON) or opens (SWBR_OFF) switch b and names its next event
// (IORV := code, ISWFORCE := value); the rows from its lower node on are
// refactored in the next factoring.
void SWBR_ON(int32_t s, int32_t b, int32_t code, double value);
void SWBR_OFF(int32_t s, int32_t b, int32_t code, double value);
// MXINV(s) := min(MXINV(s), the smaller non-zero of na and nb); 0 when both
// are 0.
void LOWER_MXINV(int32_t s, int32_t na, int32_t nb);

// ---- model-set branches ----
// Branch b as a series resistance r (ohm) and capacitance c (microfarad);
// only on the first step of a run from the case files.
void SETBR_RC(int32_t s, int32_t b, double r, double c);
// Branch b as a model-defined resistance r (ohm).
void SETBR_R(int32_t s, int32_t b, double r);

// ---- branch values for the models ----
// CBR(b, s).
double GETCBR(int32_t s, int32_t b);
// CCBR(b, s) := CCBR(b, s) - GEQ(b, s) x BRVOLT(s, b).
void CORR_BRHIST(int32_t s, int32_t b);

}  // namespace kavro
