// The layout of the synchronous machine's storage: the 375-slot block that
// each machine keeps in STOR (slot k is STOR(n + k), n being NEXC when the
// machine's step begins) and the run-time constants that its set-up writes
// for the step (offsets from NRTCI and NRTCF at the set-up). Every slot can
// be chosen as a monitored output, so the numbers are part of the interface.
#pragma once

#include <cstdint>

namespace kavro::syncm {

constexpr int32_t BLOCK = 375;  // STOR slots per machine
constexpr int32_t NRTCI_MACHINE = 10;  // RTCI per machine
constexpr int32_t NRTCF_MACHINE = 98;  // RTCF per machine
constexpr int32_t MAXSAT = 10;  // points of the saturation curve

// ---- block slots ----
constexpr int32_t SRC_ON = 1;        // start-up source active (1.0)
constexpr int32_t SRC_THETA = 2;     // angle of the start-up source, rad
constexpr int32_t IMD = 3;           // magnetizing currents, d and q
constexpr int32_t IMQ = 4;
constexpr int32_t PSID = 5;          // flux linkages
constexpr int32_t PSIQ = 6;
constexpr int32_t ITERM = 7;         // 7-9: terminal currents a, b, c, kA
constexpr int32_t FORMAT = 11;
constexpr int32_t QFLAG = 12;        // 1.0 with two q-axis circuits
constexpr int32_t FROMFLOW = 13;     // 0 when the initial state was given
constexpr int32_t IB = 16;           // base current, kA
constexpr int32_t VB = 17;           // base voltage, kV
constexpr int32_t OMEGA = 18;        // base angular frequency, rad/s
constexpr int32_t RN = 19;           // neutral resistance and reactance, p.u.
constexpr int32_t XN = 20;
constexpr int32_t H = 21;            // inertia constant, s
constexpr int32_t D = 22;            // mechanical damping, p.u.
constexpr int32_t VD_W = 23;         // vd/w, field voltage/w, vq/w at the step start
constexpr int32_t VF_W = 24;
constexpr int32_t VQ_W = 25;
constexpr int32_t RA = 26;
constexpr int32_t XL = 27;
constexpr int32_t RSH = 28;
constexpr int32_t XMD = 31;          // 31-36: the d-axis circuit
constexpr int32_t RF = 32;
constexpr int32_t XF = 33;
constexpr int32_t RKD = 34;
constexpr int32_t XKD = 35;
constexpr int32_t XFKD = 36;
constexpr int32_t DCIRCUIT_GIVEN = 37;  // 1e6 when the circuit was given directly
constexpr int32_t XMQ = 41;          // 41-46: the q-axis circuit
constexpr int32_t RKQ1 = 42;
constexpr int32_t XKQ1 = 43;
constexpr int32_t RKQ2 = 44;
constexpr int32_t XKQ2 = 45;
constexpr int32_t XKQ12 = 46;
constexpr int32_t DDATA = 51;        // 51-57: d-axis manufacturer data
constexpr int32_t QDATA = 61;        // 61-65: q-axis manufacturer data
constexpr int32_t MARK66 = 66;       // 1e6
constexpr int32_t RAWCURVE = 71;     // 71-90: the raw curve as (I, V) pairs
constexpr int32_t NSAT = 91;         // points of the curve kept
constexpr int32_t SATI = 100;        // 100 + i: scaled magnetizing current of point i
constexpr int32_t SATPSI = 120;      // 120 + i: scaled flux of point i
constexpr int32_t SATSLOPE = 140;    // 140 + i: slope of segment i
constexpr int32_t INIT_THETA = 161;  // 161-165: initial rotor angle, id, iq, ifd, speed
constexpr int32_t INIT_ID = 162;
constexpr int32_t INIT_IQ = 163;
constexpr int32_t INIT_IFD = 164;
constexpr int32_t INIT_SPEED = 165;
constexpr int32_t FLOW = 166;        // 166-169: V, angle, P, Q of the load flow
constexpr int32_t KPC = 170;
constexpr int32_t TPC = 171;
constexpr int32_t TRAMP = 172;
constexpr int32_t RAMP = 173;        // slope of the source-magnitude ramp, kV/s
constexpr int32_t UNITS_BUILT = 174; // unit factor of the last conductances
constexpr int32_t SRC_DW = 175;      // frequency offset of the start-up source, rad/s
constexpr int32_t SRC_DTHETA = 176;  // its integral, rad
constexpr int32_t ANGCTL_ON = 177;   // angle control started
constexpr int32_t ANGCTL_THETA = 178;  // source angle at its start
constexpr int32_t GL_UNIT = 179;     // subtransient conductance per unit factor, S
constexpr int32_t DINV = 175;        // 175 + 6i .. 180 + 6i: d-axis inverse of segment i
constexpr int32_t QINV = 251;        // 251-256: q-axis inverse
constexpr int32_t INV_TPC = 257;
constexpr int32_t INV_KPC = 258;
constexpr int32_t XD_SUM = 259;      // Xmd + Xl
constexpr int32_t INV_SBASE = 260;   // 1/(3 Vb Ib)
constexpr int32_t G_SRC = 261;       // conductance of 0.01 p.u., S
constexpr int32_t G_SH = 262;        // shunt conductance per phase, S
constexpr int32_t G_SUB = 263;       // w/(2 X''d Zb)
constexpr int32_t VF_SCALE = 264;    // sqrt2 w Rf/Xmd
constexpr int32_t EF_SCALE = 265;    // Xmd/sqrt2
constexpr int32_t ROW_A = 266;       // 266-268, 269-271: alpha and beta rows
constexpr int32_t ROW_B = 269;
constexpr int32_t ROWT_A = 272;      // 272-274, 275-277: the rows turned by w DELT
constexpr int32_t ROWT_B = 275;
constexpr int32_t RA_W = 281;        // 281-285: Ra, Rf, Rkd, Rkq1, Rkq2 times w
constexpr int32_t RF_W = 282;
constexpr int32_t RKD_W = 283;
constexpr int32_t RKQ1_W = 284;
constexpr int32_t RKQ2_W = 285;
constexpr int32_t INV_W = 286;
constexpr int32_t ACCEL = 287;       // w/(2H)
constexpr int32_t SBASE = 288;       // 3 Vb Ib, MVA
constexpr int32_t DT_MADE = 289;     // time step of the step coefficients
constexpr int32_t THETA = 290;       // rotor angle, rad
constexpr int32_t SPEED = 291;       // rotor speed, rad/s
constexpr int32_t SPEED_CORR = 292;
constexpr int32_t RELEASED_AT_START = 293;
constexpr int32_t RELEASED = 294;
constexpr int32_t SRC_MAG = 295;     // start-up source, p.u., and its angle one step back
constexpr int32_t SRC_THETA0 = 296;
constexpr int32_t P_RELEASE = 297;
constexpr int32_t Q_RELEASE = 298;
constexpr int32_t ID = 301;          // 301-306: id, ifd, ikd, iq, ikq1, ikq2
constexpr int32_t IFD = 302;
constexpr int32_t IKD = 303;
constexpr int32_t IQ = 304;
constexpr int32_t IKQ1 = 305;
constexpr int32_t IKQ2 = 306;
constexpr int32_t I0_OLD = 310;      // zero-sequence current, previous and present, kA
constexpr int32_t I0 = 311;
constexpr int32_t Z0_G = 312;        // 312-315: zero-sequence coefficients
constexpr int32_t Z0_H = 313;
constexpr int32_t VN_V = 314;
constexpr int32_t VN_I = 315;
constexpr int32_t VN = 316;          // neutral voltage, kV
constexpr int32_t IN = 317;          // neutral current, kA
constexpr int32_t T_RELEASE = 318;
constexpr int32_t ZB = 319;
constexpr int32_t INV_ZB = 320;
constexpr int32_t GS_BUILT = 321;    // source conductance last stamped
constexpr int32_t SRC_PHASE = 322;
constexpr int32_t SRC_HIST = 323;    // 323-325: source history currents
constexpr int32_t SRC_IPREV = 326;   // 326-328: source currents of the previous step
constexpr int32_t INV_VB = 329;
constexpr int32_t PF_ON = 330;
constexpr int32_t PF = 331;          // filtered P, Q
constexpr int32_t QF = 332;
constexpr int32_t P_PREV = 333;
constexpr int32_t Q_PREV = 334;
constexpr int32_t F02_A = 335;       // 0.02 s filter
constexpr int32_t F02_B = 336;
constexpr int32_t SRC_EPREV = 340;   // 340-342: source voltages of the previous step
constexpr int32_t GS_PREV = 343;
constexpr int32_t F04_A = 345;       // 0.04 s filter
constexpr int32_t F04_B = 346;
constexpr int32_t TE_PREV = 347;
constexpr int32_t TEF = 348;
constexpr int32_t F06_A = 349;       // 0.06 s filter
constexpr int32_t F06_B = 350;
constexpr int32_t DAMP_STATE = 351;  // 351-356: (input, output) per phase
constexpr int32_t G_DAMP = 368;      // terminal damping conductance per unit factor
constexpr int32_t G_DAMP_H = 369;
constexpr int32_t DAMP_DECAY = 370;
constexpr int32_t DAMP_HIST = 371;   // 371-373
constexpr int32_t SPEED10 = 374;     // 374, 375: ten times the speed, integer and remainder
constexpr int32_t SPEED10_REM = 375;

// ---- run-time constants ----
namespace rtci {
constexpr int32_t FORMAT = 0;
constexpr int32_t NQ = 1;
constexpr int32_t FROMFLOW = 2;
constexpr int32_t NSAT = 3;
constexpr int32_t MONITOR = 4;  // 4-9
}  // namespace rtci

namespace rtcf {
constexpr int32_t IB = 0;
constexpr int32_t VB = 1;
constexpr int32_t OMEGA = 2;
constexpr int32_t RN = 3;
constexpr int32_t XN = 4;
constexpr int32_t H = 5;
constexpr int32_t D = 6;
constexpr int32_t RA = 7;
constexpr int32_t XL = 8;
constexpr int32_t RSH = 9;
constexpr int32_t DCIRCUIT = 10;  // 10-15
constexpr int32_t QCIRCUIT = 16;  // 16-21
constexpr int32_t DATA = 22;      // 22-31
constexpr int32_t QDATA2 = 32;    // 32, 33
constexpr int32_t INIT = 34;      // 34-37 and the speed at 38
constexpr int32_t INIT_SPEED = 38;
constexpr int32_t FLOW = 39;      // 39-42
constexpr int32_t TRAMP = 43;
constexpr int32_t KPC = 44;
constexpr int32_t TPC = 45;
constexpr int32_t SATI_RAW = 46;  // 46-55
constexpr int32_t SATV_RAW = 56;  // 56-65
constexpr int32_t SATI = 66;      // 66-75
constexpr int32_t SATPSI = 76;    // 76-85
constexpr int32_t SATSLOPE = 86;  // 86-95
constexpr int32_t SRC_MAG = 96;   // kV RMS
constexpr int32_t SRC_THETA = 97;
}  // namespace rtcf

}  // namespace kavro::syncm
