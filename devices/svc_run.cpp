// SVC_RUN: one network step of a compensator set up by SVC. Its primary
// voltages come from the injection branches, advanced by one step angle;
// the circuit is integrated inside the step; the branches then carry the
// primary currents, the saturation currents and the compensation of the
// conductance that the network sees.
#include <span>
#include <string_view>

#include "controls/slots.h"
#include "controls/threephase.h"
#include "devices/svc.h"
#include "devices/svc_core.h"
#include "storage/argchecks.h"
#include "storage/arrays.h"

namespace kavro {

void SVC_RUN(int32_t ss, int32_t b1, int32_t b2, int32_t b3, double alpha, int32_t& request,
             int32_t enable, int32_t& direction, int32_t& nstages, int32_t noPLL) {
  constexpr std::string_view NAME = "SVC_RUN";
  namespace rtc = svcrtc;
  const std::span<const double> rf = TAKE_RTCF(rtc::COUNT);
  const std::span<const int32_t> ri = TAKE_RTCI(rtc::COUNT_I);
  SvcWork& w = SVCWORK;
  const int32_t br[3] = {b1, b2, b3};
  const double e[3] = {-BRVOLT(ss, b1), -BRVOLT(ss, b2), -BRVOLT(ss, b3)};
  ROTATE3PH(e[0], e[1], e[2], w.VROT[0], w.VROT[1], w.VROT[2], rf[rtc::F]);
  const int32_t base = NEXC;
  const Slots<double> b = STOR_SLOTS(svcslot::run::BLOCK);

  // The constant matrices, once a call.
  svc::LOAD_MATRICES(&rf[rtc::GAM], &rf[rtc::TCRM], &rf[rtc::GAMB], &rf[rtc::VROW]);
  svc::Data d;
  svc::TAKE_ELEMENTS(&rf[rtc::L], d);
  d.decay = d.Cstage * d.Rdis;
  d.Kp = rf[rtc::KP];
  d.Ki = rf[rtc::KI];
  d.ncap = ri[rtc::NCAP];
  d.nc0 = ri[rtc::NC0];
  d.nsub = ri[rtc::NSUB];
  d.nrep = ri[rtc::NREP];
  w.NCAPW = d.ncap;

  svc::Controls c{alpha, request, enable, direction, nstages, noPLL};
  svc::State x{};
  const bool first = FIRST_STEP();
  svc::LOAD(b, svc::RUN_LAYOUT, d, first, c, x, NAME);
  svc::ADVANCE(b, svc::RUN_LAYOUT, d, first, c, x);

  // The branches: the primary currents after the step (those stored when
  // the circuit is not advanced), the saturation and the compensation.
  NEXC = base + svcslot::run::SATUR - 1;
  const double K = rf[rtc::K], g = rf[rtc::G];
  for (int32_t k = 0; k < 3; ++k) {
    double flux = 0.0;
    const double isat = SVC_SATUR(w.VROT[k], rf[rtc::XAIR], rf[rtc::KNEE], rf[rtc::V1],
                                  rf[rtc::ISCALE], rf[rtc::F], rf[rtc::T], flux);
    CCBR(br[k], ss) = enable >= 1 ? K * (isat - x[static_cast<std::size_t>(svc::XI + k)] +
                                         g * w.VROT[k])
                                  : K * g * w.VROT[k];
  }
}

}  // namespace kavro
