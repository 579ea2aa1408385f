// The magnetic-core transformer models: set-up routines that turn nameplate
// data into the magnetic circuit of a core declared by a record of type 1
// (its core type, branch count and saturation flag stay the record's) and
// set it up through TRANSFORMER (mode 3). Ratings: MVA in MVA, f in Hz,
// leakage X in per unit, voltages in kV (the turns of each winding), the
// magnetising current Im in percent of rated current; A and L are the area
// and length ratios of a yoke to a wound limb. Before the call TRFRW16
// holds the ten magnetising currents of the B-H curve (percent of rated
// current) and TRFRW17 the matching voltages (per unit); the model rescales
// both in place into forces per unit length and fluxes per unit area.
#pragma once

#include <cstdint>

namespace kavro {

// Single-phase cores of two, three and four windings in series on one limb.
void UMEC_TF_2WDG(int32_t k, double mva, double f, double x, double v1, double v2, double im,
                  double a, double l);
void UMEC_TF_3WDG(int32_t k, double mva, double f, double x, double v1, double v2, double v3,
                  double im, double a, double l);
void UMEC_TF_4WDG(int32_t k, double mva, double f, double x, double v1, double v2, double v3,
                  double v4, double im, double a, double l);
// A three-phase two-winding transformer (windings V1, V2 on each limb):
// `type` 2 has two outer limbs, whose area and length ratios are A / Da and
// 2 L / Dl. The length ratio comes before the area ratio.
void UMEC_TF_3P2W(int32_t k, int32_t type, double mva, double f, double x, double v1, double v2,
                  double im, double l, double a, double dl, double da);

}  // namespace kavro
