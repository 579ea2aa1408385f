// TFDN10, TFDN10_INV and TFDN10_VAR.
#include "controls/tfdn10.h"

#include <array>
#include <cmath>

#include "controls/blockerrors.h"
#include "controls/chlpfn.h"
#include "storage/fmtio.h"
#include "storage/matrix.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

constexpr int32_t LD = TF_MAXORDER;  // leading dimension of the work matrices
constexpr double CHANGE = 1.0E-6;    // a coefficient that moves more designs again

[[noreturn]] void end_block() {
  BLOCK_MESSAGE_END("TFDN10", "TFDN10 Error: Check Non-Standard Messages");
}

[[noreturn]] void ill_conditioned() {
  WRITE_LIST(OUTUNIT, {"Ill conditioned coeffficient matrix in"});
  WRITE_LIST(OUTUNIT, {"non-linear transfer function block."});
  WRITE_LIST(OUTUNIT, {"Denominator should be of higher order than"});
  WRITE_LIST(OUTUNIT, {"than the order of Numerator. Do you have zero"});
  WRITE_LIST(OUTUNIT, {"coefficients in the Denominator?"});
  end_block();
}

// The realisation of the normalised descending coefficients (a(0) = 1) and
// its trapezoidal discretisation: phi = M2^-1 M1, gamma = h M2^-1 B with
// M1 = I + hA/2, M2 = I - hA/2, A the companion matrix and B the Markov
// parameters 1 to n; returns D, the parameter 0.
double design(int32_t n, const double* b, const double* a, double* phi, double* gamma) {
  // Long division of b by a, each term using the earlier ones: b = {0, 1, 5}, a = {1, 3, 2} give
  // beta = 0, 1, 5 - 3 * 1 = 2.
  double beta[TF_MAXORDER + 1];
  beta[0] = b[0];
  for (int32_t k = 1; k <= n; ++k) {
    double v = b[k];
    for (int32_t l = 1; l <= k; ++l) v -= a[l] * beta[k - l];
    beta[k] = v;
  }
  double m1[LD * LD] = {}, m2[LD * LD] = {}, inv[LD * LD];
  auto at = [](int32_t i, int32_t j) { return (i - 1) + (j - 1) * LD; };
  const double h2 = 0.5 * DELT;
  for (int32_t i = 1; i <= n; ++i) {
    m1[at(i, i)] = 1.0;
    m2[at(i, i)] = 1.0;
  }
  for (int32_t i = 1; i < n; ++i) {
    m1[at(i, i + 1)] = h2;
    m2[at(i, i + 1)] = -h2;
  }
  // The last row of A: -a(n), -a(n - 1), ..., -a(1).
  for (int32_t j = 1; j <= n; ++j) {
    // For n = 2 the row is -a(2), -a(1). It is added, not assigned, because the last column
    // already holds the 1 of the identity.
    const double aj = -a[n + 1 - j];
    m1[at(n, j)] += h2 * aj;
    m2[at(n, j)] -= h2 * aj;
  }
  TFDN10_INV(m2, n, LD, inv);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) {
      double v = 0.0;
      for (int32_t k = 1; k <= n; ++k) v += inv[at(i, k)] * m1[at(k, j)];
      // phi is packed by columns with leading dimension n, not LD; TFDN10 steps through it the
      // same way.
      phi[(i - 1) + (j - 1) * n] = v;
    }
  for (int32_t i = 1; i <= n; ++i) {
    double v = 0.0;
    for (int32_t k = 1; k <= n; ++k) v += inv[at(i, k)] * beta[k];
    // First-order lag with a = {1, 1/T}, b = {0, 1/T} and T = 10 DELT: phi = 0.95/1.05 = 0.905 and
    // gamma = 0.1/1.05 = 0.095. They sum to 1, so a constant input is reached without error.
    gamma[i - 1] = DELT * v;
  }
  return beta[0];
}

}  // namespace

bool DESIGN_WATCH(double& slot, double v) {
  // The slot stays put below the threshold, so slow drift adds up: from 1.0 in steps of 4e-7, the
  // third step counts as a change. A NaN never does.
  if (!(std::fabs(v - slot) > CHANGE)) return false;
  slot = v;
  return true;
}

// Must run before any storage is taken or work array filled, since those arrays are sized for
// TF_MAXORDER.
void TF_ORDER_CHECK(int32_t n) {
  if (n > TF_MAXORDER) {
    WRITE_FMT(OUTUNIT,
              "(/,1X,'TRANSFER FUNCTION:',/,1X,'ARRAY OVERFLOW: ORDER OF DENOMINATOR',/,"
              "1X,'CANNOT BE GREATER THAN ',I3,'.',/,1X,'TRY FACTORING THE TRANSFER FUNCTION AND',"
              "/,1X,'USE TWO OR MORE CASCADED BLOCKS.')",
              {TF_MAXORDER});
    end_block();
  }
  if (n < 0) {
    BLOCK_LIMIT_END("TFDN10", "Order of a transfer function cannot be negative", n);
  }
}

void TFDN10_INV(const double* a, int32_t n, int32_t lda, double* ainv) {
  double work[LD * LD];
  int32_t l[LD], m[LD];
  // GJ_INVERT works in place on a packed n x n array, so the block is copied in and out and a is
  // left unchanged.
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) work[i + j * n] = a[i + j * lda];
  double det = 0.0;
  GJ_INVERT(work, n * n, n, det, l, m);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) ainv[i + j * lda] = work[i + j * n];
}

void TFDN10(int32_t n, std::span<double> num, std::span<double> den, std::span<const double> x0,
            int32_t mode, int32_t redesign, double u, double& y) {
  TF_ORDER_CHECK(n);
  // Layout: phi (n^2), gamma (n), states (n), D, previous input. For n = 2 that is 4 + 2 + 2 + 1 +
  // 1 = 10 slots. They are taken on every call, design or not, to keep the storage pointer in
  // step.
  const std::span<double> s = TAKE_STORF(TF_SLOTS(n));
  const std::size_t nn = static_cast<std::size_t>(n);
  double* phi = s.data();
  double* gamma = phi + nn * nn;
  double* x = gamma + nn;
  double& d = x[nn];
  double& uprev = x[nn + 1];
  if (redesign == 1) {
    // A later redesign keeps the running states; only the matrices change.
    if (LTEST(FIRSTSTEP))
      for (std::size_t i = 0; i < nn; ++i) x[i] = x0[i];
    // Reverses both arrays in place, so the caller must refill them before another design.
    for (std::size_t i = 0, j = nn; i < j; ++i, --j) {
      std::swap(num[i], num[j]);
      std::swap(den[i], den[j]);
    }
    const double lead = den[0];
    // Written as a negation so that a NaN coefficient is refused too.
    if (!(std::fabs(lead) >= 1.0E-20)) ill_conditioned();
    for (std::size_t i = 0; i <= nn; ++i) {
      num[i] /= lead;
      den[i] /= lead;
    }
    den[0] = 1.0;
    d = design(n, num.data(), den.data(), phi, gamma);
  }
  double e = 0.0;
  if (mode == 0) {
    e = u;
  } else if (mode == 1) {
    e = 0.5 * (u + uprev);
    uprev = u;
  }
  // All new states are formed from the old ones before x is overwritten; updating x in place would
  // mix two steps.
  double next[TF_MAXORDER];
  for (std::size_t i = 0; i < nn; ++i) next[i] = gamma[i] * e;
  for (std::size_t j = 0; j < nn; ++j) {
    const double xj = x[j];
    const double* col = phi + j * nn;
    for (std::size_t i = 0; i < nn; ++i) next[i] += col[i] * xj;
  }
  for (std::size_t i = 0; i < nn; ++i) x[i] = next[i];
  // D passes this step's input straight through in every mode. At order 0 there is no state and
  // next is unset, so y is just D u.
  y = d * u + (n > 0 ? next[0] : 0.0);
}

void TFDN10_VAR(int32_t n, std::span<const double> num, std::span<const double> den,
                std::span<const double> x0, int32_t mode, double w, double u, double& y) {
  TF_ORDER_CHECK(n);
  const std::span<double> s = TAKE_STOR(56);
  const std::span<double> seen_num = s.subspan(0, 11), seen_den = s.subspan(11, 11);
  double& seen_w = s[22];
  const std::span<double> scaled_num = s.subspan(23, 11), scaled_den = s.subspan(34, 11);
  const std::size_t terms = static_cast<std::size_t>(n) + 1;
  bool changed = false;
  if (LTEST(FIRSTSTEP)) {
    for (std::size_t i = 0; i < terms; ++i) {
      seen_num[i] = num[i];
      seen_den[i] = den[i];
    }
    seen_w = w;
  } else {
    // The |= form calls the watch for every coefficient. Stopping at the first change would leave
    // later slots stale and force another design on the next step.
    for (std::size_t i = 0; i < terms; ++i) changed |= DESIGN_WATCH(seen_num[i], num[i]);
    for (std::size_t i = 0; i < terms; ++i) changed |= DESIGN_WATCH(seen_den[i], den[i]);
    changed |= DESIGN_WATCH(seen_w, w);
  }
  // TFDN10 turns its arrays round on a design: it gets copies.
  std::array<double, TF_MAXORDER + 1> b{}, a{};
  const bool design = LTEST(RUNSTEP1) || changed;
  if (design) {
    // Refilled from the caller's values before scaling, so w is not applied on top of an earlier
    // scaling. The scaled set then stays in storage until the next design.
    for (std::size_t i = 0; i < terms; ++i) {
      scaled_num[i] = num[i];
      scaled_den[i] = den[i];
    }
    POLY_FSCALE(n, w, 1, scaled_num, scaled_den);
  }
  for (std::size_t i = 0; i < terms; ++i) {
    b[i] = scaled_num[i];
    a[i] = scaled_den[i];
  }
  TFDN10(n, b, a, x0, mode, design ? 1 : 0, u, y);
}

}  // namespace kavro
