// The study case from start to end through the program, as the product runs
// it: the sudden three-phase short circuit against the textbook envelope
// that the machine's data give, the field current against the case's own
// envelope channel, the clearing at current zeros, the transformer bank's
// magnetising current afterwards, the shares of every step and the output
// files.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "station_test.h"
#include "storage/storage.h"
#include "support/console_text.h"
#include "support/cycle_fit.h"

namespace kavro::test {
namespace {

using Points = std::vector<std::pair<double, double>>;

// The a.c. envelope A_inf + A' exp(-t/T'd) + A'' exp(-t/T''d), the way the
// textbook takes it from a record: the transient part from the points after
// the subtransient one has died out, then the subtransient part from what
// the first cycles hold above it.
struct Envelope {
  double a_inf = 0.0, a1 = 0.0, a2 = 0.0, T1 = 0.0, T2 = 0.0;
};
Envelope FitEnvelope(const Points& p) {
  Points late, early;
  for (const auto& pt : p)
    if (pt.first >= 0.3) late.push_back(pt);
  const ExpOffset tr = BestExpOffsetFit(late, 0.3, 30.0);
  for (const auto& [t, y] : p)
    if (t <= 0.15) early.emplace_back(t, y - tr.a - tr.b * std::exp(-t / tr.T));
  const auto [a2, T2] = ExpFit(early);
  return {tr.a, tr.b, a2, tr.T, T2};
}

class WholeRunTest : public StationTest {};

TEST_F(WholeRunTest, SuddenShortCircuitClearingAndTheOutputFiles) {
  CopyCase();
  const double period = 2.0 * M_PI / W;
  const double tf = FAULT_TIME, clear = 10.0 + 0.5056;

  std::vector<CycleFitter> terminal(3, CycleFitter(W, tf - period));  // prefault voltage
  std::vector<CycleFitter> phase(3, CycleFitter(W, tf));
  CycleFitter field(W, tf), envelope(W, tf);
  std::vector<CycleFitter> after_i(3, CycleFitter(W, 10.55)), after_v(3, CycleFitter(W, 10.55));
  struct Opening {
    int32_t step = -1;
    double before = 0.0, after = 0.0;
    bool sign_kept = true;  // no zero passed between the command and the opening
  };
  Opening open[3];
  double last_i[3] = {};
  std::vector<std::vector<double>> records;
  Pointers before;
  Pointers dyn_first, out_first;
  int dyn_odd = 0, out_odd = 0;

  Case().before = [&](Entry) { before = Pointers::Now(); };
  Case().after = [&](Entry e) {
    const Pointers taken = Pointers::Between(before, Pointers::Now());
    if (e == Entry::DYN) {
      if (NSTEP == 0) dyn_first = taken;
      if (!(taken == dyn_first)) ++dyn_odd;
      return;
    }
    if (e != Entry::OUT) return;
    if (NSTEP == 0) out_first = taken;
    if (!(taken == out_first)) ++out_odd;
    const double t = TIME;
    if (t < tf + period)
      for (int k = 0; k < 3; ++k) terminal[k].Add(t, VNODE(1 + k, SS));
    for (int k = 0; k < 3; ++k) phase[k].Add(t, PGB(3 + k));
    field.Add(t, PGB(2));
    envelope.Add(t, PGB(1));
    if (t >= 10.5) {
      for (int k = 0; k < 3; ++k) {
        after_i[k].Add(t, PGB(3 + k));
        after_v[k].Add(t, VNODE(4 + k, SS) - VNODE(4 + (k + 1) % 3, SS));
        const double i = CBR(BR_FAULT + k, SS);
        Opening& o = open[k];
        if (o.step < 0 && LTEST(OPENBR(BR_FAULT + k, SS))) {
          o = {NSTEP, last_i[k], i, o.sign_kept};
        } else if (o.step < 0 && t >= clear && last_i[k] * i < 0.0) {
          o.sign_kept = false;
        }
        last_i[k] = i;
      }
    }
    if (NSTEP % 4 == 0) records.push_back({t, PGB(1), PGB(2), PGB(3), PGB(4), PGB(5)});
  };
  ASSERT_EQ(RunProgram(), 0);
  ASSERT_EQ(Count(Console(), "Abnormal termination"), 0) << Console();

  // Every step took the same shares, whatever the machine, the fault and the
  // breakers did.
  EXPECT_EQ(dyn_first.NEXC, 461);
  EXPECT_EQ(out_first.NEXC, 12);
  EXPECT_EQ(dyn_odd, 0);
  EXPECT_EQ(out_odd, 0);

  // The prefault terminal voltage, p.u.
  double E0 = 0.0;
  for (const CycleFitter& f : terminal) {
    ASSERT_FALSE(f.Fits().empty());
    E0 += f.Fits().front().a1 / (std::sqrt(2.0) * VB) / 3.0;
  }
  EXPECT_NEAR(E0, 1.04, 0.01);

  // The a.c. envelope of the three phases over the fault's 10 s, against the
  // machine's reactances and time constants.
  Points ac;
  const size_t cycles = phase[0].Fits().size();
  ASSERT_GT(cycles, 590u);
  for (size_t i = 0; i < cycles; ++i) {
    const double t = phase[0].Fits()[i].t;
    if (t + 0.5 * period > clear) break;
    double a = 0.0;
    for (const CycleFitter& f : phase) a += f.Fits()[i].a1 / 3.0;
    ac.emplace_back(t - tf, a);
  }
  const Envelope env = FitEnvelope(ac);
  const double s2 = std::sqrt(2.0) * IB;
  EXPECT_NEAR(env.a_inf + env.a1 + env.a2, s2 * E0 / XD2, 0.03 * s2 * E0 / XD2);
  EXPECT_NEAR(env.a_inf + env.a1, s2 * E0 / XD1, 0.03 * s2 * E0 / XD1);
  EXPECT_NEAR(env.a_inf, s2 * 1.0 / XD, 0.03 * s2 / XD);
  EXPECT_NEAR(s2 * E0 / XD2, 26.4, 0.3);
  EXPECT_NEAR(s2 * E0 / XD1, 23.5, 0.3);
  EXPECT_NEAR(s2 / XD, 7.0, 0.01);
  const double T2d = TD2O * XD2 / XD1, T1d = TD1O * XD1 / XD;
  EXPECT_NEAR(env.T2, T2d, 0.10 * T2d);
  EXPECT_NEAR(env.T1, T1d, 0.02 * T1d);
  EXPECT_NEAR(T2d, 0.0348, 0.0001);
  EXPECT_NEAR(T1d, 2.03, 0.005);

  // The d.c. offsets decay with the negative-sequence reactance over the
  // armature and fault resistances: not the machine's own Ta.
  const double X2 = 2.0 * XD2 * XQ2 / (XD2 + XQ2), Rf = 0.01 / ZB;
  const double Tdc = X2 / (W * (RA + Rf));
  EXPECT_NEAR(Rf, 0.0063, 0.00005);
  EXPECT_NEAR(Tdc, 0.091, 0.0005);
  Points dc[3], ripple;
  for (size_t i = 0; i < cycles && phase[0].Fits()[i].t - tf < 0.3; ++i) {
    for (int k = 0; k < 3; ++k) dc[k].emplace_back(phase[k].Fits()[i].t - tf, phase[k].Fits()[i].dc);
    ripple.emplace_back(field.Fits()[i].t - tf, field.Fits()[i].a1);
  }
  double largest = 0.0;
  for (const Points& d : dc) largest = std::max(largest, std::fabs(d.front().second));
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(dc[k].front().second) < 0.25 * largest) continue;
    EXPECT_NEAR(ExpFit(dc[k]).second, Tdc, 0.10 * Tdc) << "phase " << k;
  }

  // The field current (channel 2) rises with the envelope that channel 1
  // carries: their excesses over 1 keep one ratio; its 60 Hz ripple goes
  // with the d.c. offsets.
  double lo = 1e9, hi = -1e9;
  for (size_t i = 0; i < field.Fits().size(); ++i) {
    const CycleFit& c = field.Fits()[i];
    if (c.t < 0.8 || c.t > 6.5) continue;
    const double r = (c.mean - 1.0) / (envelope.Fits()[i].mean - 1.0);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  EXPECT_LT(hi / lo - 1.0, 0.02) << lo << " to " << hi;
  EXPECT_NEAR(ExpFit(ripple).second, Tdc, 0.10 * Tdc);

  // The fault clears 10 s after it began: each breaker at a current zero of
  // its phase, the first at the first zero after the command, all three
  // within half a cycle.
  int32_t first = 1 << 30;
  for (int k = 0; k < 3; ++k) first = std::min(first, open[k].step);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("phase " + std::to_string(k));
    const Opening& o = open[k];
    ASSERT_GE(o.step, 0);
    EXPECT_GE(o.step * DELTA_T, clear);
    EXPECT_LT(o.step * DELTA_T - clear, 0.5 * period);
    // Within one step of the zero: at most the current's change over a step.
    EXPECT_LT(std::fabs(o.before), 1.2 * W * DELTA_T * env.a_inf);
    EXPECT_LT(std::fabs(o.after), 1.0E-3);
    if (o.step == first) {
      EXPECT_TRUE(o.sign_kept);
    }
  }
  // Then the machine feeds the bank's magnetising current alone: each
  // transformer's 13.8 kV winding draws V/(w L11) from the line-to-line
  // voltage, and a line of the delta sqrt 3 times that.
  const double wt = 6.283185307179586 * 60.0;
  const double l11 = 13.8 / (wt * 0.02 * (39.99999999999996 / 13.8));
  const size_t n_after = after_i[0].Fits().size();
  ASSERT_GT(n_after, 20u);
  double worst = 0.0;
  for (size_t i = 0; i < n_after; ++i) {
    double ia = 0.0, vll = 0.0;
    for (int k = 0; k < 3; ++k) {
      ia += after_i[k].Fits()[i].a1 / 3.0;
      vll += after_v[k].Fits()[i].a1 / 3.0;
    }
    worst = std::max(worst, std::fabs(ia / (std::sqrt(3.0) * vll / (wt * l11)) - 1.0));
  }
  EXPECT_LT(worst, 0.02);

  // The output files of the case's answers: the five names, and a record of
  // the five channels every 0.2 ms from 0 to 11 s.
  const std::vector<std::string> names = {
      "Field current envelope, 1 + 2.23 exp(-0.4926 (t - 0.5056)) from the fault on [p.u.]",
      "Field voltage sustaining the machine's field current, Ef0 [p.u.]",
      "Machine terminal current, phase A [kA]", "Machine terminal current, phase B [kA]",
      "Machine terminal current, phase C [kA]"};
  std::vector<std::string> inf;
  {
    std::istringstream in(ReadFile("station.inf"));
    for (std::string l; std::getline(in, l);) inf.push_back(l);
  }
  EXPECT_EQ(inf, names);
  std::istringstream out(ReadFile("station_01.out"));
  std::string line;
  ASSERT_TRUE(std::getline(out, line));
  EXPECT_EQ(line, Pad("Station: sudden short circuit of a 120 MVA, 13.8 kV machine", 72));
  size_t n = 0;
  int bad = 0;
  for (; std::getline(out, line); ++n) {
    std::istringstream fields(line);
    std::vector<double> v;
    for (double x; fields >> x;) v.push_back(x);
    if (n >= records.size() || v.size() != 6) {
      ++bad;
      continue;
    }
    for (size_t j = 0; j < 6; ++j)
      if (std::fabs(v[j] - records[n][j]) > 1.0E-12 * std::max(1.0, std::fabs(records[n][j])))
        ++bad;
  }
  EXPECT_EQ(n, 55001u);
  EXPECT_EQ(records.size(), 55001u);
  EXPECT_EQ(bad, 0);
}

}  // namespace
}  // namespace kavro::test
