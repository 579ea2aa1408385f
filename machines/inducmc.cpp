// INDUCMC: the induction machine whose data the page's data file holds,
// coupled to the network at its nodes. The network sees it as the
// subtransient companion conductance at each stator terminal (and the rotor
// companion at each rotor terminal) with a current source that carries the
// machine's own current; a damping conductance at each terminal, whose
// current a first-order lag cancels at low frequency, damps fast changes.
#include <array>
#include <span>

#include "casefiles/linereader.h"
#include "casefiles/records.h"
#include "machines/induction.h"
#include "machines/inducmc_step.h"
#include "storage/arrays.h"
#include "storage/fmtio.h"
#include "storage/harmonics.h"
#include "storage/linestate.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/ssmat.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

using inducmc::Block;
constexpr std::string_view RNAME = "INDUCMC";
constexpr double INV_SQRT3 = 0.577350269189626;

// Block slots of the data-file form.
constexpr int32_t SLOTS = 140;
constexpr int32_t R1 = 1;       // 1-5: R(1..5)
constexpr int32_t X1 = 6;       // 6-17: X(1..12)
constexpr int32_t S_RATED = 18;
constexpr int32_t V_RATED = 19;
constexpr int32_t WB = 20;
constexpr int32_t J_INERTIA = 82;
constexpr int32_t D_DAMP = 83;
constexpr int32_t G_SUB = 85;   // stator companion conductance, S
constexpr int32_t CURVE1 = 86;  // 86-105
constexpr int32_t CURVE2 = 110; // 110-129
constexpr int32_t RATIO = 131;
constexpr int32_t G_ROTOR = 134;
constexpr int32_t INV_ZB = 135;

// STORF slots, from NSTORF.
constexpr int32_t NSTORF_MACHINE = 11;
constexpr int32_t GD = 0;        // stator damping conductance 1/(21 Zb)
constexpr int32_t GD_HIST = 1;   // (2/21) GD
constexpr int32_t DECAY = 2;     // 19/21
constexpr int32_t H_STATOR = 3;  // 3-5
constexpr int32_t GDR = 6;
constexpr int32_t GDR_HIST = 7;
constexpr int32_t H_ROTOR = 8;   // 8-10

// One data record of the machine: the next data line, read free-format.
void record(Block b, int32_t first, int32_t count) {
  RDCMNT();
  CHECK_READ(READ_LIST(MAPUNIT, {std::span<double>(&b[first], count)}), RNAME);
}

void read_data(Block b) {
  record(b, R1, 5);
  record(b, X1, 12);
  record(b, S_RATED, 3);
  inducmc::CHECK_VOLTAGE(b[V_RATED]);
  double jda[3] = {b[J_INERTIA], b[D_DAMP], b[RATIO]};
  RDCMNT();
  CHECK_READ(READ_LIST(MAPUNIT, {jda[0], jda[1], jda[2]}), RNAME);
  b[J_INERTIA] = jda[0];
  b[D_DAMP] = jda[1];
  b[RATIO] = jda[2];
  record(b, CURVE1, 20);
  record(b, CURVE2, 20);
}

struct Nodes {
  int32_t ss;
  std::array<int32_t, 3> stator, rotor;
  int32_t neutral;
};

void first_step(Block b, std::span<double> f, const Nodes& nd, double win, int32_t mode,
                int32_t n) {
  const inducmc::Layout& L = inducmc::FILE_LAYOUT;
  read_data(b);
  const double wb = b[WB];
  inducmc::BUILD_INVERSE(b, L, &b[X1], wb, n);
  for (int32_t k = L.psid; k <= L.f0(); ++k) b[k] = 0.0;
  if (mode == 1) b[L.w()] = win;
  for (const int32_t k : {L.te, L.dw, L.fm, L.v, L.v + 1, L.v + 2, L.fl, L.vr, L.vr + 1})
    b[k] = 0.0;

  const double vph = b[V_RATED] * INV_SQRT3;
  const double zb = 3.0 * vph * vph / b[S_RATED];
  const double a = b[RATIO];
  const double zbr = zb / (a * a);
  const double xsub = INDUCMC_XSUB(&b[X1], wb, n);
  b[G_SUB] = DELT * wb / (2.0 * zb * xsub);
  f[GD] = 1.0 / (21.0 * zb);
  f[GD_HIST] = 2.0 / 21.0 * f[GD];
  f[DECAY] = 19.0 / 21.0;
  f[GDR] = 1.0 / (21.0 * zbr);
  f[GDR_HIST] = 2.0 / 21.0 * f[GDR];
  b[G_ROTOR] = DELT * wb / (2.0 * zbr * b[X1 + 2]);
  b[INV_ZB] = 1.0 / zb;

  const int32_t ss = nd.ss;
  for (const int32_t k : nd.stator)
    if (k != 0) HARM_APPEND(1, {k, 0, 0, 0, 0, 0, ss}, {zb * xsub / wb});
  for (const int32_t k : nd.rotor)
    if (k != 0) HARM_APPEND(1, {k, 0, 0, 0, 0, 0, ss}, {b[X1 + 2] * zb / wb});
  if (nd.neutral != 0) HARM_APPEND(0, {nd.neutral, 0, 0, 0, 0, 0, ss}, {zb});

  for (const int32_t k : nd.stator)
    if (k != 0) NETIW08(k, ss) = LTRUE;
  for (const int32_t k : nd.rotor)
    if (k != 0) NETIW08(k, ss) = LTRUE;
  if (nd.neutral != 0) NETIW08(nd.neutral, ss) = LTRUE;

  // The damping conductances in the stored matrix: to ground, or from each
  // stator terminal to the neutral.
  const View2<double> gm = GET_GM(ss);
  const View2<int8_t> sp = GET_SPARS(ss);
  const int32_t nN = nd.neutral;
  for (const int32_t k : nd.stator) {
    if (k == 0) continue;
    if (nN == 0) {
      gm(k, k) += f[GD];
    } else {
      gm(k, nN) += f[GD];
      gm(nN, k) += f[GD];
      sp(k, nN) = sp(nN, k) = LBYTE(true);
    }
  }
  for (const int32_t k : nd.rotor)
    if (k != 0) gm(k, k) += f[GDR];
}

}  // namespace

void INDUCMC(int32_t ss, int32_t na, int32_t nb, int32_t nc, int32_t nN, int32_t nra, int32_t nrb,
             int32_t nrc, double win, int32_t mode, double Tin, int32_t nextra) {
  inducmc::CHECK_NEXTRA(nextra);
  const int32_t n = nextra + 2;
  const Block b{TAKE_STOR(SLOTS).data()};
  const std::span<double> f = TAKE_STORF(NSTORF_MACHINE);
  const Nodes nd{ss, {na, nb, nc}, {nra, nrb, nrc}, nN};
  if (LTEST(FIRSTSTEP)) first_step(b, f, nd, win, mode, n);

  const double vph = b[V_RATED] * INV_SQRT3;
  const double ib = b[S_RATED] / (3.0 * vph);
  const double a = b[RATIO];
  const double vN = nN != 0 ? VNODE(nN, ss) : 0.0;
  inducmc::Inputs in{{}, {}, win, mode, Tin, inducmc::Report::CONSOLE};
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t s = nd.stator[k], r = nd.rotor[k];
    in.vs[k] = ((s != 0 ? VNODE(s, ss) : 0.0) - vN) / vph;
    in.vr[k] = r != 0 ? VNODE(r, ss) * a / vph : 0.0;
  }
  const inducmc::Data d{&b[R1], &b[X1], b[WB], b[J_INERTIA], b[D_DAMP], n};
  const inducmc::Curves c{&b[CURVE1], &b[CURVE2], inducmc::Report::CONSOLE};
  inducmc::Outputs out;
  inducmc::STEP(b, inducmc::FILE_LAYOUT, d, c, in, out);

  // The stator terminals, the neutral and the rotor terminals. (CURINJ holds
  // the node conductances, GINJ the node current injections.)
  const double r = out.ramp;
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t s = nd.stator[k];
    if (s == 0) continue;
    const double v = VNODE(s, ss);
    double& h = f[H_STATOR + k];
    h = f[DECAY] * h - f[GD_HIST] * (v - vN);
    CURINJ(s, ss) += b[G_SUB];
    GINJ(s, ss) += b[G_SUB] * v - h - out.iabc[k] * ib * r;
  }
  if (nN != 0) {
    CURINJ(nN, ss) += b[INV_ZB];
    GINJ(nN, ss) += f[H_STATOR] + f[H_STATOR + 1] + f[H_STATOR + 2] + vN * b[INV_ZB] +
                    3.0 * out.i0 * ib * r;
  }
  const std::array<double, 3> ir = inducmc::ROTOR_PHASES(out);
  double j[3] = {0.0, 0.0, 0.0};
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t rn = nd.rotor[k];
    if (rn == 0) continue;
    const double v = VNODE(rn, ss);
    double& h = f[H_ROTOR + k];
    h = f[DECAY] * h - f[GDR_HIST] * v;
    j[k] = b[G_ROTOR] * v - ir[k] * ib * a - h;
  }
  const double m = (j[0] + j[1] + j[2]) / 3.0;
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t rn = nd.rotor[k];
    if (rn == 0) continue;
    CURINJ(rn, ss) += b[G_ROTOR];
    GINJ(rn, ss) += j[k] - m;
  }
}

}  // namespace kavro
