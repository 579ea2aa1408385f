// Common ground of the induction machine tests: the single-cage machine of
// the data files, on a stiff bus, run through the time-step loop in its
// data-file form (INDUCMC at the bus nodes) or its argument form
// (INDUCMC_SET and INDUCMC_ARG on branches of the bus nodes).
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "machines/induction.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "model_case.h"
#include "support/fixture_run.h"
#include "support/terminals.h"

namespace kavro::test {

constexpr double W60 = 376.99111843077515;

// The data of tests/data/machines/induction_single_cage.dta.
struct InductionData {
  std::array<double, 5> R = {0.01, 0.02, 0.0, 0.0, 0.0};
  std::array<double, 12> X = {3.0, 0.1, 0.1, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  double S = 2.0, V = 4.16, wb = W60;
  double J = 4.0, D = 0.0, a = 1.0;
  std::array<double, 20> curve1 = {0, 0, 1, 3, -1, -1};
  std::array<double, 20> curve2 = {0, 0, 1, 0.1, -1, -1};

  double Vph() const { return V / std::sqrt(3.0); }
  double Ib() const { return S / (3.0 * Vph()); }
  double Zb() const { return 3.0 * Vph() * Vph() / S; }
};

// The steady torque of the machine at slip `slip` on a bus of `v` p.u.,
// from its Thevenin equivalent seen from the rotor.
inline double SteadyTorque(const InductionData& d, double slip, double v = 1.0) {
  using C = std::complex<double>;
  const C zs(d.R[0], d.X[1]), zm(0.0, d.X[0]);
  const C vth = v * zm / (zs + zm);
  const C zth = zs * zm / (zs + zm);
  const double r2 = d.R[1] / slip;
  const double x = zth.imag() + d.X[2];
  return std::norm(vth) * r2 / ((zth.real() + r2) * (zth.real() + r2) + x * x);
}

class InductionTest : public ModelCaseTest {
 protected:
  InductionData data;
  Terminals term;
  double Rd = 20.0, Td = 10.0;  // the damping branches of the argument form
  int32_t nextra = 0;
  int32_t neutral = 0;
  std::array<int32_t, 3> rotor = {0, 0, 0};
  // The machine's speed input, mode and load torque; `before` may change
  // them in each step.
  double win = 0.0;
  int32_t mode = 0;
  double Tin = 0.0;

  // The stiff bus at v p.u. of the rated phase voltage, in phase with sin wt
  // one step before time zero, the terminals preset to it or at 0 (and the
  // bus dead before the step `energize`); `model`
  // sets of machine branches and their damping branches for the argument
  // form; further nodes with a resistance to ground each.
  void Bus(double v, double delt, double seconds, int32_t model, std::vector<double> extra = {},
           bool preset = true, int32_t energize = 0) {
    term = TERMINALS({.delt = delt,
                      .steps = static_cast<int32_t>(std::lround(seconds / delt)),
                      .emf = std::sqrt(2.0) * v * data.Vph(),
                      .preset = preset,
                      .energize = energize,
                      .model = model,
                      .damping = model,
                      .extra = extra});
  }

  // The data-file form through the time-step loop.
  int RunFile() {
    return RunModel({}, [&] { TERMINALS_STEP(term); },
                    [&] {
                      INDUCMC(term.ss, term.node[0], term.node[1], term.node[2], neutral,
                              rotor[0], rotor[1], rotor[2], win, mode, Tin, nextra);
                    },
                    true);
  }

  // The argument form on the first set of model branches (stator) and of
  // damping branches.
  int RunArgs() {
    return RunModel([&] { SetupArgs(); }, [&] { TERMINALS_STEP(term); },
                    [&] {
                      const auto& s = term.model[0];
                      const auto& d = term.damping[0];
                      INDUCMC_ARG(term.ss, s[0], s[1], s[2], d[0], d[1], d[2], 0, 0, 0, 0, 0, 0,
                                  win, mode, Tin);
                    },
                    false);
  }
  void SetupArgs() {
    std::array<double, 10> x1, y1, x2, y2;
    for (std::size_t k = 0; k < 10; ++k) {
      x1[k] = data.curve1[2 * k];
      y1[k] = data.curve1[2 * k + 1];
      x2[k] = data.curve2[2 * k];
      y2[k] = data.curve2[2 * k + 1];
    }
    INDUCMC_SET(nextra, data.S, data.V, data.wb, data.J, data.D, data.a, Rd, Td, data.R, data.X,
                x2, y2, x1, y1);
  }
};

}  // namespace kavro::test
