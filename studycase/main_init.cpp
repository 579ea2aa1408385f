// The initialisations of Main, once before the first step of a run from the
// case files: the set-up of every component of the circuit with its data,
// and the run-time constants of the dynamics part's inline blocks, in the
// order in which the dynamics and output parts read them.
#include <array>

#include "devices/esys65.h"
#include "devices/faults.h"
#include "devices/rlc_branch.h"
#include "machines/machines.h"
#include "storage/messages.h"
#include "storage/storptrs.h"
#include "studycase/frame.h"
#include "studycase/main_layout.h"
#include "studycase/station.h"
#include "transformers/classical.h"
#include "transformers/tsat21.h"

namespace kavro::station {

using namespace main_case;

namespace {

// The synchronous machine: 5.02 kA and 7.9674 kV (13.8 kV line to line)
// per unit bases at 60 Hz, H 1.7 s, started from a load flow of 1.04 p.u. at
// 0.75 rad without power; its armature resistance from Ta 0.278 s.
void set_up_machine() {
  std::array<double, 10> RVD10_1 = {0.0, 1.0, -1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  std::array<double, 10> RVD10_2 = {0.0, 1.6618255727063396, 0.0, 0.0, 0.0,
                                    0.0, 0.0,                0.0, 0.0, 0.0};
  double A = 0.0, B = 0.0, C = 0.0;
  SYNCM_CHECK(0, 0, 1, W_BASE, 0.278, 0.163, 1.0, 1.014, 0.28, 0.314, 1.0E-6, 0.77, 0.375, 0.228,
              A, B, C);
  SyncmInitArgs a;
  a.Format = 1;
  a.NQ = 1;
  a.InitMode = 0;
  a.Monitor = {1, 1, 1, 1, 1, 1};
  a.Ib = 5.02;
  a.Vb = 7.9674;
  a.w = W_BASE;
  a.Rn = 20.0;
  a.Xn = 0.0;
  a.H = 1.7;
  a.D = 0.01;
  a.Rsh = 300.0;
  a.Ra = A;
  a.Xl = B;
  // Xd, Xd'', Td''o, Xd', Td'o, the two refinement targets (off), Xq, Xq'',
  // Tq''o, Xq', Tq'o (one q-axis circuit: the last two unused).
  a.Axis = {1.014, 0.28, 0.039, 0.314, 6.55, 1.0E6, 1.0E6, 0.77, 0.375, 0.071, 1.0E6, 1.0E6};
  a.SatI = RVD10_1;
  a.SatV = RVD10_2;
  a.Init = {1.04, 0.75, 0.0, 0.0, 0.0};
  a.Tramp = 0.1;
  a.Kpc = 100.0;
  a.Tpc = 0.2;
  a.V2 = 1.04;
  a.theta2 = 0.75;
  SYNCM_INIT(a);
}

}  // namespace

void MAINDYNI() {
  const Share s = TAKE_DYNI_SHARE(MAIN_SIZE);

  // Dead band and exponential block of the dynamics part.
  std::span<double> band = TAKE_RTCF(4);
  band[0] = -0.5056;
  band[1] = 0.5056;
  band[2] = 0.0;
  band[3] = 1.0;
  std::span<double> decay = TAKE_RTCF(2);
  decay[0] = 1.0;
  decay[1] = -0.4926;

  SETCOMPID(s.IMOD, ID_MACHINE);
  set_up_machine();
  TAKE_RTCI() = 1;  // the selector's constant
  FAULT3_INIT(1.0E6, 0.0);

  SETCOMPID(s.IMOD, ID_BREAKERS);
  TAKE_RTCF() = 0.0;  // chopping current of the three breakers

  // The transformer bank: three single-phase units of a third of 120 MVA,
  // 13.8 kV to 230/sqrt3 kV, leakage 0.005 p.u., magnetising current 2 %;
  // then the six element-free branches and the bank's saturation.
  SETCOMPID(s.IMOD, ID_TRANSFORMERS);
  for (int32_t j = 1; j <= 3; ++j)
    TF_2WDG(s.ITRF + j, 0, 39.99999999999996, 60.0, 0.005, 0.0, 13.8, 132.79056191361397, 2.0);
  for (int32_t b = s.IBRCH + BR_EMPTY; b <= s.IBRCH + BR_EMPTY_LAST; ++b)
    RLC_BRANCH(b, s.ISS, 0, 0, 0, 0.0, 0.0, 0.0);
  TSAT21_INIT(s.IBRCH + BR_SATURATION, s.IBRCH + BR_SATURATION + 1, s.IBRCH + BR_SATURATION + 2,
              s.ISS, 39.99999999999996, 13.8, 0.2, 1.17, 60.0, 0.0, 2.0, 0.0);

  // The 230 kV source behind 0.001 ohm, its EMF from the terminal voltage
  // with no power flowing.
  SETCOMPID(s.IMOD, ID_SOURCE);
  ESYS65_B(3, 1, 1, 0, 1, s.ISS, s.IBRCH + BR_SOURCE, s.IBRCH + BR_SOURCE + 1,
           s.IBRCH + BR_SOURCE + 2, 0, 0, 0, 60.0, 60.0, 0.0, 230.0, 0.0, 0.0, 120.0, 230.0,
           230.0, 0.001, 80.0, 2.0, 0.001, 1.0, 0.01, 1.0, 80.0, 1.0, 0.1);
}

void MAINOUTI() {
  TAKE_OUTI_SHARE(MAIN_SIZE);
  TAKE_RTCF(OUT_RTCF);
}

}  // namespace kavro::station
