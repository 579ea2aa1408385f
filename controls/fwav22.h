// The three-phase frequency and magnitude meter: the frequency from the
// intervals between the zero crossings of the three phase voltages (six a
// period), filtered every 1 ms of simulated time, the magnitude from the
// spread of the three voltages, and a zero-sequence unbalance notice. The
// all-in-one form takes a crossing at the step's TIME; the split form
// (set-up FWAV22_INIT, per step FWAV22_RUN) interpolates it inside the step.
#pragma once

#include <span>

namespace kavro {

// TS time constant of the deviation output (s), WO rated angular frequency
// (rad/s), VR rated voltage. Outputs: frequency in Hz, the filtered angular
// frequency wf, the deviation TS*(wT - WO) and the magnitude in the unit of
// the voltages. STOR 22.
void FWAV22(double va, double vb, double vc, double VR, double WO, double TS, double& Fout,
            double& Wout, double& Dout, double& Mout);
// F in Hz. RTCF 7: VR, WO, TS, m, m/TS, m*WO, 1/VR with m = max(DELT, 1 ms).
void FWAV22_INIT(double VR, double F, double TS);
// v: va, vb, vc. Outputs wf (rad/s), TS*(wT - WO) and the magnitude per
// unit of VR. STORI 7, STORF 15, RTCF 7.
void FWAV22_RUN(std::span<const double, 3> v, double& Wout, double& Dout, double& Mout);

}  // namespace kavro
