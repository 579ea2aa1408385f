// The common set-up of the transformer models: from the winding data that a
// model has prepared in TRFRW15 to the transformer's companion matrices and
// its share of the stored conductance matrix.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavro {

// Recomputes the matrices of transformer tr (declared by a TRANSFORMERS:
// record, which gave its windings and stamped its admittance) and replaces
// its contribution to the stored conductance matrix of its subsystem.
// TRFRW15 column d holds the pairs (a, b) of the elements (d, 1) .. (d, d):
// mode 1 a resistance (ohm) and an inverse inductance (1/H), mode 2 a
// resistance and an inductance (H). Mode 3 sets up a magnetic-core
// transformer (declared by a record of type 1) from the core data of its
// model: the turns and leakage permeances in TRFRW14, the ratios, the
// zero-sequence and the base permeance in TRFRV01 .. TRFRV08 and the B-H
// table in TRFRW16 (forces) and TRFRW17 (fluxes); its admittance is
// (DELT/2) GAMMA of the core's circuit. Any other mode gives Y = 0.
void TRANSFORMER(int32_t tr, int32_t mode);

// The check of a model's transformer number: returns when tr is a declared
// transformer (1 .. NTRF) whose record has `windings` windings (any count
// from 1 to the dimension WINDINGS when `windings` is 0); otherwise a
// component message and the end of the run under `name`.
void TRF_CHECK(std::string_view name, int32_t tr, int32_t windings);

}  // namespace kavro
