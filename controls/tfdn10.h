// Transfer functions of order up to 10 in state-space form, discretised by
// the trapezoidal rule for the fixed time step.
#pragma once

#include <cstdint>
#include <span>

namespace kavro {

// The largest order the blocks take.
inline constexpr int32_t TF_MAXORDER = 10;

// STORF slots of one TFDN10 call of order n: n^2 + 2n + 2.
inline constexpr int32_t TF_SLOTS(int32_t n) { return n * n + 2 * n + 2; }

// The watch of a designed block on one of its parameters: a value more
// than 1e-6 from the slot of the last design replaces it and counts as a
// change (true).
bool DESIGN_WATCH(double& slot, double v);

// Ends the run with the block's records when the order is above 10 (and
// with a component message when it is negative); returns otherwise.
void TF_ORDER_CHECK(int32_t n);

// H(s) = (num(0) + num(1) s + ... + num(n) s^n) / (den(0) + ... + den(n) s^n)
// advanced by one step. With redesign 1 the realisation and its trapezoidal
// discretisation are made from num and den, which are left reversed and
// normalised (descending powers over the leading denominator coefficient);
// otherwise the stored matrices are used. mode 0: this step's input drives
// the step; 1: the mean of this and the previous step's input (the
// trapezoidal rule); any other value: no input into the states. The states
// start from x0 on the design of the first step of a run from the case
// files. y = D u + the first state. n^2 + 2n + 2 STORF slots. An order above
// 10, or a vanishing leading denominator coefficient on a design, ends the
// run with the block's records.
void TFDN10(int32_t n, std::span<double> num, std::span<double> den, std::span<const double> x0,
            int32_t mode, int32_t redesign, double u, double& y);

// ainv (leading dimension lda) := the inverse of the leading n x n block of a
// (leading dimension lda), by full-pivot Gauss-Jordan; a singular block is
// not reported. n is at most 10.
void TFDN10_INV(const double* a, int32_t n, int32_t lda, double* ainv);

// TFDN10 for coefficients given at the normalised frequency: H with s
// replaced by s / w, designed again on the first step of every run and
// whenever a coefficient or w moves by more than 1e-6; num and den are left
// as they are. 56 STOR slots, then the STORF slots of TFDN10.
void TFDN10_VAR(int32_t n, std::span<const double> num, std::span<const double> den,
                std::span<const double> x0, int32_t mode, double w, double u, double& y);

}  // namespace kavro
