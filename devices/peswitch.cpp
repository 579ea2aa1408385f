// The front ends of the power-electronic switches: PESWITCH, PESWITCH_2,
// PESW3_INIT / PESWITCH_3, and the discontinued THYR25.
#include <cmath>
#include <span>

#include "devices/pesw.h"
#include "network/services.h"
#include "storage/arrays.h"
#include "storage/messages.h"
#include "storage/numeric.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

enum class Front { FULL, SINGLE_BREAKDOWN, CONSTANTS };

struct Data {
  double ron = 0.0, roff = 0.0, vfwd = 0.0, vrev = 0.0, vf = 0.0, minoff = 0.0;
  int32_t protect = LFALSE;
};

void front_end(Front front, int32_t ss, int32_t br, const Data& d, int32_t e, double dt,
               int32_t& t) {
  namespace sl = peswslot;
  namespace w = peswhead;
  const int32_t h = NSTORI, l = NSTORL, f = NSTORF, x = NEXC;
  // The switch's slots from the pointers at entry; the core sets the
  // pointers past them from its header on every path. On the first step
  // they are taken through the checked accessors, which report storage too
  // small for them.
  const bool first = LTEST(FIRSTSTEP);
  if (first) {
    TAKE_STORI(w::COUNT);
    TAKE_STORL(peswl::COUNT);
    TAKE_STORF(peswf::COUNT);
    TAKE_STOR(sl::COUNT);
  }
  (void)STORI(h + w::COUNT - 1);
  (void)STORF(f + peswf::COUNT - 1);
  (void)STOR(x + sl::COUNT);
  int32_t* const head = &STORI(h);
  double* const fl = &STORF(f);
  double* const block = &STOR(x + 1);
  auto st = [block](int32_t k) -> double& { return block[k - 1]; };

  if (first) {
    int32_t* const lg = &STORL(l);
    (void)STORL(l + peswl::COUNT - 1);
    // The on state is Ron behind the source (Roff - Ron) Vf / Roff, which
    // meets the off state's line at Vf and the holding current Vf / Roff.
    SWBR_SETUP(ss, br, d.ron, d.roff, (d.roff - d.ron) * d.vf / d.roff, 0.0, "PESWITCH");
    THISBR(br, ss) = h;
    head[w::TYPE] = t + 10;
    head[w::STORL] = l;
    head[w::STORF] = f;
    head[w::SS] = ss;
    head[w::BRANCH] = br;
    head[w::GATE] = e;
    head[w::EXC] = x;
    lg[peswl::CONDUCTED] = LFALSE;
    // PESWITCH_2 leaves the protection off: its forward breakdowns latch.
    if (front != Front::SINGLE_BREAKDOWN) lg[peswl::PROTECT] = d.protect;
    fl[peswf::SETUP] = TIME;
    fl[peswf::HOLD] = d.vf / d.roff;
    fl[peswf::VF] = d.vf;
    fl[peswf::VFWD] = std::fabs(d.vfwd);
    fl[peswf::MINOFF] = d.minoff;
    fl[peswf::DT] = dt;
    fl[peswf::VREV] = -std::fabs(d.vrev);
    for (int32_t k : {sl::SAFETY, sl::TURN_ON, sl::TURN_OFF, sl::CONDUCTING, sl::GATED, sl::RISE,
                      sl::VPREV, sl::HOLD_OFF, sl::LATCH, sl::DELAY})
      st(k) = 0.0;
    st(sl::VF) = d.vf;
    st(sl::HOLD) = d.vf / d.roff;
    st(sl::GATE_ON) = -2.0 * DELT;
    st(sl::GATE_OFF) = -2.0 * DELT;
    BRANCH_R(br, ss) = d.roff;
  }

  // The gate state.
  int32_t g;
  if (e == 2) {
    g = -1;
    if (t <= 0 && front != Front::CONSTANTS) t = 2;
  } else if (t == 0) {
    g = 1;
    dt = 0.0;
  } else if (t > 1) {
    g = e == 1 ? 1 : -1;
  } else {
    g = e;
  }
  // The gate instant: a change inside the present step, or one recorded
  // inside it.
  bool ingate = false;
  double instant = 0.0;
  if (dt > 0.0 && dt <= DELT) {
    ingate = true;
    instant = TIME - dt;
    if (g == 1) st(sl::GATE_ON) = instant;
    if (g == -1) st(sl::GATE_OFF) = instant;
  } else if (st(sl::GATE_ON) > TIME - DELT && st(sl::GATE_ON) < TIME) {
    ingate = true;
    instant = st(sl::GATE_ON);
    g = 1;
  } else if (st(sl::GATE_OFF) > TIME - DELT && st(sl::GATE_OFF) < TIME) {
    ingate = true;
    instant = st(sl::GATE_OFF);
    g = -1;
  }
  LASTTHISBR = h;
  head[w::GATE] = g;
  fl[peswf::DT] = dt;
  PESW_CORE(instant, ingate);

  // The conduction state after the rules: an ideal switch (Ron below the
  // short-circuit limit, as the registration has it) is on at no
  // conductance.
  const double geq = GEQ(br, ss), goff = GSWOFF(br, ss);
  if (std::fabs(d.ron) < 1.0 / SHORT_CIRCUIT(ss))
    st(sl::CONDUCTING) = geq < 0.5 * goff ? 1.0 : 0.0;
  else
    st(sl::CONDUCTING) = geq > 0.5 * (GSWON(br, ss) + goff) ? 1.0 : 0.0;
}

}  // namespace

void PESWITCH(int32_t ss, int32_t br, double ron, double roff, int32_t e, double dt, int32_t& t,
              int32_t protect, double vfwd, double vrev, double vf, double minoff) {
  front_end(Front::FULL, ss, br, {ron, roff, vfwd, vrev, vf, minoff, INT2LOG(protect)}, e, dt, t);
}

void PESWITCH_2(int32_t ss, int32_t br, double ron, double roff, int32_t e, double dt,
                int32_t& t, double vb, double vf, double minoff) {
  front_end(Front::SINGLE_BREAKDOWN, ss, br, {ron, roff, vb, vb, vf, minoff, LFALSE}, e, dt, t);
}

void PESW3_INIT(int32_t t, int32_t protect, double ron, double roff, double vfwd, double vrev,
                double vf, double minoff) {
  TAKE_RTCL() = INT2LOG(protect);
  TAKE_RTCI() = t;
  const std::span<double> c = TAKE_RTCF(6);
  c[0] = ron;
  c[1] = roff;
  c[2] = vfwd;
  c[3] = vrev;
  c[4] = vf;
  c[5] = minoff;
}

void PESWITCH_3(int32_t ss, int32_t br, int32_t e, double dt) {
  const int32_t protect = TAKE_RTCL();
  int32_t t = TAKE_RTCI();
  const std::span<const double> c = TAKE_RTCF(6);
  front_end(Front::CONSTANTS, ss, br, {c[0], c[1], c[2], c[3], c[4], c[5], protect}, e, dt, t);
}

void THYR25(int32_t, int32_t, int32_t, double, double, int32_t, double, double, double, double,
            double, double) {
  DISCONTINUED("THYR25");
}

}  // namespace kavro
