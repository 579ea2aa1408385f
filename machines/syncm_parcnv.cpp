// Manufacturer data of the synchronous machine (synchronous, transient and
// subtransient reactances, open-circuit time constants) turned into the
// equivalent circuit of each axis.
#include <cmath>

#include "machines/machines.h"

namespace kavro {

// Converts reactances and open-circuit time constants into rotor branch resistances and
// reactances, one axis at a time. SYNCM_PARCNV (d axis) and SYNCM_PARCN2 (q axis) go through
// convert_axis, which tries the exact solution here and falls back on SYNCM_PARAPX when a status
// of 1 to 7 reports that no usable circuit came out. Only an exact d-axis circuit goes on to
// SYNCM_PARREF, which searches for a reactance shared by field and damper that better fits a
// target field response.
int32_t SYNCM_PARQUA(double Xl, double w, double X, double X1, double X2, double T1o, double T2o,
                     AxisCircuit& out) {
  out = AxisCircuit{};
  // Short-circuit time constants: the roots of the numerator of the
  // operational reactance.
  const double h = -(X1 / X) * (T1o + T2o);
  const double disc = h * h - 4.0 * T1o * T2o * (X1 - X2 + X2 * X1 / X) / X;
  if (disc <= 0.0) return 1;
  const double T1s = (std::sqrt(disc) - h) / 2.0;
  // Taken from the product X * T1s * T2s = X2 * T1o * T2o, not as the second root of the quadratic
  // above.
  const double T2s = X2 * T1o * T2o / (X * T1s);
  if (T1s <= T2s) return 2;
  // The rotor time constants with the stator open, leakage taken off.
  const double Xm = X - Xl;
  double E = ((T1s + T2s) * X - (T1o + T2o) * Xl) / Xm;
  double F = T1o * T2o * (X2 - Xl) / Xm;
  if (E <= 0.0) return 3;
  const double G = E * E - 4.0 * F;
  if (G <= 0.0) return 4;
  // Until here E and F are the sum and the product of the two time constants; now they become the
  // larger and the smaller one. E = 5 and F = 4 give G = 9, then E = 4 and F = 1.
  E = (E + std::sqrt(G)) / 2.0;
  F = F / E;
  if (E <= F) return 5;
  const double K = (E - T1o) * (E - T2o);
  // K is negative only when E lies between T1o and T2o. That makes L smaller than Xm and so X1l
  // positive, as L > M does for X2l.
  if (K >= 0.0) return 6;
  const double L = Xm / (1.0 - K / ((E - F) * E));
  const double M = Xm * E * F / (T1o * T2o);
  if (L <= M) return 7;
  out.X1l = Xm * L / (Xm - L);
  out.X2l = L * M / (L - M);
  out.R1 = out.X1l / (E * w);
  out.R2 = out.X2l / (F * w);
  out.T1s = T1s;
  out.T2s = T2s;
  return 0;
}

// Treats X1 - Xl as Xm parallel to X1l, and X2 - Xl as that parallel to X2l, so it needs Xl < X2 <
// X1 < X. With Xl = 0.1, X = 1.8, X1 = 0.3 and X2 = 0.2, X1l is 0.227 and X2l is 0.2.
void SYNCM_PARAPX(double Xl, double w, double X, double X1, double X2, double T1o, double T2o,
                  AxisCircuit& out) {
  const double Xm = X - Xl;
  out.X1l = 1.0 / (1.0 / (X1 - Xl) - 1.0 / Xm);
  out.X2l = 1.0 / (1.0 / (X2 - Xl) - 1.0 / (X1 - Xl));
  out.R1 = (Xm + out.X1l) / (w * T1o);
  out.R2 = ((Xm + out.X1l) * out.X2l + Xm * out.X1l) / (w * T2o * (Xm + out.X1l));
  out.T1s = X1 * T1o / X;
  out.T2s = X2 * T2o / X1;
}

namespace {

// The exact conversion, or the approximate one where it fails; returns the
// status of the exact one.
int32_t convert_axis(double Xl, double w, double X, double X1, double X2, double T1o, double T2o,
                     AxisCircuit& c) {
  const int32_t status = SYNCM_PARQUA(Xl, w, X, X1, X2, T1o, T2o, c);
  if (status != 0) SYNCM_PARAPX(Xl, w, X, X1, X2, T1o, T2o, c);
  // Still nonzero after the fallback, so callers can tell an approximate circuit from an exact
  // one.
  return status;
}

}  // namespace

void SYNCM_PARCNV(double Xl, double w, double Xd, double Xd2, double Td2o, double Xd1, double Td1o,
                  double target1, double target2, DAxisCircuit& out) {
  out = DAxisCircuit{};
  out.Xmd = Xd - Xl;
  AxisCircuit c;
  out.status = convert_axis(Xl, w, Xd, Xd1, Xd2, Td1o, Td2o, c);
  out.Rf = c.R1;
  out.Xf = c.X1l;
  out.Rkd = c.R2;
  out.Xkd = c.X2l;
  out.Td1s = c.T1s;
  out.Td2s = c.T2s;
  // A target of magnitude 99 or more switches the refinement off.
  if (out.status == 0 && std::fabs(target1) < 99.0 && std::fabs(target2) < 99.0) {
    RotorRefinement r;
    SYNCM_PARREF(target1, target2, Xl, Xd, out.Rf, out.Xf, out.Rkd, out.Xkd, r);
    if (r.found == 1) {
      out.Rf = r.Rf;
      out.Xf = r.Xf;
      out.Rkd = r.Rkd;
      out.Xkd = r.Xkd;
      out.Xfkd = r.Xfkd;
      out.refined = 1;
    }
  }
}

void SYNCM_PARREF(double target1, double target2, double Xl, double Xd, double Rf, double Xf,
                  double Rkd, double Xkd, RotorRefinement& out) {
  const double Xmd = Xd - Xl;
  const double zf2 = Rf * Rf + Xf * Xf;
  const double zk2 = Rkd * Rkd + Xkd * Xkd;
  // The admittance of the two rotor circuits in parallel, the magnetizing
  // branch beside it, the leakage in series: what a unit armature voltage
  // drives into the field.
  const double u = Rf / zf2 + Rkd / zk2;
  const double v = -Xf / zf2 - Xkd / zk2;
  const double wv = v - 1.0 / Xmd;
  const double A = u / (u * u + wv * wv);
  const double W = -wv / (u * u + wv * wv) + Xl;
  const double B = A * A + W * W;
  const double C = 1.0 - Xl * W / B;
  const double H = -Xl * A / B;
  const double Wk = -W / B + C / Xmd;
  const double Ak = A / B - H / Xmd;
  // The reactance of both rotor branches in parallel, cut into 2000 parts; K climbs to the whole
  // of it.
  const double step = -v / (u * u + v * v) / 2000.0;
  const double yfr = Rf / zf2, yfi = -Xf / zf2;  // 1/Zf
  // Starts from the error of the unrefined circuit, so found stays 0 unless some K does better.
  double best = std::hypot(target1 - (yfr * C - yfi * H), target2 - (yfi * C + yfr * H));
  out = RotorRefinement{Rf, Xf, Rkd, Xkd, 0.0, 0};
  for (int32_t i = 1; i <= 2000; ++i) {
    // For each K the two branches are rebuilt so that, with K in series, their joint impedance is
    // unchanged at every frequency. The armature sees the same machine and only the split between
    // field and damper moves. n and o become the X/R ratios of the new field and damper branches.
    const double K = i * step;
    const double a = (Xf - K) / Rf;
    const double b = (Xkd - K) / Rkd;
    double n = a + b;
    const double r = std::sqrt(4.0 * K * K / (Rf * Rkd) + (a - b) * (a - b));
    const double o = (n - r) / 2.0;
    // A negative o would mean a negative damper reactance; P and Q below their limits would give
    // negative or huge resistances.
    if (o < 0.0) continue;
    n = (r + n) / 2.0;
    const double P = (Rf + Rkd) * n - Xf - Xkd;
    if (P < 1.0E-7) continue;
    const double Q = Xf + Xkd - (Rf + Rkd) * o;
    if (Q < 1.0E-7) continue;
    const double R = Rf * Rkd * r / P;
    const double X = n * R;
    const double Dn = R * R + X * X;
    const double c = Wk * K + C;
    const double hk = H - K * Ak;
    const double err = std::hypot(target1 - (c * R / Dn + hk * X / Dn),
                                  target2 - (hk * R / Dn - c * X / Dn));
    if (err < best) {
      best = err;
      out.Rkd = Rf * Rkd * r / Q;
      out.Xkd = o * out.Rkd;
      out.Xf = X;
      out.Rf = R;
      out.Xfkd = K;
      out.found = 1;
    }
  }
}

// With one damper the transient data are not used, and Xkq1 is what brings Xl plus its parallel
// with Xmq to Xq2. Status 8 marks this case, and 1.0E6 fills the second damper.
void SYNCM_PARCN2(double Xl, double w, double two, double Xq, double Xq2, double Tq2o, double Xq1,
                  double Tq1o, QAxisCircuit& out) {
  out = QAxisCircuit{};
  out.Xmq = Xq - Xl;
  if (two > 0.5) {
    AxisCircuit c;
    out.status = convert_axis(Xl, w, Xq, Xq1, Xq2, Tq1o, Tq2o, c);
    out.Rkq1 = c.R1;
    out.Xkq1 = c.X1l;
    out.Rkq2 = c.R2;
    out.Xkq2 = c.X2l;
    out.Tq1s = c.T1s;
    out.Tq2s = c.T2s;
    return;
  }
  // One damper, defined by the subtransient data.
  out.Xkq1 = 1.0 / (1.0 / (Xq2 - Xl) - 1.0 / out.Xmq);
  out.Rkq1 = (out.Xmq + out.Xkq1) / (w * Tq2o);
  out.Rkq2 = out.Xkq2 = out.Tq1s = out.Tq2s = 1.0E6;
  out.status = 8;
}

}  // namespace kavro
