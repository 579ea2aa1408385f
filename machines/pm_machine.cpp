// The five-state d/q machine in its two forms: PM_MACHINE with its data in
// the page's data file, coupled at its nodes as the Norton equivalent of the
// advanced terminal voltage behind Rm; and PM_MACH_ARGS with PM_MACH_RTCF,
// its data as arguments, coupled through three branches of conductance 1/Rm
// whose history current carries the machine's current.
#include <span>

#include "casefiles/linereader.h"
#include "casefiles/records.h"
#include "machines/pm_machine.h"
#include "machines/pm_step.h"
#include "network/services.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/fmtio.h"
#include "storage/harmonics.h"
#include "storage/linestate.h"
#include "storage/messages.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

namespace {

using pmstep::Circuit;
constexpr std::string_view RNAME = "PM_MACHINE";
constexpr double SQRT3 = 1.732050807568877;
constexpr double SQRT2 = 1.414213562373095;
constexpr double TWOPI = 6.283185307179586;

// ---- the data-file form's STORF block ----
constexpr int32_t FILE_SLOTS = 30;
constexpr int32_t F_VB = 0, F_IB = 1, F_W = 2;
constexpr int32_t F_CIRCUIT = 4;  // 4-10: Xd, Xq, Xmd, Xmq, Xkdd, Xkqq, Xl
constexpr int32_t F_R = 11;       // 11-13: Ra, Rkd, Rkq
constexpr int32_t F_PSI = 14;
constexpr int32_t F_DD = 15, F_DQ = 16;
constexpr int32_t F_THETA = 17, F_UPREV = 18, F_X = 21;
constexpr int32_t F_GM = 26;      // 1/Rm

// ---- the argument form's run-time constants and STORF block ----
constexpr int32_t ARG_CONSTANTS = pmstep::NCOEF;
constexpr int32_t C_INV_VB = 0, C_IB = 1, C_W = 2, C_XD = 3, C_XQ = 4, C_XMD = 5, C_XMQ = 6;
constexpr int32_t C_PSI = 7, C_RM = 8, C_RS = 9, C_CS = 10;
constexpr int32_t ARG_SLOTS = 10;
constexpr int32_t A_THETA = 0, A_UPREV = 1, A_X = 4;

Circuit file_circuit(std::span<const double> f) {
  return {f[F_CIRCUIT], f[F_CIRCUIT + 1], f[F_CIRCUIT + 2], f[F_CIRCUIT + 3], f[F_CIRCUIT + 4],
          f[F_CIRCUIT + 5], f[F_CIRCUIT + 6], f[F_R], f[F_R + 1], f[F_R + 2]};
}

// One data record into `to`.
void record(std::initializer_list<ReadItem> to) {
  RDCMNT();
  CHECK_READ(READ_LIST(MAPUNIT, to), RNAME);
}

[[noreturn]] void refuse_console(const char* text) {
  WRITE_LIST(OUTUNIT, {text});
  ABNORMAL_END(RNAME, 0);
}

[[noreturn]] void refuse_message(const char* text) {
  NONSTD_MSG(CMPID1, CMPID2, 1, text);
  ABNORMAL_END(RNAME, 0);
}

// The series R-C damping branch of resistance r (ohm) whose time constant is
// ns steps; r <= 0 leaves it open.
double damping_uf(double r, double ns) { return r > 0.0 ? 1.0E6 * DELT * ns / r : 0.0; }

void file_first_step(int32_t ss, const std::array<int32_t, 3>& nodes,
                     const std::array<int32_t, 3>& rc, std::span<double> f) {
  double vll = 0.0, rm = 0.0, rs = 0.0, ns = 0.0;
  record({vll, f[F_IB], f[F_W]});
  f[F_VB] = vll / SQRT3;
  record({f.subspan(F_CIRCUIT, 7)});
  record({f.subspan(F_R, 3)});
  record({f[F_PSI]});
  record({rm});
  record({rs, ns});
  const Circuit m = file_circuit(f);
  if (m.Xd * m.Xkdd - m.Xmd * m.Xmd <= 1.0E-10) refuse_console("Unrealistic D axis data");
  if (m.Xq * m.Xkqq - m.Xmq * m.Xmq <= 1.0E-10) refuse_console("Unrealistic Q axis data");
  // The Norton conductance 1/Rm goes into the network.
  if (!(rm > 0.0)) refuse_console("Unrealistic Norton resistance");
  f[F_DD] = m.Dd();
  f[F_DQ] = m.Dq();
  for (int32_t k = F_THETA; k <= F_X + 4; ++k) f[k] = 0.0;
  f[F_GM] = 1.0 / rm;
  for (const int32_t n : nodes)
    if (n != 0) NETIW08(n, ss) = LTRUE;
  const double r = rs * f[F_VB] / f[F_IB];
  for (const int32_t b : rc) SETBR_RC(ss, b, r, damping_uf(r, ns));
  for (const int32_t n : nodes)
    if (n != 0)
      HARM_APPEND(1, {n, 0, 0, 0, 0, 0, ss}, {m.Xd * vll / (f[F_IB] * f[F_W])});
}

}  // namespace

void PM_MACHINE(int32_t ss, const std::array<int32_t, 3>& nodes, int32_t brRC1, int32_t brRC2,
                int32_t brRC3, double speed, double& Te) {
  const std::span<double> f = TAKE_STORF(FILE_SLOTS);
  if (LTEST(FIRSTSTEP)) file_first_step(ss, nodes, {brRC1, brRC2, brRC3}, f);
  const Circuit m = file_circuit(f);
  const double vb = f[F_VB], ib = f[F_IB], w = f[F_W];
  double c[pmstep::NCOEF];
  pmstep::COEFFICIENTS(m, w * DELT / 2.0, c);
  double v[3];
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t n = nodes[static_cast<std::size_t>(k)];
    v[k] = n != 0 ? VNODE(n, ss) / vb : 0.0;
  }
  pmstep::Result r;
  pmstep::STEP(c, m, speed, w, f[F_PSI], v, {&f[F_THETA], &f[F_UPREV], &f[F_X]},
               pmstep::Back::PARK_DQ0, r);
  // The Norton equivalent of the advanced voltage behind Rm, less the
  // machine's current (CURINJ holds the node conductances, GINJ the node
  // current injections).
  const double gm = f[F_GM];
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t n = nodes[static_cast<std::size_t>(k)];
    if (n == 0) continue;
    GINJ(n, ss) += -ib * r.i[k] + vb * r.vadv[k] * gm;
    CURINJ(n, ss) += gm;
  }
  Te = r.Te;
}

void PM_MACH_ARGS(double VLL, double S, double f, double Xd, double Xq, double Xkdd, double Xkqq,
                  double Xl, double Ra, double Rkd, double Rkq, double psim, double Rm, double Rs,
                  double Ns) {
  const std::span<double> c = TAKE_RTCF(ARG_CONSTANTS);
  const Circuit m{Xd, Xq, Xd - Xl, Xq - Xl, Xkdd, Xkqq, Xl, Ra, Rkd, Rkq};
  if (m.Xmd <= 0.0) refuse_message("Xd must be greater than leakage reactance");
  if (m.Xmq <= 0.0) refuse_message("Xq must be greater than leakage reactance");
  if (Xd * Xkdd - m.Xmd * m.Xmd <= 1.0E-10) refuse_message("Unrealistic D axis data");
  if (Xq * Xkqq - m.Xmq * m.Xmq <= 1.0E-10) refuse_message("Unrealistic Q axis data");
  const double vb = VLL / SQRT3, ib = S / (SQRT3 * VLL), w = TWOPI * f;
  const double zb = vb / ib;
  c[C_INV_VB] = 1.0 / vb;
  c[C_IB] = ib;
  c[C_W] = w;
  c[C_XD] = Xd;
  c[C_XQ] = Xq;
  c[C_XMD] = m.Xmd;
  c[C_XMQ] = m.Xmq;
  c[C_PSI] = SQRT2 * psim;
  c[C_RM] = Rm;
  c[C_RS] = Rs * zb;
  // Rs <= 0 leaves the damping branches open; their capacitance is then
  // not used, and stays 0 rather than infinite.
  c[C_CS] = Rs > 0.0 ? 1.0E6 * DELT * Ns / (Rs * zb) : 0.0;
  pmstep::COEFFICIENTS(m, w * DELT / 2.0, c.data());
}

void PM_MACH_RTCF(int32_t ss, int32_t brA, int32_t brB, int32_t brC, int32_t brRC1, int32_t brRC2,
                  int32_t brRC3, double speed, double& Te) {
  const std::span<double> c = TAKE_RTCF(ARG_CONSTANTS);
  const std::span<double> s = TAKE_STORF(ARG_SLOTS);
  const int32_t br[3] = {brA, brB, brC};
  if (LTEST(FIRSTSTEP)) {
    // The Norton conductances are the branches' from the start, not a
    // switching from their data.
    for (const int32_t b : br) {
      SETBR_R(ss, b, c[C_RM]);
      GEQD(b, ss) = GEQ(b, ss);
    }
    for (const int32_t b : {brRC1, brRC2, brRC3}) SETBR_RC(ss, b, c[C_RS], c[C_CS]);
    for (const int32_t b : br)
      HARM_APPEND(1, {IEF(b, ss), IET(b, ss), 0, 0, 0, 0, ss},
                  {SQRT3 * c[C_XD] / (c[C_INV_VB] * c[C_IB] * c[C_W])});
  }
  const Circuit m{c[C_XD], c[C_XQ], c[C_XMD], c[C_XMQ], 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  double v[3];
  for (int32_t k = 0; k < 3; ++k) v[k] = BRVOLT(ss, br[k]) * c[C_INV_VB];
  pmstep::Result r;
  pmstep::STEP(c.data(), m, speed, c[C_W], c[C_PSI], v, {&s[A_THETA], &s[A_UPREV], &s[A_X]},
               pmstep::Back::INDUCMC_PARK, r);
  for (int32_t k = 0; k < 3; ++k)
    CCBR(br[k], ss) = r.i[k] * c[C_IB] - BRVOLT(ss, br[k]) * GEQ(br[k], ss);
  Te = r.Te;
}

}  // namespace kavro
