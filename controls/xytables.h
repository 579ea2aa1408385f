// Piecewise-linear characteristics: the two-point interpolation, the table
// interpolation with extended end segments, the X-Y table given in the case
// data (set-up XY_TABLE_T, per step XY_LOOKUP) and the X-Y table streamed
// from a text file (XYTABLE). The tables give up to ten outputs over one
// input x; below the first row and above the last they hold the end row.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kavro {

// y1 up to x1, y2 from x2 on, the straight line between.
double INTERP_2PT(double x, double x1, double y1, double x2, double y2);
// The value at q of the polyline through (x(i), y(i)), i = 1..n (n >= 2),
// the first and the last segment extended beyond the ends.
double TABLE_INTERP(int32_t n, std::span<const double> x, std::span<const double> y, double q);

// T: 10 rows by 11 columns, column by column: x(1..n) in column 1, output k
// in column k + 1. Copies n rows of x and ncol outputs into RTCF 110 (the
// same layout) and checks that x ascends; n and ncol lie from 1 to 10.
void XY_TABLE_T(int32_t n, int32_t ncol, std::span<const double, 110> T);
// The ncol outputs at x from the table of its set-up (the nearer row when
// STEP is not 0); the rest of OUT is 0. RTCF 110.
void XY_LOOKUP(int32_t n, int32_t ncol, int32_t STEP, double x, std::span<double, 10> OUT);
// The same from a file of rows "x y1 .. yN" (N from 1 to 10), x strictly
// ascending, after any comment lines (blank, or beginning with "!" or
// "/"). STORL 1, STORI 3, STORF 2 (N + 1).
void XYTABLE(std::string_view name, int32_t mode, int32_t N, int32_t STEP, double x,
             std::span<double, 10> OUT);

}  // namespace kavro
