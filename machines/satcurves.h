// Machine saturation curves: normalising a measured magnetisation curve into
// a curve of saturation factors, testing it for monotonicity and looking a
// value up on it; and a typical parameter set for a machine's storage block.
//
// The block routines work on the storage block of the calling machine
// (slot j is STOR(NEXC + j); NEXC is not advanced): curve 1 holds ten points
// (x, y) in slots 61 to 80, point 0 in slots 61 and 62, curve 2 the same in
// slots 81 to 100. A point whose x is negative ends a curve. In measured form
// a curve starts at the origin and its first point after it lies on the
// unsaturated line, whose slope is the reference; in normalised form each y
// is a saturation factor and the y of point 0 is 1. The block's slots 27, 28
// and 29 are the machine parameters that scale the curves.
#pragma once

#include <array>
#include <cstdint>

namespace kavro {

// Normalises the block curve whose point 1 has its x at slot k (63: curve
// 1, 83: curve 2) when the y of its point 0 lies outside (0.999, 1.001], then
// tests it: a curve that is not monotonic gets the numbered warning 264 and
// the run goes on.
void SAT_CURVCHK(int32_t k);
// Normalises curve 1 with the leakage term of slot 27, unless the y of its
// point 1 lies in [0.999, 1.001).
void SAT_NORM();
// The factor y at x on the block curve whose point 1 is at slot k, and m,
// the slope of x y on the segment (the incremental factor). Below the last
// point the curve is interpolated; at and beyond it y follows the
// exponential through the last two points and m stays the last segment's.
// A curve with no point after point 0 gives y = m = 1.
void SAT_LOOKUP(double x, double& y, double& m, int32_t k);
// The same on the curve at RTCF(NRTCF + k) onward.
void SAT_LOOKUP2(double x, double& y, double& m, int32_t k);

// A curve of ten points in two arrays, point 0 first.
using SatArray = std::array<double, 10>;
// Normalises the arrays when the y of point 0 is more than 0.001 from 1
// (the x values scaled by s/b, s the slope of the first segment), then tests
// them: not monotonic gives the component message "Saturation Curve not
// Monotonic" and the run goes on.
void SAT_MONOTON(double b, SatArray& X, SatArray& Y);
// Normalises the arrays with the leakage term d when the y of point 1 is
// more than 0.001 from 1.
void SAT_POINTS(double d, SatArray& X, SatArray& Y);

// Writes the typical parameter set of the rating asked by slot 24 (-r for a
// rating r: up to 10, up to 500, above) and its default curves into the
// block.
void MACH_DEFAULT();

}  // namespace kavro
