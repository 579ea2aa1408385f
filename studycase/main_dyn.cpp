// The dynamics part of Main, every step before the network solution: the
// case's time signals and inline blocks, the synchronous machine and the
// signals derived from it, the three-phase fault and the three breakers
// with their states reported to the host, the transformer saturation and
// the 230 kV source.
//
// The scenario: the machine is released from its start-up source at 0.25 s;
// a bolted three-phase fault at the machine bus from 0.5056 s for 10 s; the
// breakers to the source stay open (commanded open until 1000 s). Channel 1
// carries the textbook field-current envelope 1 + 2.23 exp(-(t - 0.5056)/T'd)
// of the sudden short circuit (T'd = 1/0.4926 s), 0 before the fault.
#include <array>
#include <cmath>
#include <span>

#include "devices/breakers.h"
#include "devices/esys65.h"
#include "devices/faults.h"
#include "machines/machines.h"
#include "machines/syncm_slots.h"
#include "runctl/hostcmds.h"
#include "storage/arrays.h"
#include "storage/fixedtext.h"
#include "storage/numeric.h"
#include "storage/parameters.h"
#include "storage/runstate.h"
#include "storage/storptrs.h"
#include "studycase/frame.h"
#include "studycase/main_layout.h"
#include "studycase/station.h"
#include "transformers/tsat21.h"

namespace kavro::station {

using namespace main_case;

namespace {

// A component state for the host: sent on the first step of every run and
// whenever it differs from the copy that the case keeps of the last one
// reported.
void report(int32_t imod, int32_t id, int32_t value, int32_t& copy, std::string_view name) {
  if (LTEST(RUNSTEP1) || value != copy) NOTIFYINT_ID(imod, id, value, name);
  copy = value;
}

int32_t flag(bool b) { return b ? 1 : 0; }

}  // namespace

void MAINDYN() {
  const Share s = TAKE_DYN_SHARE(MAIN_SIZE);
  const int32_t br = s.IBRCH;

  // The signals as the last step left them (1-based as in STOF and STOI).
  std::array<double, rs::COUNT + 1> f{};
  std::array<int32_t, is::COUNT + 1> i{};
  for (int32_t k = 1; k <= rs::COUNT; ++k) f[k] = STOF(s.ISTOF + k);
  for (int32_t k = 1; k <= is::COUNT; ++k) i[k] = STOI(s.ISTOI + k);

  OPEN_MODULE_DATA(DATA_FILE, DYN_SECTION);

  // Time signals.
  i[is::RELEASE] = flag(TIME >= 0.25);
  f[rs::FIELD] = 1.0;
  const float X = 0.0f;  // a single-precision signal of the case
  f[rs::TORQUE] = 1.0;
  i[is::HOLD] = LTEST(FIRSTSTEP) ? 1 : flag(TIME < 1000.0);
  i[is::FAULT_CMD] = TIME >= 10.0 + 0.5056 ? 0 : flag(TIME >= FAULT_TIME);
  f[rs::TIME_NOW] = TIME;

  // Dead band of TIME around zero, then exp(-0.4926 (TIME - 0.5056)).
  {
    const std::span<const double> c = TAKE_RTCF(4);
    const double x = TIME;
    if (x > c[1])
      f[rs::DEADBAND] = c[3] * x + c[0];
    else if (x > -c[1])
      f[rs::DEADBAND] = c[2] * x;
    else
      f[rs::DEADBAND] = c[3] * x - c[0];
    const std::span<const double> e = TAKE_RTCF(2);
    f[rs::DECAY] = e[0] * std::exp(e[1] * f[rs::DEADBAND]);
  }
  i[is::FAULTED] = flag(TIME >= FAULT_TIME);

  // The machine. Its latched release flag as the last step left it tells
  // the angle block the step of the release.
  int32_t& was_released = TAKE_STORI();
  was_released = NINT(STOR(NEXC + syncm::RELEASED));
  const int32_t M = NRTCF;
  SyncMachineArgs a;
  a.SS = s.ISS;
  a.BrA = br + BR_MACHINE;
  a.BrB = br + BR_MACHINE + 1;
  a.BrC = br + BR_MACHINE + 2;
  a.Pref = 0.0;
  a.AngCtl = 0;
  a.Release = i[is::RELEASE];
  a.Units = 1.0;
  a.ZeroInit = 0;
  a.FreeRotor = NINT(X);
  a.SpeedIn = RTCF(M + 2);
  a.Tm = f[rs::TORQUE];
  a.SpeedCorr = 0;
  a.AuxCtl = 0;
  a.AccScale = 1.0;
  a.FbGain = 0.0;
  a.SpeedRef = W_BASE;
  a.Ef = f[rs::FIELD];
  a.MultOn = 0;
  a.Mult = 1.0;
  SyncMachineResults r;
  SYNC_MACHINE(a, r);
  const int32_t block = NEXC - syncm::BLOCK;  // slot j of the machine is STOR(block + j)
  f[rs::TM_USED] = r.RotorFree != 0 ? f[rs::TORQUE] : r.Tm0;

  // Rotor angle: the angle at the release, the integrated speed deviation
  // and the load angle.
  {
    const std::span<double> ang = TAKE_STORF(4);
    if (r.MachineOn == 1) {
      if (was_released == 0)
        ang[0] = STOR(block + syncm::RELEASED_AT_START) > 0.5 ? STOR(block + syncm::INIT_THETA)
                                                              : STOR(block + syncm::SRC_THETA0);
      ang[1] += (r.Speed - RTCF(M + 2)) * DELT;
      if (r.RotorFree == 0) ang[2] = r.LoadAngle;
      ang[3] = ang[0] + ang[1] + ang[2];
    } else {
      ang[3] = 0.0;
    }
  }
  f[rs::SPEED] = r.Speed / RTCF(M + 2);
  f[rs::P] = r.P / (3.0 * RTCF(M) * RTCF(M + 1));
  f[rs::Q] = r.Q / (3.0 * RTCF(M) * RTCF(M + 1));
  f[rs::RISE] = RISE_GAIN * f[rs::DECAY];
  f[rs::ENVELOPE] = 1.0 + f[rs::RISE];
  i[is::ROTOR_FREE] = r.RotorFree;
  f[rs::TEF] = r.TeF;
  i[is::MACHINE_ON] = r.MachineOn;
  f[rs::EF0] = r.Ef0;
  f[rs::TE] = r.Te;

  // Selector: the envelope from the fault on.
  const int32_t selector = TAKE_RTCI();
  f[rs::SELECTED] = i[is::FAULTED] == selector ? f[rs::ENVELOPE] : 0.0;
  PGB(s.IPGB + CH_SELECTED) = f[rs::SELECTED];
  PGB(s.IPGB + CH_EF0) = f[rs::EF0];

  // The fault (type 7: A, B and C to ground) and its state for the host.
  FAULT3(s.ISS, br + BR_FAULT_AB, br + BR_FAULT_AB + 1, br + BR_FAULT_AB + 2, br + BR_FAULT_A,
         br + BR_FAULT_A + 1, br + BR_FAULT_A + 2, 0, i[is::FAULT_CMD], 7, 0.01);
  bool all_open = true;
  for (int32_t b = br + BR_FAULT_AB; b <= br + BR_FAULT_A + 2; ++b)
    all_open = all_open && LTEST(OPENBR(b, s.ISS));
  const int32_t open = LOG2INT(LVAL(all_open));
  const std::span<int32_t> reported = TAKE_STORI(4);
  if (LTEST(RUNSTEP1) || open != reported[0]) NOTIFYINT_ID(s.IMOD, ID_FAULT, 1 - open, "AG1");
  reported[0] = open;

  // The three breakers, in the order B, C, A of their branches; 2 reports an
  // open breaker, 0 a closed one.
  const double& chop = RTCF(NRTCF);
  const int32_t order[3] = {br + BR_BREAKER + 1, br + BR_BREAKER + 2, br + BR_BREAKER};
  for (const int32_t b : order)
    BREAKER(s.ISS, b, 0.005, 1.0E9, chop, 0, NINT(1.0 - i[is::HOLD]));
  TAKE_RTCF();
  static constexpr std::string_view NAMES[3] = {"BOpen1", "BOpen2", "BOpen3"};
  for (int32_t j = 0; j < 3; ++j)
    report(s.IMOD, ID_BREAKERS, 2 * LOG2INT(OPENBR(order[j], s.ISS)), reported[j + 1], NAMES[j]);

  TSAT21_RUN(br + BR_SATURATION, br + BR_SATURATION + 1, br + BR_SATURATION + 2, s.ISS, 1.0, 0);

  // The source, its magnitude, phase and frequency from its own set-up.
  {
    const int32_t k = NRTCF;
    double p = 0.0, q = 0.0, mag = 0.0, ph = 0.0;
    ESYS65_RUN(s.ISS, br + BR_SOURCE, br + BR_SOURCE + 1, br + BR_SOURCE + 2, 0, 0, 0, s.ISS,
               NODE(s.INODE + ND_SOURCE_BUS), NODE(s.INODE + ND_SOURCE_BUS + 1),
               NODE(s.INODE + ND_SOURCE_BUS + 2), 0, RTCF(k + 14), RTCF(k + 12), 0.05, 1.0, 1.0,
               1.0, RTCF(k + 13), 1.0, 0.02, 0.05, 1.0, 0.02, 0.05, p, q, mag, ph);
  }

  // The signals for the output part and the next step.
  f[rs::ZERO] = 0.0;
  f[rs::SINGLE] = X;
  f[rs::FAULT_AT] = 0.5056;
  f[rs::ONE] = 1.0;
  f[rs::GAIN] = RISE_GAIN;
  for (int32_t k = 1; k <= rs::COUNT; ++k) STOF(s.ISTOF + k) = f[k];
  for (int32_t k = 1; k <= is::COUNT; ++k) STOI(s.ISTOI + k) = i[k];

  CLOSE_MODULE_DATA();
}

}  // namespace kavro::station
