// TRANSFORMER: the companion of a transformer from a model's winding data,
// and the exchange of its old admittance for the new one in the stored
// conductance matrix.
#include "transformers/setup.h"

#include <cmath>
#include <string>

#include "storage/parameters.h"
#include "storage/ssmat.h"
#include "storage/storage.h"
#include "transformers/trfwork.h"

namespace kavro {

namespace {

constexpr std::string_view NAME = "TRANSFORMER ";

// A pivot below this magnitude makes the winding data unrealisable.
constexpr double TINY_PIVOT = 1.0E-32;

[[noreturn]] void fail(std::string_view name, const std::string& text) {
  NONSTD_MSG(CMPID1, CMPID2, 1, text);
  ABNORMAL_END(name, 0);
}

}  // namespace

void TRF_CHECK(std::string_view name, int32_t tr, int32_t windings) {
  const std::string id = "Transformer # " + std::to_string(tr);
  if (tr < 1 || tr > NTRF)
    fail(name, id + " is not declared: the TRANSFORMERS: sections declare " +
                   std::to_string(NTRF) + ".");
  const int32_t n = NWIND(tr);
  if (windings == 0 && (n < 1 || n > ND3))
    fail(name, id + " has " + std::to_string(n) + " windings.");
  if (windings != 0 && n != windings)
    fail(name, id + " is declared with " + std::to_string(n) + " windings, not " +
                   std::to_string(windings) + ".");
}

void TRANSFORMER(int32_t tr, int32_t mode) {
  TRF_CHECK(NAME, tr, 0);
  if (mode == 3)
    fail(NAME, "Magnetic-core transformer set-up (mode 3) is not available in this build.");
  const int32_t n = NWIND(tr);
  const double dt = DELT;

  TRFRW04.fill(0.0);
  TRFRW07.fill(0.0);
  for (int32_t j = 1; j <= ND3; ++j)
    for (int32_t i = 1; i <= ND3; ++i) TRFRW03(i, j, tr) = TRFRW02(i, j, tr) = 0.0;

  if (mode == 1 || mode == 2) {
    for (int32_t j = 1; j <= n; ++j)
      for (int32_t k = 1; k <= j; ++k) {
        const double a = TRFRW15(2 * k - 1, j);
        const double b = TRFRW15(2 * k, j);
        TRFRW07(k, j) = TRFRW07(j, k) = a;
        TRFRW02(k, j, tr) = TRFRW02(j, k, tr) = a;
        if (mode == 2) {
          const double x = 2.0 * b / dt;
          TRFRW03(k, j, tr) = TRFRW03(j, k, tr) = x;
          TRFRW04(k, j) = TRFRW04(j, k) = a + x;
        } else {
          const double g = dt / 2.0 * b;
          TRFRW03(k, j, tr) = TRFRW03(j, k, tr) = g;
          TRFRW06(k, j) = TRFRW06(j, k) = g;
        }
      }
  }
  if (mode == 2 && trfwork::INVERT_IN_ORDER(TRFRW04, n, TINY_PIVOT) != 0)
    fail(NAME, "Unrealisable Transformer Leakage Values");
  if (mode == 1 && trfwork::RG_ADMITTANCE(n, TINY_PIVOT) != 0)
    fail(NAME, "Unrealisable Transformer Leakage or Copper loss Values");

  // The stored matrix takes the change from the admittance in place.
  const View2<double> gm = GET_GM(std::abs(TRFSS(tr)));
  trfwork::STAMP(tr, n, gm, nullptr,
                 [tr](int32_t k, int32_t j) { return TRFRW04(k, j) - TRFYNEW(k, j, tr); });
  trfwork::SET_HISTORY(tr, n);
}

}  // namespace kavro
