// The monitored values: smoothed voltages of the monitored buses and
// smoothed currents and powers of the monitored points, updated after every
// connected step from the node voltages and the branch, winding and line-end
// currents of the step. Entries that name nothing in the case's arrays are
// dropped: a node outside the table counts as ground, a branch, winding or
// line end outside its table adds nothing, and a bus or point whose
// subsystem does not exist keeps its values.
#include <algorithm>
#include <cmath>

#include "casefiles/casefiles.h"
#include "runctl/checked.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// Mean spread between the highest and the lowest of three balanced sine
// waves, turned into the rms line-to-line value (about pi / (3 sqrt 2)) and
// into the rms phase value (about pi / (3 sqrt 6)).
constexpr double SPREAD_TO_LINE_RMS = 0.7404804896930618;
constexpr double SPREAD_TO_PHASE_RMS = 0.42751661005395525;
constexpr double INV_SQRT3 = 0.577350269189626;

// Per-step weights: o for the old value of the 20 ms smoothing, c the step
// weight of the rms filter.
struct Weights {
  double o;
  double c;
};

// The positive root y of (1 + c) y^2 - y0 y = c h / 4: for a steady sine x
// with h = 4 x^2 it settles at the rms value of x, for a constant at |x|.
double rms_filter(double y0, double h, double c) {
  return (y0 + std::sqrt(y0 * y0 + h * c * (1.0 + c))) / (2.0 * (1.0 + c));
}

double smooth(double old, double sample, const Weights& w) {
  return w.o * old + (1.0 - w.o) * sample;
}

bool subsystem_exists(int32_t s) { return IN_ARRAY(VNODE, 1, s); }

// Node voltage; ground (0) for a node below 1 or outside the table.
double volt(int32_t k, int32_t s) { return ELEMENT_OR_ZERO(VNODE, k, s); }

struct Bus {
  int32_t s = 0;
  int32_t n = 0;
  int32_t k[3] = {};
};

Bus bus(int32_t m) {
  Bus b;
  b.s = MONLIST6(m, 1);
  b.n = MONLIST6(m, 2);
  for (int32_t j = 0; j < 3; ++j) b.k[j] = MONLIST5(m, j + 1);
  return b;
}

void update_bus(int32_t m, const Weights& w) {
  const Bus b = bus(m);
  double& y = MONVAL2(m);
  if (b.n < 1 || b.n > 3) {
    y = 0.0;
    return;
  }
  if (!subsystem_exists(b.s)) return;
  const double v1 = volt(b.k[0], b.s);
  const double v2 = volt(b.k[1], b.s);
  const double v3 = volt(b.k[2], b.s);
  if (b.n == 3) {
    const double spread = std::max({v1, v2, v3}) - std::min({v1, v2, v3});
    y = smooth(y, SPREAD_TO_LINE_RMS * spread, w);
  } else if (b.n == 1) {
    y = rms_filter(y, 4.0 * v1 * v1, w.c);
  } else {
    const double sum = std::fabs(v1) + std::fabs(v2);
    y = rms_filter(y, sum * sum, w.c);
  }
}

// One end of a line: its subsystem and node.
struct LineEnd {
  bool known = false;
  int32_t s = 0;
  int32_t node = 0;
};

LineEnd line_end(const FArray<int32_t, 1>& subsystems, int64_t a,
                 const FArray<int32_t, 1>& nodes, int64_t q) {
  if (!IN_ARRAY(subsystems, a) || !IN_ARRAY(nodes, q)) return {};
  return {true, subsystems(static_cast<int>(a)), nodes(static_cast<int>(q))};
}

// Current of conductor c of line k into the line at the end that lies at
// node kj of subsystem s; 0 when neither does.
double line_current(int32_t k, int32_t c, int32_t s, int32_t kj) {
  if (!IN_ARRAY(RUNIW01, k, 3) || !IN_ARRAY(RUNRW02, c, 2, k)) return 0.0;
  const int32_t family = RUNIW01(k, 1);
  const int64_t a = RUNIW01(k, 2);
  const int64_t q = int64_t{c} + RUNIW01(k, 3);
  LineEnd first;
  LineEnd second;
  switch (family) {
    case 0:
    case 1:
      first = line_end(TLBASIC1, a, TLMODE05, q);
      second = line_end(TLBASIC2, a, TLMODE04, q);
      break;
    case 2:
      first = line_end(PHBASIC1, a, RUNIW02, q);
      second = line_end(PHBASIC2, a, RUNIW03, q);
      break;
    case 3:
      first = line_end(MFBASIC1, a, MFNODE2, q);
      second = line_end(MFBASIC2, a, MFNODE1, q);
      break;
    default:
      return 0.0;
  }
  if (first.known && first.s == s && first.node == kj) return RUNRW02(c, 1, k);
  if (second.known && second.s == s && second.node == kj) return RUNRW02(c, 2, k);
  return 0.0;
}

// The share of a current flowing from node `from` to node `to` that leaves
// node kj: all of it from its from-node, minus all of it into its to-node.
double leaving(int32_t from, int32_t to, int32_t kj, double current) {
  if (from == kj) return current;
  if (to == kj) return -current;
  return 0.0;
}

// The current leaving node kj (node position j of the bus) into point p.
double point_current(int32_t p, int32_t j, int32_t s, int32_t kj) {
  double i = 0.0;
  for (int32_t e = 1; e <= MONLIST3.extent(3); ++e) {
    const int32_t br = MONLIST3(p, j, e);
    if (br != 0 && IN_ARRAY(CBR, br, s) && IN_ARRAY(IEF, br, s) && IN_ARRAY(IET, br, s))
      i += leaving(IEF(br, s), IET(br, s), kj, CBR(br, s));
  }
  for (int32_t e = 1; e <= MONLIST2.extent(3); ++e) {
    const int32_t t = MONLIST2(p, j, e, 1);
    const int32_t wd = MONLIST2(p, j, e, 2);
    if (t != 0 && wd != 0 && IN_ARRAY(NETRW02, wd, t) && IN_ARRAY(WNDNODE1, wd, t) &&
        IN_ARRAY(WNDNODE2, wd, t))
      i += leaving(WNDNODE1(wd, t), WNDNODE2(wd, t), kj, NETRW02(wd, t));
  }
  for (int32_t e = 1; e <= MONLIST1.extent(3); ++e) {
    const int32_t line = MONLIST1(p, j, e, 1);
    const int32_t c = MONLIST1(p, j, e, 2);
    if (line != 0 && c != 0) i += line_current(line, c, s, kj);
  }
  return i;
}

void three_phase_point(int32_t p, const Bus& b, const Weights& w) {
  double i[3];
  double v[3];
  for (int32_t j = 0; j < 3; ++j) {
    i[j] = point_current(p, j + 1, b.s, b.k[j]);
    v[j] = volt(b.k[j], b.s);
  }
  double pw = 0.0;
  double q = 0.0;
  for (int32_t j = 0; j < 3; ++j) {
    if (b.k[j] >= 1) pw += v[j] * i[j];
    q += i[j] * (v[(j + 1) % 3] - v[(j + 2) % 3]);
  }
  q *= INV_SQRT3;
  const double spread = std::max({i[0], i[1], i[2]}) - std::min({i[0], i[1], i[2]});
  MONVAL1(p, 1) = smooth(MONVAL1(p, 1), SPREAD_TO_PHASE_RMS * spread, w);
  MONVAL1(p, 2) = smooth(MONVAL1(p, 2), pw, w);
  MONVAL1(p, 3) = smooth(MONVAL1(p, 3), q, w);
}

// A single-phase point: rms current, active power, and as its third value
// the excess of the apparent power S (rms current times the bus's rms
// voltage) over the active power P, taken while P lies below S; otherwise
// the third value stays as it was.
void single_phase_point(int32_t p, int32_t m, const Bus& b, const Weights& w) {
  const double i = point_current(p, 1, b.s, b.k[0]);
  MONVAL1(p, 1) = rms_filter(MONVAL1(p, 1), 4.0 * i * i, w.c);
  const double v = b.k[0] >= 1 ? volt(b.k[0], b.s) : 0.0;
  MONVAL1(p, 2) = smooth(MONVAL1(p, 2), v * i, w);
  const double s = MONVAL1(p, 1) * MONVAL2(m);
  const double pw = MONVAL1(p, 2);
  if (pw < s) MONVAL1(p, 3) = std::fabs(s - pw);
}

void update_point(int32_t p, const Weights& w) {
  const int32_t m = MONLIST4(p);
  if (!MONLIST6.contains(m, 2)) return;  // no such bus: the point keeps its values
  const Bus b = bus(m);
  if (b.n != 1 && b.n != 3) {
    for (int32_t j = 1; j <= 3; ++j) MONVAL1(p, j) = 0.0;
    return;
  }
  if (!subsystem_exists(b.s)) return;
  if (b.n == 3)
    three_phase_point(p, b, w);
  else
    single_phase_point(p, m, b, w);
}

}  // namespace

void HOSTMONITOR() {
  if (!MONVAL2.allocated() || !MONVAL1.allocated()) return;  // the host set up no tables
  const Weights w{std::exp(-50.0 * DELT), std::min(1.0, 50.0 * DELT)};
  const int32_t nb = std::min(RUNIV01, MONVAL2.extent(1));
  for (int32_t m = 1; m <= nb; ++m) update_bus(m, w);
  const int32_t np = std::min(RUNIV02, MONVAL1.extent(1));
  for (int32_t p = 1; p <= np; ++p) update_point(p, w);
}

}  // namespace kavro
