// The compensator's constant matrices: the reduced winding inductance and
// its inverse, the winding incidence of the capacitor voltages, the
// capacitor banks' voltage equations; and the refusal of data that cannot
// make a circuit.
#include <string>

#include "controls/blockerrors.h"
#include "devices/svc_core.h"
#include "storage/fmtio.h"
#include "storage/matrix.h"

namespace kavro::svc {

// Each capacitor is shunted by R, and the third voltage of a bank is minus the sum of the other
// two, so each bank needs two rate equations. sc1 holds two rows of five (three currents, two
// voltages), sc2 two rows of seven (five currents, two voltages). With C1 = C2 = C3 = C, D1 is
// 1/(3C²), so sc1[3] is -1/(RC) and sc1[4] is 0.
void CAP_COEFFICIENTS(const double* C, double R, double* sc1, double* sc2) {
  const double C1 = C[0], C2 = C[1], C3 = C[2], C4 = C[3], C5 = C[4], C6 = C[5];
  const double D1 = 1.0 / ((C2 + C3) * C1 + C2 * C3);
  sc1[0] = -(C2 + C3) * D1;
  sc1[1] = C3 * D1;
  sc1[2] = C2 * D1;
  sc1[3] = -(2.0 * C2 + C3) * D1 / R;
  sc1[4] = (C3 - C2) * D1 / R;
  sc1[5] = C3 * D1;
  sc1[6] = -(C1 + C3) * D1;
  sc1[7] = C1 * D1;
  sc1[8] = (C3 - C1) * D1 / R;
  sc1[9] = -(2.0 * C1 + C3) * D1 / R;
  const double D2 = 1.0 / ((C5 + C6) * C4 + C5 * C6);
  sc2[0] = C5 * D2;
  sc2[1] = -C6 * D2;
  sc2[2] = -(C5 + C6) * D2;
  sc2[3] = C6 * D2;
  sc2[4] = C5 * D2;
  sc2[5] = -(2.0 * C5 + C6) * D2 / R;
  sc2[6] = (C6 - C5) * D2 / R;
  sc2[7] = C4 * D2;
  sc2[8] = (C4 + C6) * D2;
  sc2[9] = C6 * D2;
  sc2[10] = -(C4 + C6) * D2;
  sc2[11] = C4 * D2;
  sc2[12] = (C6 - C4) * D2 / R;
  sc2[13] = -(2.0 * C4 + C6) * D2 / R;
}

void REDUCE_L9(const double* l9, double* a, double* v) {
  // T (9 by 8) and its transpose, by columns.
  double t[72] = {};
  double tt[72] = {};
  for (int32_t j = 0; j < 8; ++j) t[j + 9 * j] = 1.0;
  // The ninth current is minus the sum of the seventh and eighth.
  t[8 + 9 * 6] = -1.0;
  t[8 + 9 * 7] = -1.0;
  for (int32_t i = 0; i < 9; ++i)
    for (int32_t j = 0; j < 8; ++j) tt[j + 8 * i] = t[i + 9 * j];
  double lt[72];
  MATPROD(l9, t, 9, 9, 8, lt, 1.0);
  MATPROD(tt, lt, 8, 9, 8, a, 1.0);
  // Row 9 of L9 T gives the ninth winding's voltage from the eight current derivatives.
  for (int32_t j = 0; j < 8; ++j) v[j] = lt[8 + 9 * j];
}

void INCIDENCE(double* b) {
  for (int32_t k = 0; k < 32; ++k) b[k] = 0.0;
  auto at = [&](int32_t r, int32_t c) -> double& { return b[(r - 1) + 8 * (c - 1)]; };
  at(4, 1) = 1.0;
  at(6, 1) = -1.0;
  at(5, 2) = 1.0;
  at(6, 2) = -1.0;
  // Reduced rows 7 and 8 are voltages relative to winding 9, hence -(w3 + w4) and -w4.
  at(7, 3) = -1.0;
  at(7, 4) = -1.0;
  at(8, 4) = -1.0;
}

void WINDING_MATRICES(const double* l9, double* gam, double* gamb, double* v,
                      std::string_view name) {
  REDUCE_L9(l9, gam, v);
  double det = 0.0;
  int32_t l[8], m[8];
  // The inverse replaces the inductances in gam, so the product below yields current derivatives
  // per capacitor volt.
  GJ_INVERT(gam, 64, 8, det, l, m);
  if (det == 0.0)
    BLOCK_MESSAGE_END(name, "The winding inductance matrix of the compensator is singular");
  double b[32];
  INCIDENCE(b);
  MATPROD(gam, b, 8, 8, 4, gamb, 1.0);
}

void REFUSE(std::string_view name, std::string_view what, double value) {
  BLOCK_MESSAGE_END(name, std::string(what) + " = " + LIST_REAL(value));
}

// Counts print as integers, for example "NC0 = -2".
void REFUSE(std::string_view name, std::string_view what, int32_t value) {
  BLOCK_MESSAGE_END(name, std::string(what) + " = " + std::to_string(value));
}

}  // namespace kavro::svc
