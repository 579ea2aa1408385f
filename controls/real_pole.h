// The first-order lag of the control library.
#pragma once

namespace kavro {

// The output of G / (1 + sT) driven by x, from two STOR slots: the exact
// exponential step for an input held over the step when |T| <= 5 DELT (x
// passed through for |T| < 1e-20), the trapezoidal rule otherwise. The
// first step of a run from the case files starts at G x.
double REAL_POLE(double g, double t, double x);

}  // namespace kavro
