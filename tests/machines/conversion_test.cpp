// The equivalent circuits from manufacturer data: the figures of the study
// case's machine, and the circuit's operational reactance, which must be the
// one that the reactances and time constants describe.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "machines/machines.h"
#include "support/machine_bus.h"

namespace kavro::test {
namespace {

using cd = std::complex<double>;
constexpr double W = MACHINE_W, XL = 0.163;
constexpr double XD = 1.014, XD1 = 0.314, XD2 = 0.28, TD1O = 6.55, TD2O = 0.039;

// One axis: synchronous, transient, subtransient reactance, open-circuit
// time constants.
struct AxisData {
  double X, X1, X2, T1o, T2o;
};

// The operational reactance of an axis circuit with two rotor branches
// (X + wR/s each) and a mutual leakage Xm12 in series with both.
cd CircuitReactance(cd s, double Xm, double R1, double X1, double R2, double X2, double Xm12 = 0.0) {
  const cd z1 = X1 + W * R1 / s, z2 = X2 + W * R2 / s;
  return XL + 1.0 / (1.0 / Xm + 1.0 / (Xm12 + 1.0 / (1.0 / z1 + 1.0 / z2)));
}
// The same from the data and the short-circuit time constants.
cd DataReactance(cd s, const AxisData& d, double T1s, double T2s) {
  return d.X * (1.0 + s * T1s) * (1.0 + s * T2s) / ((1.0 + s * d.T1o) * (1.0 + s * d.T2o));
}

// The two rotor branches behind a mutual leakage Xm12 that give the axis the
// reactance of the data, by partial fractions of the rotor admittance (a
// second route to the circuit). Branch 1 has the longer time constant.
RotorRefinement Synthesis(const AxisData& d, double T1s, double T2s, double Xm12) {
  const double Xm = d.X - XL;
  const double a = d.T1o + d.T2o - T1s - T2s, b = d.T1o * d.T2o - T1s * T2s;
  const double c0 = Xm * Xm;
  const double c1 = Xm * (d.X * (T1s + T2s) - XL * (d.T1o + d.T2o)) - Xm12 * d.X * a;
  const double c2 = Xm * (d.X * T1s * T2s - XL * d.T1o * d.T2o) - Xm12 * d.X * b;
  const double q = std::sqrt(c1 * c1 - 4.0 * c2 * c0);
  const double r[2] = {(-c1 + q) / (2.0 * c2), (-c1 - q) / (2.0 * c2)};  // r[0] nearer zero
  double X[2], R[2];
  for (int i = 0; i < 2; ++i) {
    X[i] = c2 * (r[i] - r[1 - i]) / (d.X * (a + b * r[i]));
    R[i] = -r[i] * X[i] / W;
  }
  return {R[0], X[0], R[1], X[1], Xm12, 1};
}

// Field current per unit armature voltage at standstill, at the base
// frequency, field shorted.
cd FieldCurrent(const RotorRefinement& c, double Xmd) {
  const cd zf(c.Rf, c.Xf), zk(c.Rkd, c.Xkd), jxm(0.0, Xmd);
  const cd zr = cd(0.0, c.Xfkd) + zf * zk / (zf + zk);
  const cd zm = jxm * zr / (jxm + zr);
  const cd i = 1.0 / (cd(0.0, XL) + zm);
  return i * jxm / (jxm + zr) * zk / (zf + zk);
}

TEST(ConversionTest, StudyMachineFigures) {
  DAxisCircuit d;
  SYNCM_PARCNV(XL, W, XD, XD2, TD2O, XD1, TD1O, 1.0E6, 1.0E6, d);
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.refined, 0);
  EXPECT_DOUBLE_EQ(d.Xmd, XD - XL);
  EXPECT_EQ(d.Xfkd, 0.0);
  const double exact[6] = {d.Rf, d.Xf, d.Rkd, d.Xkd, d.Td1s, d.Td2s};
  const double want[6] = {4.22278E-4, 0.185071, 0.0446028, 0.507981, 2.02537, 34.8275E-3};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(exact[k], want[k], 1.0E-5 * want[k]) << k;

  AxisCircuit a;
  SYNCM_PARAPX(XL, W, XD, XD1, XD2, TD1O, TD2O, a);
  const double approx[4] = {a.R1, a.X1l, a.R2, a.X2l};
  const double wanta[4] = {4.18976E-4, 0.183573, 0.045612, 0.519618};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(approx[k], wanta[k], 1.0E-5 * wanta[k]) << k;

  // One q-axis damper from the subtransient data, whatever the transient
  // data hold.
  for (const double xq1 : {1.0E6, 0.5}) {
    QAxisCircuit q;
    SYNCM_PARCN2(XL, W, 0.0, 0.77, 0.375, 0.071, xq1, 0.3, q);
    EXPECT_EQ(q.status, 8);
    EXPECT_DOUBLE_EQ(q.Xmq, 0.77 - XL);
    EXPECT_NEAR(q.Xkq1, 0.325782, 1.0E-6);
    EXPECT_NEAR(q.Rkq1, 0.0348490, 1.0E-7);
    EXPECT_EQ(q.Rkq2, 1.0E6);
    EXPECT_EQ(q.Xkq2, 1.0E6);
    // Its subtransient reactance is the data's.
    EXPECT_NEAR(XL + 1.0 / (1.0 / q.Xmq + 1.0 / q.Xkq1), 0.375, 1.0E-12);
  }
}

TEST(ConversionTest, ExactCircuitHasTheOperationalReactanceOfTheData) {
  // The d axis through SYNCM_PARCNV, a q axis with two dampers through
  // SYNCM_PARCN2.
  const AxisData axes[2] = {{XD, XD1, XD2, TD1O, TD2O}, {0.77, 0.5, 0.375, 0.8, 0.071}};
  for (int ax = 0; ax < 2; ++ax) {
    SCOPED_TRACE(ax == 0 ? "d axis" : "q axis");
    const AxisData& x = axes[ax];
    double R1, X1, R2, X2, T1s, T2s;
    if (ax == 0) {
      DAxisCircuit d;
      SYNCM_PARCNV(XL, W, x.X, x.X2, x.T2o, x.X1, x.T1o, 1.0E6, 1.0E6, d);
      ASSERT_EQ(d.status, 0);
      R1 = d.Rf, X1 = d.Xf, R2 = d.Rkd, X2 = d.Xkd, T1s = d.Td1s, T2s = d.Td2s;
    } else {
      QAxisCircuit q;
      SYNCM_PARCN2(XL, W, 1.0, x.X, x.X2, x.T2o, x.X1, x.T1o, q);
      ASSERT_EQ(q.status, 0);
      R1 = q.Rkq1, X1 = q.Xkq1, R2 = q.Rkq2, X2 = q.Xkq2, T1s = q.Tq1s, T2s = q.Tq2s;
    }
    for (const cd s : {cd(0.0, 1.0), cd(0.5, 2.0), cd(0.0, W), cd(10.0, 100.0), cd(-0.2, 0.05)}) {
      const cd got = CircuitReactance(s, x.X - XL, R1, X1, R2, X2);
      EXPECT_LT(std::abs(got - DataReactance(s, x, T1s, T2s)), 1.0E-12) << s;
    }
    // The partial fractions of the rotor admittance give the same circuit.
    const RotorRefinement f = Synthesis(x, T1s, T2s, 0.0);
    EXPECT_NEAR(f.Rf, R1, 1.0E-9 * R1);
    EXPECT_NEAR(f.Xf, X1, 1.0E-9 * X1);
    EXPECT_NEAR(f.Rkd, R2, 1.0E-9 * R2);
    EXPECT_NEAR(f.Xkd, X2, 1.0E-9 * X2);
    // The subtransient reactance, and by the exact definition (partial
    // fractions of 1/X(s)) the transient one.
    EXPECT_NEAR(XL + 1.0 / (1.0 / (x.X - XL) + 1.0 / X1 + 1.0 / X2), x.X2, 1.0E-12);
    if (ax == 0) {
      const cd p(-1.0 / T1s, 0.0);
      const cd res = (1.0 + p * x.T1o) * (1.0 + p * x.T2o) / (x.X * (1.0 + p * T2s));
      EXPECT_NEAR(1.0 / (1.0 / x.X - res.real()), XD1, 1.0E-6);
    }
  }
}

TEST(ConversionTest, FailedExactConversionFallsBackSilently) {
  // Equal open-circuit time constants leave no positive discriminant.
  AxisCircuit e;
  EXPECT_EQ(SYNCM_PARQUA(XL, W, XD, XD1, XD2, 1.0, 1.0, e), 1);
  EXPECT_EQ(e.R1, 0.0);
  EXPECT_EQ(e.X2l, 0.0);
  EXPECT_EQ(e.T1s, 0.0);
  AxisCircuit a;
  SYNCM_PARAPX(XL, W, XD, XD1, XD2, 1.0, 1.0, a);
  DAxisCircuit d;
  SYNCM_PARCNV(XL, W, XD, XD2, 1.0, XD1, 1.0, -0.02, -2.2, d);
  EXPECT_EQ(d.status, 1);
  EXPECT_EQ(d.refined, 0);
  EXPECT_EQ(d.Xfkd, 0.0);
  EXPECT_EQ(d.Rf, a.R1);
  EXPECT_EQ(d.Xf, a.X1l);
  EXPECT_EQ(d.Rkd, a.R2);
  EXPECT_EQ(d.Xkd, a.X2l);
  EXPECT_EQ(d.Td1s, a.T1s);
  QAxisCircuit q;
  SYNCM_PARCN2(XL, W, 1.0, 0.77, 0.375, 0.5, 0.5, 0.5, q);
  EXPECT_EQ(q.status, 1);
  SYNCM_PARAPX(XL, W, 0.77, 0.5, 0.375, 0.5, 0.5, a);
  EXPECT_EQ(q.Rkq1, a.R1);
  EXPECT_EQ(q.Xkq2, a.X2l);
}

TEST(ConversionTest, RefinementFitsTheMutualRotorLeakage) {
  DAxisCircuit d;
  SYNCM_PARCNV(XL, W, XD, XD2, TD2O, XD1, TD1O, 1.0E6, 1.0E6, d);
  const AxisData x{XD, XD1, XD2, TD1O, TD2O};
  const double Xmd = XD - XL;
  const RotorRefinement plain{d.Rf, d.Xf, d.Rkd, d.Xkd, 0.0, 1};

  // The unrefined circuit's own field current is met without a mutual
  // leakage.
  const cd t0 = FieldCurrent(plain, Xmd);
  EXPECT_NEAR(t0.real(), -0.0231711, 1.0E-7);
  EXPECT_NEAR(t0.imag(), -2.2598457, 1.0E-7);
  RotorRefinement r;
  SYNCM_PARREF(t0.real(), t0.imag(), XL, XD, d.Rf, d.Xf, d.Rkd, d.Xkd, r);
  EXPECT_EQ(r.found, 0);
  EXPECT_EQ(r.Xfkd, 0.0);
  EXPECT_EQ(r.Rf, d.Rf);
  EXPECT_EQ(r.Xkd, d.Xkd);

  // A circuit with a mutual leakage of 0.05 and the same reactance is found
  // again from its field current, within one step of the scan.
  const RotorRefinement m = Synthesis(x, d.Td1s, d.Td2s, 0.05);
  for (const cd s : {cd(0.0, 1.0), cd(1.0, 30.0)})
    ASSERT_LT(std::abs(CircuitReactance(s, Xmd, m.Rf, m.Xf, m.Rkd, m.Xkd, 0.05) -
                       DataReactance(s, x, d.Td1s, d.Td2s)),
              1.0E-12);
  const cd t = FieldCurrent(m, Xmd);
  SYNCM_PARREF(t.real(), t.imag(), XL, XD, d.Rf, d.Xf, d.Rkd, d.Xkd, r);
  ASSERT_EQ(r.found, 1);
  const cd u = 1.0 / cd(d.Rf, d.Xf) + 1.0 / cd(d.Rkd, d.Xkd);
  const double step = -u.imag() / std::norm(u) / 2000.0;
  EXPECT_NEAR(step, 6.79E-5, 0.005E-5);
  EXPECT_NEAR(r.Xfkd, 0.05, step);
  EXPECT_NEAR(r.Rf, m.Rf, 1.0E-3 * m.Rf);
  EXPECT_NEAR(r.Xf, m.Xf, 1.0E-3 * m.Xf);
  EXPECT_NEAR(r.Rkd, m.Rkd, 1.0E-3 * m.Rkd);
  EXPECT_NEAR(r.Xkd, m.Xkd, 1.0E-3 * m.Xkd);
  // Every candidate keeps the reactance of the data.
  for (const cd s : {cd(0.0, 1.0), cd(0.5, 2.0), cd(0.0, W), cd(10.0, 100.0)})
    EXPECT_LT(std::abs(CircuitReactance(s, Xmd, r.Rf, r.Xf, r.Rkd, r.Xkd, r.Xfkd) -
                       DataReactance(s, x, d.Td1s, d.Td2s)),
              1.0E-12)
        << s;

  // The direct-axis conversion refines with targets below 99 only.
  DAxisCircuit refined;
  SYNCM_PARCNV(XL, W, XD, XD2, TD2O, XD1, TD1O, t.real(), t.imag(), refined);
  EXPECT_EQ(refined.refined, 1);
  EXPECT_EQ(refined.Xfkd, r.Xfkd);
  EXPECT_EQ(refined.Rf, r.Rf);
  for (const auto& [t1, t2] : {std::pair{99.0, t.imag()}, std::pair{t.real(), -99.0},
                              std::pair{1.0E6, 1.0E6}}) {
    DAxisCircuit off;
    SYNCM_PARCNV(XL, W, XD, XD2, TD2O, XD1, TD1O, t1, t2, off);
    EXPECT_EQ(off.refined, 0) << t1 << ' ' << t2;
    EXPECT_EQ(off.Xfkd, 0.0);
    EXPECT_EQ(off.Rf, d.Rf);
  }
}

}  // namespace
}  // namespace kavro::test
