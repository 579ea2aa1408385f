// SYNCM_NODAL: the synchronous machine with its data in the page's data
// file, coupled at its terminal nodes; SYNCM_RDDATA: its data records.
#include "machines/syncm_nodal.h"

#include <algorithm>
#include <span>

#include "casefiles/linereader.h"
#include "casefiles/records.h"
#include "machines/syncm_block.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/fmtio.h"
#include "storage/harmonics.h"
#include "storage/linestate.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"

namespace kavro {

using namespace syncm;

namespace {

constexpr std::string_view RNAME = "SYNCM_NODAL";

// One data record at the next data line; values that a "/" leaves unread
// keep what the items hold.
void record(std::initializer_list<ReadItem> items) {
  RDCMNT();
  CHECK_READ(READ_LIST(MAPUNIT, items), RNAME);
}

void read_data(SyncmBlock b) {
  // 1: the kind of data and of initial state.
  int32_t format = 10000, nq = 10000, init = 10000;
  record({format, nq, init});
  b[FORMAT] = format;
  b[QFLAG] = nq == 2 ? 1.0 : 0.0;
  b[FROMFLOW] = init == 1 ? 1.0 : 0.0;
  const bool circuit = b[FORMAT] < 0.5;

  // 2-4: bases, neutral, inertia, armature.
  double bases[5] = {1.0E6, 1.0E6, 1.0E6, 1.0E4, 0.0};
  record({std::span<double>(bases)});
  for (int32_t j = 0; j < 5; ++j) b[IB + j] = bases[j];
  double h = 1.0E6, d = 1.0E6;
  record({h, d});
  b[H] = h;
  b[D] = d;
  if (h < 1.0E-38) WRITE_LIST(OUTUNIT, {"WARNING: Sync. Machine Inertia set too low"});
  double ra = 1.0E6, xl = 1.0E6, rsh = 300.0;
  record({ra, xl, rsh});
  b[RA] = ra;
  b[XL] = xl;
  b[RSH] = std::max(66.7, rsh);
  const double w = b[OMEGA];

  // 5-6: the circuit of each axis, given or converted from the machine's
  // reactances and time constants.
  double dd[7] = {1.0E6, 1.0E6, 1.0E6, 1.0E6, 1.0E6, 1.0E6, 1.0E6};
  record({std::span<double>(dd)});
  if (circuit) {
    for (int32_t j = 0; j < 7; ++j) {
      b[XMD + j] = dd[j];
      b[DDATA + j] = 1.0E6;
    }
  } else {
    for (int32_t j = 0; j < 7; ++j) b[DDATA + j] = dd[j];
    DAxisCircuit c;
    SYNCM_PARCNV(xl, w, dd[0], dd[1], dd[2], dd[3], dd[4], dd[5], dd[6], c);
    const double v[6] = {c.Xmd, c.Rf, c.Xf, c.Rkd, c.Xkd, c.Xfkd};
    for (int32_t j = 0; j < 6; ++j) b[XMD + j] = v[j];
  }
  double qq[6] = {1.0E6, 1.0E6, 1.0E6, 1.0E6, 1.0E6, 1.0E6};
  record({std::span<double>(qq)});
  if (circuit) {
    for (int32_t j = 0; j < 6; ++j) {
      b[XMQ + j] = qq[j];
      b[QDATA + j] = 1.0E6;
    }
  } else {
    for (int32_t j = 0; j < 6; ++j) b[QDATA + j] = qq[j];
    QAxisCircuit c;
    SYNCM_PARCN2(xl, w, b[QFLAG], qq[0], qq[1], qq[2], qq[3], qq[4], c);
    const double v[5] = {c.Xmq, c.Rkq1, c.Xkq1, c.Rkq2, c.Xkq2};
    for (int32_t j = 0; j < 5; ++j) b[XMQ + j] = v[j];
    b[XKQ12] = 0.0;
  }

  // 7: the saturation curve as pairs, scaled to the circuit.
  record({std::span<double>(&b[RAWCURVE], 2 * MAXSAT)});
  std::array<double, MAXSAT> I{}, V{};
  for (int32_t j = 0; j < MAXSAT; ++j) {
    I[static_cast<std::size_t>(j)] = b[RAWCURVE + 2 * j];
    V[static_cast<std::size_t>(j)] = b[RAWCURVE + 2 * j + 1];
  }
  const SyncmCurve c = SYNCM_CURVE(I, V, b[XMD]);
  b[NSAT] = c.k;
  for (int32_t j = 1; j <= c.k; ++j) {
    b[SATI + j] = c.cur[j - 1];
    b[SATPSI + j] = c.psi[j - 1];
    b[SATSLOPE + j] = c.slope[j - 1];
  }

  // 8: the initial state, from the load flow or as given.
  if (b[FROMFLOW] >= 0.5) {
    double flow[4] = {1.0E6, 1.0E6, 0.0, 0.0};
    record({std::span<double>(flow)});
    for (int32_t j = 0; j < 4; ++j) b[FLOW + j] = flow[j];
    const SyncmSteady s = SYNCM_INITTM(b, flow[0], flow[1], flow[2], flow[3]);
    b[INIT_THETA] = s.theta;
    b[INIT_ID] = s.id;
    b[INIT_IQ] = s.iq;
    b[INIT_IFD] = s.ifd;
    b[INIT_SPEED] = w;
  } else {
    double given[5] = {1.0E6, 1.0E6, 1.0E6, 1.0E6, 1.0};
    record({std::span<double>(given)});
    for (int32_t j = 0; j < 4; ++j) b[INIT_THETA + j] = given[j];
    b[INIT_SPEED] = given[4] * w;
    for (int32_t j = 0; j < 4; ++j) b[FLOW + j] = 1.0E6;
  }

  // 9: the start-up controls.
  double tramp = 0.0, kpc = 10.0, tpc = 0.1;
  record({tramp, kpc, tpc});
  b[TRAMP] = std::max(0.0, tramp);
  b[KPC] = kpc;
  b[TPC] = std::max(0.05, tpc);
}

void first_step(SyncmBlock b, const SyncmNodalArgs& a, const int32_t (&nodes)[3]) {
  // A node 0 has no entry in the node arrays.
  for (const int32_t n : nodes) CHK_NODE(RNAME, n, a.SS);
  read_data(b);
  SYNCM_DINV(b);
  SYNCM_QINV(b);
  SYNCM_BASES(b, a.Release);
  SYNCM_FIRST_CONSTANTS(b);
  // The inductance and shunt resistance of the units; with no unit the
  // values would be infinite or negative, and they are left out.
  if (a.Units > 0.0)
    for (const int32_t n : nodes) {
      HARM_APPEND(1, {n, 0, 0, 0, 0, 0, a.SS}, {1.0 / (2.0 * a.Units * b[G_SUB])});
      if (b[G_SH] >= 1.0E-10) HARM_APPEND(0, {n, 0, 0, 0, 0, 0, a.SS}, {1.0 / (a.Units * b[G_SH])});
    }
}

}  // namespace

void SYNCM_RDDATA() {
  const int32_t last = NEXC + BLOCK;
  (void)STOR(last);  // the whole block lies within the storage
  read_data(SyncmBlock{&STOR(NEXC + 1)});
}

void SYNCM_NODAL(const SyncmNodalArgs& a, SyncMachineResults& r) {
  const SyncmBlock b{TAKE_STOR(BLOCK).data()};
  const bool first = LTEST(FIRSTSTEP);
  const int32_t ss = a.SS;
  const int32_t nodes[3] = {a.NodeA, a.NodeB, a.NodeC};
  if (first) first_step(b, a, nodes);

  SyncmCoupling in{a.E0, a.theta0, {}, a.FieldUnits == 1 ? a.Ef / b[VF_SCALE] : a.Ef};
  for (int32_t k = 0; k < 3; ++k) in.v[k] = VNODE(nodes[k], ss);
  SyncmInjection out;
  SYNCM_STEP(b, a, in, first, first, r, out);

  // The terminals: conductance, history current and the correction of the
  // previous injection for a changed source conductance (CURINJ holds the
  // node conductances, GINJ the node current injections).
  for (int32_t k = 0; k < 3; ++k) {
    CURINJ(nodes[k], ss) += out.G;
    GINJ(nodes[k], ss) += out.H[k];
    NETXW07(nodes[k], ss) += out.dsrc[k];
  }
  if (out.changed) MXINV(ss) = std::min({MXINV(ss), a.NodeA, a.NodeB, a.NodeC});
  if (a.FieldUnits == 1) r.Ef0 /= b[EF_SCALE];
  SYNCM_MONITORS(b, a.MonSlot.data(), r);
}

}  // namespace kavro
