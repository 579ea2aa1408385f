// TRANSFORMER: the companion of a transformer from a model's winding data,
// and the exchange of its old admittance for the new one in the stored
// conductance matrix.
#include "transformers/setup.h"

#include <cmath>
#include <string>

#include "storage/parameters.h"
#include "storage/ssmat.h"
#include "storage/storage.h"
#include "transformers/bhcheck.h"
#include "transformers/trfwork.h"
#include "transformers/umec.h"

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

namespace {

// Mode 3: the core data that the model prepared become the transformer's,
// the curve is checked, and the winding matrix of the core's circuit,
// (DELT/2) GAMMA, is the admittance (no resistance).
void core_setup(int32_t tr, int32_t n) {
  for (int32_t d = 1; d <= n; ++d) {
    TRFRW13(d, tr) = TRFRW14(d, 1);
    TRFRW11(d, tr) = TRFRW14(d, 2);
  }
  TRFXW11(tr) = TRFRV01;
  TRFXW10(tr) = TRFRV02;
  TRFXW09(tr) = TRFRV03;
  TRFXW08(tr) = TRFRV04;
  TRFXW07(tr) = TRFRV05;
  TRFXW06(tr) = TRFRV06;
  TRFRW10(tr) = TRFRV07;
  for (int32_t i = 1; i <= 10; ++i) {
    TRFRW09(i, tr) = TRFRW16(i);
    TRFRW08(i, tr) = TRFRW17(i);
  }
  TRFRW12(tr) = TRFRV08;
  if (TRFXW05(tr) == 1) {
    switch (BH_CHECK(tr)) {
      case BhCheck::KEPT:
        break;
      case BhCheck::NO_DATA:
        NONSTD_MSG(CMPID1, CMPID2, 1, "BH curve has no data, Saturation disabled");
        break;
      case BhCheck::DROPPED:
        NONSTD_MSG(CMPID1, CMPID2, 1,
                   "BH curve has unrealistic data points, Some points were ignored");
        break;
    }
  }
  UMEC_ADMITTANCE(tr);
}

}  // namespace

void TRANSFORMER(int32_t tr, int32_t mode) {
  TRF_CHECK(NAME, tr, 0);
  if (mode == 3 && TRFSAT(tr) != 1)
    fail(NAME, "Transformer # " + std::to_string(tr) +
                   " is not declared as a magnetic-core transformer (record type 1).");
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
  if (mode == 3) core_setup(tr, n);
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
