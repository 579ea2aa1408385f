#include "transformers/umec_core.h"

#include <cmath>

#include "storage/storage.h"

namespace kavro::umec {

namespace {

// Branches 1 to 12 of the three-phase types: the two windings of each phase
// in series on that phase's limb (node 2u - 1 at the top of limb u, node 2u
// between its windings), then their leakage paths.
#define KAVRO_UMEC_PHASES                                                     \
  {1, 2}, {2, 0}, {3, 4}, {4, 0}, {5, 6}, {6, 0}, {2, 1}, {0, 2}, {4, 3}, {0, 4}, \
      {6, 5}, {0, 6}

const CoreType TYPES[6] = {
    // Three single-phase units: the return paths of units 1, 2, 3.
    {6, 15, {{KAVRO_UMEC_PHASES, {0, 1}, {0, 3}, {0, 5}}}},
    // Three wound limbs: yokes limb 1 - limb 2 and limb 2 - limb 3, the
    // zero-sequence paths of limbs 1, 2, 3.
    {6, 17, {{KAVRO_UMEC_PHASES, {3, 1}, {3, 5}, {0, 1}, {0, 3}, {0, 5}}}},
    // Three wound limbs and two outer limbs: the yokes, outer limb 1, the
    // zero-sequence path of limb 2, outer limb 3, the zero-sequence paths of
    // limbs 1 and 3.
    {6, 19, {{KAVRO_UMEC_PHASES, {3, 1}, {3, 5}, {0, 1}, {0, 3}, {0, 5}, {0, 1}, {0, 5}}}},
    // Single-phase cores of two, three and four windings in series on one
    // limb, and the return path.
    {2, 5, {{{1, 2}, {2, 0}, {2, 1}, {0, 2}, {0, 1}}}},
    {3, 7, {{{1, 2}, {2, 3}, {3, 0}, {2, 1}, {3, 2}, {0, 3}, {0, 1}}}},
    {4, 9, {{{1, 2}, {2, 3}, {3, 4}, {4, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 4}, {0, 1}}}},
};

#undef KAVRO_UMEC_PHASES

std::string Num(double x) { return LIST_REAL(x); }

}  // namespace

const CoreType* CORE_TYPE(int32_t t) { return t >= 0 && t <= 5 ? &TYPES[t] : nullptr; }

void BASE_PERMEANCES(int32_t k, const CoreType& type, double* P) {
  for (int32_t j = 0; j < UMEC_LD; ++j) P[j] = 0.0;
  const int32_t n = type.n;
  const double p0 = TRFRW12(k);
  const double pw = TRFXW11(k) / TRFXW10(k) * p0;
  for (int32_t i = 1; i <= n; ++i) {
    P[i - 1] = pw;
    P[n + i - 1] = TRFRW11(i, k);
  }
  // The outer-limb ratios and the zero-sequence permeance only where the
  // type has such branches: the single-phase models leave them 0.
  const double py = TRFXW09(k) / TRFXW08(k) * p0;
  switch (type.nb) {
    case 15:
      P[12] = P[13] = P[14] = py;
      break;
    case 17:
      P[12] = P[13] = py;
      P[14] = P[15] = P[16] = TRFRW10(k);
      break;
    case 19:
      P[12] = P[13] = py;
      P[14] = P[16] = TRFXW07(k) / TRFXW06(k) * p0;
      P[15] = P[17] = P[18] = TRFRW10(k);
      break;
    default:
      P[type.nb - 1] = py;
      break;
  }
}

std::string DATA_FAULT(int32_t k) {
  const std::string id = "UMEC transformer # " + std::to_string(k) + ": ";
  const int32_t t = TRFXW02(k);
  const CoreType* type = CORE_TYPE(t);
  if (type == nullptr) return id + "core type " + std::to_string(t) + " is not one of 0 to 5.";
  const int32_t n = NWIND(k), nb = TRFXW03(k);
  if (n != type->n || nb != type->nb)
    return id + "core type " + std::to_string(t) + " has " + std::to_string(type->n) +
           " windings and " + std::to_string(type->nb) + " magnetic branches, not " +
           std::to_string(n) + " and " + std::to_string(nb) + ".";
  for (int32_t i = 1; i <= n; ++i) {
    const double turns = TRFRW13(i, k);
    if (turns == 0.0 || !std::isfinite(turns))
      return id + "the turns of winding " + std::to_string(i) + " are " + Num(turns) +
             "; they must be finite and not 0.";
  }
  double P[UMEC_LD];
  BASE_PERMEANCES(k, *type, P);
  for (int32_t j = 1; j <= nb; ++j)
    if (!(P[j - 1] >= 0.0) || !std::isfinite(P[j - 1]))
      return id + "the permeance of magnetic branch " + std::to_string(j) + " is " +
             Num(P[j - 1]) + "; it must be finite and not negative.";
  return {};
}

}  // namespace kavro::umec
