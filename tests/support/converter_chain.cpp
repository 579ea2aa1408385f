/*
 * Runs one converter's controls in a fixed sequence, with earlier results feeding later blocks:
 * loop angle to references, references to pulses, meters to lags, lagged voltage to the
 * controller. Blocks take their storage slots in call order, so the sequence must be the same in
 * every step.
 */
#include "converter_chain.h"

#include "controls/crossings.h"
#include "controls/firing.h"
#include "controls/fwav22.h"
#include "controls/lags.h"
#include "controls/pll.h"
#include "controls/rmsmeters.h"
#include "storage/arrays.h"
#include "storage/parameters.h"

namespace kavro::test {

void CHAIN_INIT(const ChainData& d) { FWAV22_INIT(d.vbase, d.fnom, 0.02); }

void CHAIN_STEP(const ChainData& d, ChainOut& o) {
  const std::array<double, 3> v = {VNODE(d.na, d.ss), VNODE(d.nb, d.ss), VNODE(d.nc, d.ss)};
  PLL_ATAN20(v[0], v[1], v[2], d.kp, d.ki, d.vbase, d.fnom, 0.0, -1.0, o.angle, o.error, o.freq);
  o.ref[0] = o.angle;
  REF60_ANGLES(1, o.ref);
  // In seconds: at 50 Hz a third of the 20 ms cycle, 6.67 ms.
  const double width = 1.0 / (3.0 * d.fnom);  // 120 degrees
  for (std::size_t k = 0; k < 6; ++k) KAVRO_SONON(o.ref[k], d.alpha, width, 1, o.pulse[k]);
  FWAV22_RUN(v, o.wf, o.dev, o.mag);
  RMS_SAMP3PH(64, d.ss, d.na, d.nb, d.nc, d.fnom, 1.0, d.vbase, o.rms);
  o.vfilt = LAG_BLOCK(0, 1, 0, 1.0, 0.02, o.rms, 0.0, 0.0, 0.0);
  o.ffilt = LAG_BLOCK(0, 1, 1, 1.0, 0.05, o.freq, 0.0, 0.9 * d.fnom, 1.1 * d.fnom);
  o.order = PI_LIM(0.5, 0.05, 5.0, 150.0, 30.0, d.vbase - o.vfilt, 0, 1);
  o.fire = FIRE_PULSE(o.pulse[0][0] > 0.5 ? 1 : 0, 0, 1000000, 0, 2.5 * DELT);
}

}  // namespace kavro::test
