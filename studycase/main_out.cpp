// The output part of Main, every step after the network solution: the
// machine's terminal currents on channels 3 to 5, the power through the
// three breakers, and the signals that the dynamics part of the next step
// reads: the terminal currents and the machine-bus voltages of this step's
// solution.
#include <span>

#include "controls/pq_meter.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"
#include "storage/storptrs.h"
#include "studycase/frame.h"
#include "studycase/main_layout.h"
#include "studycase/station.h"

namespace kavro::station {

using namespace main_case;

void MAINOUT() {
  const Share s = TAKE_OUT_SHARE(MAIN_SIZE);
  OPEN_MODULE_DATA(DATA_FILE, OUT_SECTION);

  int32_t p = NRTCF;
  TAKE_RTCF(OUT_RTCF);
  double VT[3], ISC[3];
  for (int32_t j = 0; j < 3; ++j) VT[j] = CBR(s.IBRCH + BR_METER + j, s.ISS);
  for (int32_t j = 0; j < 3; ++j) ISC[j] = SSNODEVDIFF(s.ISS, NODE(s.INODE + ND_MACHINE_BUS + j), 0);
  for (int32_t j = 0; j < 3; ++j) PGB(s.IPGB + CH_CURRENT + j) = VT[j];

  // The power through the breakers, in the order of their calls; neither P
  // nor Q feeds a signal of this case.
  double P = 0.0, Q = 0.0;
  PQ_METER(s.ISS, s.IBRCH + BR_BREAKER + 1, s.IBRCH + BR_BREAKER + 2, s.IBRCH + BR_BREAKER, 0, 0, 0,
           p, 0.02, P, Q);

  const auto sto = [&](int32_t k) -> double& { return STOF(s.ISTOF + k); };
  sto(rs::FIELD) = 1.0;
  sto(rs::ZERO) = 0.0;
  for (int32_t j = 0; j < 3; ++j) sto(rs::CURRENT + j) = VT[j];
  sto(rs::SINGLE) = 0.0;
  sto(rs::FAULT_AT) = 0.5056;
  sto(rs::TORQUE) = 1.0;
  sto(rs::ONE) = 1.0;
  sto(rs::GAIN) = RISE_GAIN;
  for (int32_t j = 0; j < 3; ++j) sto(rs::VT + j) = VT[j];
  for (int32_t j = 0; j < 3; ++j) sto(rs::ISC + j) = ISC[j];

  CLOSE_MODULE_DATA();
}

}  // namespace kavro::station
