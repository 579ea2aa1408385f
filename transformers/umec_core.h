// The magnetic circuits of the core types of the magnetic-core (UMEC)
// transformer: their branches and the unsaturated permeances of a core's
// data, shared by the set-up, the circuit solution and the per-step update.
// Internal to transformers/.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "transformers/umec.h"

namespace kavro::umec {

// One core type: n windings (and as many magnetic nodes besides the
// reference node 0), nb branches, each from its first to its second node.
// Branches 1 to n carry the windings, n + i lies across winding branch i
// (its leakage path), the others close the magnetic paths.
struct CoreType {
  int32_t n;
  int32_t nb;
  std::array<std::array<int8_t, 2>, UMEC_LD> ends;
};

// Core type t (0 to 5), or nullptr for any other value.
const CoreType* CORE_TYPE(int32_t t);

// The unsaturated permeances P(1 .. nb) of transformer k's core (of core
// type `type`, already checked): the winding limbs, the leakage paths and
// the closing branches the type has. P is zeroed first.
void BASE_PERMEANCES(int32_t k, const CoreType& type, double* P);

// What is wrong with the core data of transformer k, or an empty text: a
// core type outside 0 to 5, winding and branch counts other than the
// type's, a winding without turns, a permeance of the type that is negative
// or not finite.
std::string DATA_FAULT(int32_t k);

}  // namespace kavro::umec
