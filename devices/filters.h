// Harmonic filters: the design calculators of tuned, band-pass and C-type
// filters (element values from a rating), and the second-order high-pass
// filter (C in series with R parallel L) in its three network forms.
// Reactive power in MVAr with voltages in kV, R in ohm, L in henry,
// capacitances in microfarads.
#pragma once

#include <cstdint>

namespace kavro {

// The series R-L-C of a filter of quality factor q tuned to ft Hz that
// takes `mvar` at kv and fs Hz: C from the rating, L resonating with it at
// ft, R = wt L / q (tuned) or wt L q (band-pass).
void TUNED_FILTER(double q, double fs, double ft, double mvar, double kv, double& r, double& l,
                  double& c);
void BPASS_FILTER(double q, double fs, double ft, double mvar, double kv, double& r, double& l,
                  double& c);
// The C-type filter tuned to the harmonic n: C2 from the rating, L and C1
// resonating at fs, R = q X / n.
void CTYPE_FILTER(double q, double fs, double n, double mvar, double kv, double& r, double& l,
                  double& c1, double& c2);

// High-pass filter on a branch whose current the model defines: set-up from
// mode 0 (R, L, C) or mode 1 (quality factor, base and cutoff frequencies,
// MVAr, phase kV) into 9 run-time constants, then every step on the branch
// (the same constants, 1 STORF slot).
void HIGHPASSFILT(int32_t mode, double x1, double x2, double x3, double x4, double x5);
void HIGHPASS_RUN(int32_t ss, int32_t br);
// Between nodes n1 and n2 (either may be ground), its conductance in the
// stored matrix (to ground: added to the node's Norton conductance every
// step) and its history current injected: from (fb, fc, q) with x1 > 0, or
// from (-R, L, C); `cur` the current it drove into n1 (from n2) in the
// last solution (15 STOR slots).
void HP_FILTER_N(int32_t ss, int32_t n1, int32_t n2, double x1, double x2, double x3,
                 double mvar, double kv, double& cur);
// On branch |br| (a negative number reverses it), its history current
// injected at the branch's nodes (10 STORF slots).
void HP_FILTER_B(int32_t ss, int32_t br, double r, double l, double c);

}  // namespace kavro
