// The filter block: a designed analogue filter run as a transfer function in
// a control path, and the conversion of a band's edges to its centre and Q.
#pragma once

#include <cstdint>

namespace kavro {

// STOR slots of FILN15_RUN, counted from its first: the frequency, ripple
// and Q of the last design, its numerator and denominator (entries 0 to 10).
inline constexpr int32_t FILN_FREQ = 1;
inline constexpr int32_t FILN_RIPPLE = 2;
inline constexpr int32_t FILN_Q = 3;
inline constexpr int32_t FILN_NUM = 4;
inline constexpr int32_t FILN_DEN = 15;
inline constexpr int32_t FILN_SLOTS = 25;

// The centre (geometric mean) of the band from `low` to `high` hertz and its
// Q, centre over the width. An upper edge not above the lower ends the run.
void FILN15(double low, double high, double& centre, double& q);

// The filter of CHLPFN (order n, kind, band, ripple in dB) at f hertz with
// its Q, run by TFDN10 in input mode `mode` on x; y its output. Designed on
// the first step of every run and when f, ripple or Q moves by more than
// 1e-6 (the states kept); a change of n, kind or band takes effect at the
// next design. 25 STOR slots, then the n^2 + 2n + 2 STORF slots of TFDN10.
// An order above 10 ends the run with the transfer function's records.
void FILN15_RUN(int32_t n, double f, double q, double ripple, int32_t kind, int32_t band,
                int32_t mode, double x, double& y);

}  // namespace kavro
