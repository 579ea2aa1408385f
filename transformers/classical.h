// The classical and auto transformer models: set-up routines that turn
// nameplate ratings into winding data and set up a declared transformer
// through TRANSFORMER. Ratings: MVA in MVA, f in Hz, voltages in kV,
// leakages and copper loss in per unit of the rating, magnetising current Im
// in percent. A mode flag of 1 builds the inverse inductances from the
// leakages alone (no magnetising branch); any other value builds self and
// mutual inductances from Im and the leakages. The per-step update is the
// common winding update of the network.
#pragma once

#include <cstdint>

namespace kavro {

void TF_2WDG(int32_t tr, int32_t mode, double mva, double f, double x, double pcu, double v1,
             double v2, double im);
// Windings: series (V_H - V_L), common (V_L). Appends V_H/MVA and
// omega/V_H to the run-time constants RTCF.
void AUTO_TF_2WDG(int32_t tr, int32_t mode, double mva, double f, double x, double pcu,
                  double vh, double vl, double im);
void TF_3WDG(int32_t tr, int32_t mode, double mva, double f, double x12, double x13, double x23,
             double pcu, double v1, double v2, double v3, double im);
// Windings: tertiary (V_T), series (V_H - V_L), common (V_L); no copper
// loss. `unused` keeps its place in the argument list.
void AUTO_TF_3WDG(int32_t tr, int32_t mode, double mva, double f, double xhl, double xht,
                  double xlt, double unused, double vh, double vl, double vt, double im);
// Always self and mutual inductances.
void TF_4WDG(int32_t tr, double mva, double f, double x12, double x13, double x14, double x23,
             double x24, double x34, double pcu, double v1, double v2, double v3, double v4,
             double im);
// Mode 1 through the leakage matrix of TF_LEAKMAT4.
void TF_4WDG_LK(int32_t tr, int32_t mode, double mva, double f, double x12, double x13,
                double x14, double x23, double x24, double x34, double pcu, double v1, double v2,
                double v3, double v4, double im);
// Symmetric coupled sets filled directly: each self element (rs, ls), each
// mutual (rm, lm); the second value of a pair is an inductance (mode other
// than 1) or an inverse inductance (mode 1). TF_FILL6W: windings 1 to 3 with
// (rs, ls), (rm, lm), windings 4 to 6 with (rs2, ls2), (rm2, lm2), and
// (rc, lc) between the groups.
void TF_FILL3W(int32_t tr, int32_t mode, double rs, double ls, double rm, double lm);
void TF_FILL6W(int32_t tr, int32_t mode, double rs, double ls, double rm, double lm, double rs2,
               double ls2, double rm2, double lm2, double rc, double lc);

// The inverse inductance matrix gamma (n x n, by columns, 1/H) of n windings
// from their pair leakages x (per unit, in the order (1,2), (1,3), (2,3),
// (1,4), (2,4), (3,4) ...) and voltages v (kV). A leakage set without an
// inverse ends the run under "TF_4WDG".
void TF_LEAKMAT4(int32_t n, double f, double mva, const double* x, const double* v,
                 double* gamma);

}  // namespace kavro
