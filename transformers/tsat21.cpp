// TSAT21: the saturable magnetising branch, in its split form (set-up with
// run-time constants, per-step part on model-defined branches) and its two
// all-in-one forms (Norton injections at node pairs or at branch ends).
#include "transformers/tsat21.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "controls/limitval.h"
#include "storage/parameters.h"
#include "network/network.h"
#include "storage/runstate.h"
#include "storage/storage.h"
#include "transformers/tfmodel.h"

namespace kavro {

namespace {

constexpr double SQRT2 = 1.414213562373095;
constexpr double THIRD = 0.333333333333333;
constexpr double INV_SQRT3 = 0.577350269189626;

// The run-time constants of the split form, from its first slot (0-based
// offsets of the block).
enum Rtc : int {
  R_DECAY = 0,   // flux decay rate k
  R_P = 1,       // 1 - t^2 of the voltage correction
  R_Q = 2,       // t / sqrt(3)
  R_X = 3,       // air-core reactance, for the zero-sequence test
  R_IM = 4,      // magnetising current, per unit
  R_KNEE = 5,    // knee used
  R_TC = 6,      // time until which the flux may be held
  R_OMEGA = 7,
  R_MVA = 8,
  R_S = 9,       // curve parameter
  R_U = 10,      // 0.5 / La
  R_LK = 11,     // knee flux linkage
  R_RATIO = 12,  // MVA Ip / V^2
  R_O = 13,      // curve offset
  R_LIMIT = 14,  // flux-limit current 1.2 Ip
  RTC_SLOTS = 15,
};

// The STOR block of every form, by slot number (slot k is STOR(NEXC + k)).
enum Slot : int {
  S_S = 2,       // curve parameter in use
  S_U = 3,
  S_O = 4,
  S_LK = 5,
  S_RATIO = 6,
  S_HALFDT = 7,  // all-in-one forms: 0.5 DELT
  S_DECAY = 8,   // all-in-one forms: k
  S_LIMIT = 9,
  S_SCALE = 10,  // split form: the voltage scale in use; all-in-one: V
  S_FLUX = 11,   // phase p's flux linkage at S_FLUX + 2p, its integrand next
  S_CURRENT = 17,  // phase p's current at S_CURRENT + p
  S_P = 20,      // all-in-one forms: the voltage correction
  S_Q = 21,
  STOR_SLOTS = 21,
};

double& slot(std::span<double> st, int k) { return st[static_cast<std::size_t>(k - 1)]; }

// The flux decay rate for the decay time t.
double decay_rate(double t) {
  if (t > 5.0) return 0.1;
  if (t < -1.0E-8) return 0.5 / (-t);
  if (t < 0.01) return 0.0;
  return 0.5 / t;
}

// The curve constants of the ratings (im per unit, already limited).
struct Design {
  double omega, s, u, o, lk, knee, ratio, limit;
};

// The rating, the voltage and the frequency divide: each must be positive.
void check_ratings(std::string_view name, double mva, double v, double f) {
  using tfmodel::FAIL;
  constexpr double LOW = 1.0E-32;
  if (!(mva > LOW)) FAIL(name, "Unrealistic Transformer MVA Rating.");
  if (!(v > LOW)) FAIL(name, "Unrealistic Transformer Voltage Rating.");
  if (!(f > LOW)) FAIL(name, "Unrealistic Transformer Frequency.");
}

Design design(std::string_view name, double mva, double v, double x, double knee, double f,
              double im) {
  using tfmodel::FAIL;
  check_ratings(name, mva, v, f);
  Design d{};
  d.omega = tfmodel::TWO_PI * f;
  const double la = std::max(0.002, std::fabs(x)) * v * v / (d.omega * mva);
  const double lr = SQRT2 * v / d.omega;
  const double ip = im * mva * SQRT2 / v;
  d.knee = std::fabs(knee) < 1.01 ? 1.25 : std::fabs(knee);
  d.lk = d.knee * lr;
  const double a = la * ip - lr;
  const double m = la / (d.lk * d.lk);
  const double nq = a / d.lk;
  const double disc = nq * nq - 4.0 * m * (a + d.lk) * ip;
  if (!(disc >= 0.0)) FAIL(name, "Unrealistic Transformer Saturation Data.");
  d.s = 4.0 * la * (-(nq + std::sqrt(disc)) * 0.5 / m);
  // The curve needs x^2 + S > 0 at the knee.
  if (!(d.s > 0.0)) FAIL(name, "Unrealistic Transformer Saturation Data.");
  d.u = 0.5 / la;
  d.o = d.u * (std::sqrt(d.lk * d.lk + d.s) - d.lk);
  d.ratio = mva * ip / (v * v);
  d.limit = 1.2 * ip;
  return d;
}

// One step of the three phases on the block st: the voltage correction and
// zero-sequence removal, the flux integration, the currents on the curve in
// st and their zero-sequence removal. The flux of a phase is held while its
// current is at the limit when `may_hold`.
void step(std::span<double> st, const double (&v)[3], const bool (&present)[3], double k,
          double half_dt, double p, double q, double x, bool may_hold) {
  const bool all = present[0] && present[1] && present[2];
  const bool zero_sequence = all && !(x > 1.0E-6);
  double vc[3] = {v[0] * p + (v[2] - v[1]) * q, v[1] * p + (v[0] - v[2]) * q,
                  v[2] * p + (v[1] - v[0]) * q};
  if (zero_sequence) {
    const double mean = (vc[0] + vc[1] + vc[2]) * THIRD;
    for (double& e : vc) e -= mean;
  }
  const double lk = slot(st, S_LK), s = slot(st, S_S), u = slot(st, S_U), o = slot(st, S_O);
  const double limit = slot(st, S_LIMIT);
  double cur[3] = {0.0, 0.0, 0.0};
  for (int ph = 0; ph < 3; ++ph) {
    if (!present[ph]) continue;
    double& flux = slot(st, S_FLUX + 2 * ph);
    double& integrand = slot(st, S_FLUX + 2 * ph + 1);
    const double w = vc[ph] - k * flux;
    const double next = half_dt * (integrand + w) + flux;
    integrand = w;
    cur[ph] = TSAT21_CURRENT(next, lk, s, u, o);
    if (std::fabs(cur[ph]) < limit || !may_hold) flux = next;
  }
  if (zero_sequence) {
    const double mean = (cur[0] + cur[1] + cur[2]) * THIRD;
    for (double& e : cur) e -= mean;
  }
  for (int ph = 0; ph < 3; ++ph) slot(st, S_CURRENT + ph) = cur[ph];
}

void clear_currents(std::span<double> st) {
  for (int ph = 0; ph < 3; ++ph) slot(st, S_CURRENT + ph) = 0.0;
}

}  // namespace

double TSAT21_CURRENT(double flux, double lk, double s, double u, double o) {
  const double x = std::fabs(flux) - lk;
  return std::copysign((x + std::sqrt(x * x + s)) * u - o, flux);
}

void TSAT21_INIT(int32_t ba, int32_t bb, int32_t bc, int32_t ss, double mva, double v, double x,
                 double knee, double f, double t, double im, double tc) {
  for (const int32_t b : {ba, bb, bc}) {
    if (b == 0) continue;
    GEQ(b, ss) = 0.0;
    DEFRDBR(b, ss) = LTRUE;
    HARM_APPEND(9, {b, 0, 0, 0, 0, 0, ss});
  }
  const double impu = LIMITVAL(1.0E-5, 0.99, 0.01 * im);
  const Design d = design("TSAT21_INIT", mva, v, x, knee, f, impu);
  const double tt = ba != 0 && bb != 0 && bc != 0 ? d.omega * DELT : 0.0;
  const std::span<double> r = TAKE_RTCF(RTC_SLOTS);
  r[R_DECAY] = decay_rate(t);
  r[R_P] = 1.0 - tt * tt;
  r[R_Q] = tt * INV_SQRT3;
  r[R_X] = x;
  r[R_IM] = impu;
  r[R_KNEE] = d.knee;
  r[R_TC] = tc;
  r[R_OMEGA] = d.omega;
  r[R_MVA] = mva;
  r[R_S] = d.s;
  r[R_U] = d.u;
  r[R_LK] = d.lk;
  r[R_RATIO] = d.ratio;
  r[R_O] = d.o;
  r[R_LIMIT] = d.limit;
}

void TSAT21_RUN(int32_t ba, int32_t bb, int32_t bc, int32_t ss, double s, int32_t on) {
  const std::span<double> r = TAKE_RTCF(RTC_SLOTS);
  const std::span<double> st = TAKE_STOR(STOR_SLOTS);
  const int32_t br[3] = {ba, bb, bc};
  const bool present[3] = {ba != 0, bb != 0, bc != 0};
  const double sc = std::max(0.001, s);
  // The curve scaled to the voltage scale: i_s(s flux) = i(flux) / s.
  if (LTEST(FIRSTSTEP) || std::fabs(sc - slot(st, S_SCALE)) >= 0.001) {
    const double lk = r[R_LK] * sc;
    const double sp = r[R_S] * sc * sc;
    const double u = r[R_U] / (sc * sc);
    slot(st, S_RATIO) = r[R_RATIO] / (sc * sc * sc);
    slot(st, S_LK) = lk;
    slot(st, S_S) = sp;
    slot(st, S_U) = u;
    slot(st, S_O) = (std::sqrt(lk * lk + sp) - lk) * u;
    slot(st, S_LIMIT) = r[R_LIMIT] / sc;
    slot(st, S_SCALE) = sc;
  }
  double v[3] = {0.0, 0.0, 0.0};
  for (int ph = 0; ph < 3; ++ph)
    if (present[ph]) v[ph] = BRVOLT(ss, br[ph]);
  step(st, v, present, r[R_DECAY], 0.5 * DELT, r[R_P], r[R_Q], r[R_X], !(TIME > r[R_TC]));
  if (on == 0) {
    clear_currents(st);
    return;
  }
  for (int ph = 0; ph < 3; ++ph)
    if (present[ph]) CCBR(br[ph], ss) = slot(st, S_CURRENT + ph);
}

namespace {

// The all-in-one forms: phase p between nodes n[p][0] and n[p][1]; the
// branches of TSAT21_ALT in br (none for TSAT21).
void node_form(std::string_view name, const int32_t (&n)[3][2], const int32_t* br, int32_t ss,
               double mva, double v, double x, double knee, double f, double t, double im,
               double nll, int32_t on) {
  const std::span<double> st = TAKE_STOR(STOR_SLOTS);
  const int32_t nbus = NBUS(ss);
  bool present[3];
  for (int ph = 0; ph < 3; ++ph) {
    const int32_t a = n[ph][0], b = n[ph][1];
    present[ph] = a >= 0 && b >= 0 && (a != 0 || b != 0) && a <= nbus && b <= nbus;
  }
  if (LTEST(FIRSTSTEP)) {
    if (!present[0] && !present[1] && !present[2])
      OUTMSG(439, ss, 0, 0, 0.0, 0.0, "");
    if (br == nullptr && nll > 1.0E-10) {
      for (const char* line :
           {"Warning - The No Load Losses specified in the", "TSAT21 argument list are non-zero!",
            "This feature has been disabled in TSAT21 because",
            "the losses should be placed across each winding,",
            "not to ground.  Update your MERIX component to",
            "make the NLL argument 0.0 and then put", "resistors across each winding."})
        WRITE_LIST(OUTUNIT, {line});
    }
    check_ratings(name, mva, v, f);
    const bool all = present[0] && present[1] && present[2];
    const double tt = all ? tfmodel::TWO_PI * f * DELT : 0.0;
    slot(st, S_HALFDT) = 0.5 * DELT;
    slot(st, S_DECAY) = decay_rate(t);
    slot(st, S_P) = 1.0 - tt * tt;
    slot(st, S_Q) = tt * INV_SQRT3;
    for (int ph = 0; ph < 3; ++ph) {
      if (!present[ph]) continue;
      for (const int32_t node : n[ph])
        if (node > 0) NETIW08(node, ss) = LTRUE;
    }
    if (br != nullptr) {
      const double r = 50.0 * v * v / mva;
      for (int ph = 0; ph < 3; ++ph)
        if (br[ph] != 0) SETBR_RC(ss, br[ph], r, 5.0E6 * DELT / r);
    }
  }
  if (std::fabs(knee) < 1.0E-6) return;
  if (LTEST(FIRSTSTEP) || std::fabs(v - slot(st, S_SCALE)) >= 1.0E-6) {
    const Design d = design(name, mva, v, x, knee, f, LIMITVAL(1.0E-5, 0.99, im));
    slot(st, S_S) = d.s;
    slot(st, S_U) = d.u;
    slot(st, S_O) = d.o;
    slot(st, S_LK) = d.lk;
    slot(st, S_RATIO) = d.ratio;
    slot(st, S_LIMIT) = d.limit;
    slot(st, S_SCALE) = v;
  }
  double vv[3] = {0.0, 0.0, 0.0};
  for (int ph = 0; ph < 3; ++ph)
    if (present[ph]) vv[ph] = SSNODEVDIFF(ss, n[ph][0], n[ph][1]);
  step(st, vv, present, slot(st, S_DECAY), slot(st, S_HALFDT), slot(st, S_P), slot(st, S_Q), x,
       knee < 0.0);
  if (on == 0) {
    clear_currents(st);
    return;
  }
  for (int ph = 0; ph < 3; ++ph) {
    if (!present[ph]) continue;
    const double i = slot(st, S_CURRENT + ph);
    if (n[ph][1] > 0) GINJ(n[ph][1], ss) += i;
    if (n[ph][0] > 0) GINJ(n[ph][0], ss) -= i;
  }
}

}  // namespace

void TSAT21(int32_t a1, int32_t a2, int32_t b1, int32_t b2, int32_t c1, int32_t c2, int32_t ss,
            double mva, double v, double x, double knee, double f, double t, double im,
            double nll, int32_t on) {
  const int32_t n[3][2] = {{a1, a2}, {b1, b2}, {c1, c2}};
  node_form("TSAT21", n, nullptr, ss, mva, v, x, knee, f, t, im, nll, on);
}

void TSAT21_ALT(int32_t ba, int32_t bb, int32_t bc, int32_t ss, double mva, double v, double x,
                double knee, double f, double t, double im, int32_t on) {
  const int32_t br[3] = {ba, bb, bc};
  int32_t n[3][2] = {{0, 0}, {0, 0}, {0, 0}};
  for (int ph = 0; ph < 3; ++ph) {
    if (br[ph] == 0) continue;
    CHK_BRANCH("TSAT21_ALT", br[ph], ss);
    n[ph][0] = IEF(br[ph], ss);
    n[ph][1] = IET(br[ph], ss);
  }
  node_form("TSAT21_ALT", n, br, ss, mva, v, x, knee, f, t, im, 0.0, on);
}

}  // namespace kavro
