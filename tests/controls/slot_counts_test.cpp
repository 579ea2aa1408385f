// Every block takes the same slots on every call and every path: one table
// over the library, each call measured on the first step and on later ones,
// with the compute flag off, on error paths that go on, and with filters
// skipped. All the blocks run in one case, so each also finds its own slots
// and constants behind those of the blocks before it.
#include <array>
#include <cmath>

#include "control_test.h"
#include "network/network.h"

namespace kavro::test {
namespace {

using SlotCountTest = ControlTest;

// One row of the table. The rows are aggregates, so the order of the members is the order of the
// initialisers there, and a row for a block without a setup call stops after slots.
struct Use {
  const char* name;
  // Run once in each of the four steps. TIME and NSTEP stand inside the lambda bodies, so they are
  // read anew at each call and can steer a block onto another path from step to step.
  std::function<void()> call;
  // The whole struct is compared, so a count that a row leaves out is checked as well. Designated
  // initialisers must keep the order of this list.
  SlotUse slots;  // stor, storl, stori, storf, storc, rtcl, rtci, rtcf
  // For blocks whose constants are laid down before the first step. Left empty, it tests false and
  // the initialisation loop passes the row over.
  std::function<void()> setup = {};
  // What the setup call itself takes. In the rows that have one, its rtcl, rtci and rtcf counts
  // equal those of the run call, which steps over the same constants.
  SlotUse setup_slots = {};
};

// Shorthand for the rows that count in stor alone; the rest of SlotUse keeps its defaults.
SlotUse Stor(int32_t n) { return {.stor = n}; }

// The setups run in table order during initialisation, then the calls run in the same order within
// each step. That shared order lets a run call meet the constants of its own setup. A new row with
// a setup therefore needs its setup and its call in the same row, and calls must not be made
// conditional on the step.
TEST_F(SlotCountTest, EveryBlockTakesItsSlotsOnEveryPath) {
  Bench(50.0E-6, 3);
  for (int32_t k = 1; k <= 3; ++k) {
    // Nodes 1 to 3 are wired alike, which gives the meters that take node or branch numbers
    // something to refer to. The values they measure are not checked.
    NET_BRANCH(1, {.from = 0, .to = k, .R = 1.0, .E = 1.0, .source = true});
    NET_BRANCH(1, {.from = k, .to = 0, .R = 3.0});
  }
  // Three data rows of eleven numbers, the first behind three blanks. The widest FILEREAD row of
  // the table asks for eleven columns, so shorter lines here would not serve it.
  WriteFile("rows.txt", "header\n" + std::string(3, ' ') + "1 2 3 4 5 6 7 8 9 10 11\n"
                                   "2 3 4 5 6 7 8 9 10 11 12\n3 4 5 6 7 8 9 10 11 12 13\n");
  // Rows at x = 0 and x = 1, so the look-ups at 0.5 fall between them. Ten outputs are given
  // because one XYTABLE row asks for ten. The expected storf counts follow 2 (outputs + 1): 6 for
  // two outputs and 22 for ten.
  WriteFile("table.txt", "! x y1 .. y10\n0 1 2 3 4 5 6 7 8 9 10\n1 2 3 4 5 6 7 8 9 10 11\n");
  // This and the variables below are captured by reference, so they must be declared ahead of the
  // table and outlive the steps. Many rows share them and overwrite each other's results, which
  // does no harm because the test compares slot counts and not outputs.
  std::array<double, 2> pair{};
  std::array<double, 10> ten{};
  std::array<double, 11> eleven{};
  // Ten places for x followed by ten for each of up to ten outputs: 10 + 10 * 10 = 110, which is
  // also the rtcf count expected of XY_TABLE_T and XY_LOOKUP.
  std::array<double, 110> table{};
  // Makes the two x values 0 and 1. Left at 0 and 0 they would not ascend, and XY_TABLE_T would
  // end the run with its error.
  table[1] = 1.0;
  const std::array<double, 6> six{};
  double y = 0.0, z = 0.0, u = 0.0, v = 0.0;
  int32_t i = 0, j = 0;
  // Three steps long, which sets the sizes of the delay rows. DELAY_LINE takes min(n, N) + 2
  // slots: 3 + 2 = 5 with N = 10, 2 + 2 = 4 with N = 2, and 2 with N = 0. DELAY_INTERP takes 6 for
  // the delay of three steps and 3 for none.
  const double T = 3 * 50.0E-6;
  // A balanced set, 1.0 - 0.5 - 0.5 = 0, with the same values that the FWAV22 row passes one by
  // one.
  const std::array<double, 3> volts = {1.0, -0.5, -0.5};
  // Some counts depend on the arguments and must be worked out again when those change.
  // RMS_SAMPLED with 64 samples takes 64 + 5 = 69 storf. With 1000 it is held to the steps of a 50
  // Hz period, 0.02 / 50.0E-6 = 400, and takes 405. Other blocks appear twice with equal counts
  // because the path must not matter, as with SGEN11, which takes 11 for a sine, a band and bad
  // arguments.
  const Use uses[] = {
      // crossings
      {"KAVRO_ZCD", [&] { KAVRO_ZCD(TIME - 1e-4, pair); }, Stor(1)},
      {"ZCD_DIR", [&] { ZCD_DIR(TIME); }, Stor(1)},
      {"IZCD1", [&] { IZCD1(TIME, y); }, Stor(1)},
      {"KAVRO_SONON", [&] { KAVRO_SONON(TIME, 1e-4, T, 1, pair); }, {.stor = 1, .storf = 2}},
      {"SONON3", [&] { SONON3(TIME, T, 1, y); }, {.stor = 1, .storf = 2}},
      {"KAVRO_BINON", [&] { KAVRO_BINON(TIME, 1e-4, 0.0, 1.0, 1, pair); }, {.stor = 2, .storf = 1}},
      {"BINON3", [&] { BINON3(TIME, 1.0, 0, y); }, {.stor = 2, .storf = 1}},
      // delays
      {"DELAY_LINE n = 3", [&] { DELAY_LINE(T, 10, 1.0); }, Stor(5)},
      {"DELAY_LINE N = 2", [&] { DELAY_LINE(T, 2, 1.0); }, Stor(4)},
      {"DELAY_LINE n = 0", [&] { DELAY_LINE(T, 0, 1.0); }, Stor(2)},
      {"DELAY_INTERP d = 3", [&] { DELAY_INTERP(T, 10, 1.0); }, Stor(6)},
      {"DELAY_INTERP d = 0", [&] { DELAY_INTERP(0.0, 10, 1.0); }, Stor(3)},
      {"SAMPLE_HOLD", [&] { SAMPLE_HOLD(T, 1.0); }, Stor(2)},
      {"SHIFT_DELAY n = 4", [&] { SHIFT_DELAY(T, 4, 1.0); }, Stor(6)},
      {"TDELAY_RUN", [&] { TDELAY_RUN(1.0, y); }, {.stori = 1, .storf = 4, .rtcl = 1, .rtci = 1, .rtcf = 1},
       [&] { TDELAY(0, 10, T); }, {.rtcl = 1, .rtci = 1, .rtcf = 1}},
      {"TDELAY_RUN interpolated", [&] { TDELAY_RUN(1.0, y); },
       {.stori = 1, .storf = 5, .rtcl = 1, .rtci = 1, .rtcf = 1}, [&] { TDELAY(1, 10, T); },
       {.rtcl = 1, .rtci = 1, .rtcf = 1}},
      {"TDELAY_RUN n = 0", [&] { TDELAY_RUN(1.0, y); },
       {.stori = 1, .storf = 2, .rtcl = 1, .rtci = 1, .rtcf = 1}, [&] { TDELAY(0, 10, -T); },
       {.rtcl = 1, .rtci = 1, .rtcf = 1}},
      {"TDELAY2_RUN", [&] { TDELAY2_RUN(1.0, y); },
       {.stori = 1, .storf = 5, .rtcl = 1, .rtci = 2, .rtcf = 2}, [&] { TDELAY2(1, 10, 1, T, 2.0); },
       {.rtcl = 1, .rtci = 2, .rtcf = 2}},
      // continuous blocks
      {"DERIVATIVE", [&] { DERIVATIVE(1.0, TIME); }, Stor(1)},
      {"WASHOUT", [&] { WASHOUT(0.01, TIME); }, Stor(2)},
      {"INTEGRATOR", [&] { INTEGRATOR(0.0, -1.0, 1.0, 0.01, 1.0); }, Stor(3)},
      {"FILTER_2ND", [&] { FILTER_2ND(5, 1.0, 0.3, 300.0, 1.0); }, Stor(5)},
      {"LEAD_LAG", [&] { LEAD_LAG(0.01, 0.02, 1.0, 1.0); }, Stor(2)},
      {"LEAD_LAG T2 = 0", [&] { LEAD_LAG(0.01, 0.0, 1.0, 1.0); }, Stor(2)},
      {"RATE_LIMIT", [&] { RATE_LIMIT(1.0, 1.0, TIME); }, Stor(3)},
      {"RATE_LIMITF", [&] { RATE_LIMITF(1.0, 1.0, TIME, y); }, {.storf = 1}},
      {"PULSE_TIMER", [&] { PULSE_TIMER(T, T, 0.0, 1.0, 0.0, 1.0); }, Stor(3)},
      {"INTERP_2PT", [&] { INTERP_2PT(0.5, 0.0, 0.0, 1.0, 1.0); }, {}},
      {"PHASE_ACCUM", [&] { PHASE_ACCUM(300.0); }, {.storf = 2}},
      {"ROTATE3PH", [&] { ROTATE3PH(1.0, 2.0, 3.0, y, z, u, 50.0); }, Stor(2)},
      {"PI_CONTROL", [&] { PI_CONTROL(1.0, 0.1, -1.0, 1.0, 0.0, 1.0); }, Stor(3)},
      // meters
      {"RMS_FILTER", [&] { RMS_FILTER(1.0, 0.01); }, Stor(3)},
      {"PEAK_HOLD", [&] { PEAK_HOLD(std::sin(300.0 * TIME), 0.0); }, Stor(4)},
      {"PHASE_CROSS", [&] { PHASE_CROSS(std::sin(300.0 * TIME), 10.0, 300.0, 1.0); }, Stor(10)},
      {"RMS_3PH", [&] { RMS_3PH(1.0, 2.0, 3.0); }, {}},
      {"ANGLE_3PH", [&] { ANGLE_3PH(1, 2, 3, 3, 2, 1, y, z); }, {}},
      {"VRECT3PH", [&] { VRECT3PH(1, 1, 2, 3, 0.01); }, Stor(2)},
      {"Q3PH2", [&] { Q3PH2(1, 1, 2, 3, 0, 0, 0, 0.01); }, Stor(2)},
      {"P3PH2", [&] { P3PH2(1, 1, 2, 3, 0, 0, 0, 0.01); }, Stor(2)},
      {"PQVI1PH", [&] { PQVI1PH(1, 1, 2, 0.01); }, {.stor = 13, .storf = 2}},
      {"PQVI1PH reversed", [&] { PQVI1PH(1, 1, -2, 0.01); }, {.stor = 13, .storf = 2}},
      {"ANGLE_DQ3PH", [&] { ANGLE_DQ3PH(1, 1, 1.0, -0.5, -0.5, 0.01, 50.0, y); }, {.stori = 4, .storf = 11}},
      {"ANGLE_1PH", [&] { ANGLE_1PH(0, 0, std::sin(300.0 * TIME), 0.01, 50.0, y); }, {.stori = 4, .storf = 13}},
      {"VMAG_PU3PH notched", [&] { VMAG_PU3PH(1, 1, 2, 3, 1.0, 1.0, 377.0, y); }, Stor(35)},
      {"VMAG_PU3PH without notches", [&] { VMAG_PU3PH(1, 1, 2, 3, 2.0, 1.0, 377.0, y); }, Stor(35)},
      // RMS meters
      {"RMS1C_VOLT", [&] { RMS1C_VOLT(1, 1, 2, 0.01, 50.0, 0.0); }, Stor(10)},
      {"RMS1C_CDC", [&] { RMS1C_CDC(1, 1, 0, 0.01, 50.0, 0.0); }, Stor(10)},
      {"RMS1C_SIG", [&] { RMS1C_SIG(1.0, 0.01, 50.0, 0.0); }, Stor(10)},
      {"CRMS11", [&] { CRMS11(1, 2, 0.01, 50.0, 0.0); }, Stor(11)},
      {"SAMPLE_CLOCK", [&] { SAMPLE_CLOCK(64, 50.0, y, i, j); }, {.stori = 2, .storf = 2}},
      {"SAMPLE_AT", [&] { SAMPLE_AT(1, 0.5, 1.0, y); }, {.storf = 2}},
      {"MOVING_AVG", [&] { MOVING_AVG(NSTEP % 5, 4, 1.0, 0.0, y); }, {.storf = 5}},
      {"RMS_SAMPLED 64", [&] { RMS_SAMPLED(64, 50.0, 1.0, 1.0, 0.0, y); }, {.stori = 2, .storf = 69}},
      {"RMS_SAMPLED every step", [&] { RMS_SAMPLED(1000, 50.0, 1.0, 1.0, 0.0, y); },
       {.stori = 2, .storf = 405}},
      {"RMS_SAMP3PH", [&] { RMS_SAMP3PH(64, 1, 1, 2, 3, 50.0, 1.0, 0.0, y); }, {.stori = 2, .storf = 69}},
      // frequency meter and signal generator
      {"FWAV22", [&] { FWAV22(1.0, -0.5, -0.5, 1.0, 377.0, 0.02, y, z, u, v); }, Stor(22)},
      {"FWAV22_RUN", [&] { FWAV22_RUN(volts, y, z, u); }, {.stori = 7, .storf = 15, .rtcf = 7},
       [&] { FWAV22_INIT(1.0, 60.0, 0.02); }, {.rtcf = 7}},
      {"SGEN11 sine", [&] { SGEN11(1, 1.0, 50.0, 1, 1, 2, 0.0); }, Stor(11)},
      {"SGEN11 band", [&] { SGEN11(5, 1.0, 50.0, 3, 1, 2, 0.0); }, Stor(11)},
      {"SGEN11 bad arguments", [&] { SGEN11(5, 1.0, -50.0, 3, 1, 2, 0.0); }, Stor(11)},
      // run-time-constant blocks
      {"COUNTER_RUN", [&] { COUNTER_RUN(1, 0, 0, i); }, {.stori = 1, .rtci = 3},
       [&] { COUNTER(0, 3, 1); }, {.rtci = 3}},
      {"RAMP_RUN", [&] { RAMP_RUN(0.5, y); }, {.rtcf = 5}, [&] { RAMP(0.0, 1.0, 0.0, 2.0); }, {.rtcf = 5}},
      {"SURGE_RUN", [&] { SURGE_RUN(0.5, y); }, {.rtcl = 3, .rtcf = 9},
       [&] { SURGE(0.0, 1.0, 2.0, 3.0, 1.0); }, {.rtcl = 3, .rtcf = 9}},
      {"SAWTOOTH_RUN", [&] { SAWTOOTH_RUN(50.0, y); }, {.stori = 1, .storf = 1, .rtcf = 2},
       [&] { SAWTOOTH(1.0, 0.0); }, {.rtcf = 2}},
      {"TXFER_RUN", [&] { TXFER_RUN(0.5, y); }, {.rtcf = 7},
       [&] { TXFER_FUNC(0.0, 0.0, 1.0, 1.0, 0.0, 0.0); }, {.rtcf = 7}},
      {"COMPARE", [&] { COMPARE(1, 0.0, 1.0, i); }, {}},
      // files and tables
      {"FILEREAD one column", [&] { FILEREAD("rows.txt", 1, 1, 1, 0, 1.0e4, eleven); }, {.stori = 3, .storf = 35}},
      {"FILEREAD eleven", [&] { FILEREAD("rows.txt", 1, 11, 1, 1, 1.0e4, eleven); }, {.stori = 3, .storf = 35}},
      {"XY_LOOKUP", [&] { XY_LOOKUP(2, 1, 0, 0.5, ten); }, {.rtcf = 110},
       [&] { XY_TABLE_T(2, 1, table); }, {.rtcf = 110}},
      {"XYTABLE two outputs", [&] { XYTABLE("table.txt", 1, 2, 0, 0.5, ten); }, {.storl = 1, .stori = 3, .storf = 6}},
      {"XYTABLE ten outputs", [&] { XYTABLE("table.txt", 1, 10, 0, 0.5, ten); }, {.storl = 1, .stori = 3, .storf = 22}},
      {"TABLE_INTERP", [&] { TABLE_INTERP(2, std::array<double, 2>{0, 1}, std::array<double, 2>{0, 1}, 0.5); }, {}},
      // logic and timing
      {"MONOSTABLE", [&] { MONOSTABLE(1, T); }, Stor(2)},
      {"MONO_EDGE", [&] { MONO_EDGE(NSTEP % 2, T); }, Stor(3)},
      {"DELAY_ON", [&] { DELAY_ON(1, T); }, Stor(1)},
      {"PULSE_DELAY", [&] { PULSE_DELAY(1, 1, T, T, 0, i); }, {.stori = 1, .storf = 1}},
      {"FLIPFLOP_CK", [&] { FLIPFLOP_CK(1, 0, 0, 0, NSTEP % 2, i, j); }, Stor(2)},
      {"LOGIC_EQV", [&] { LOGIC_EQV(1, 1); }, {}},
      {"LOGIC_ANDOR", [&] { LOGIC_ANDOR(1, 1, 0, 0); }, {}},
      {"INTEG_COUNT", [&] { INTEG_COUNT(1, 0, T, T, 0); }, Stor(3)},
      {"OPPSIGN_FRAC", [&] { OPPSIGN_FRAC(std::sin(300.0 * TIME), std::cos(300.0 * TIME), y); }, Stor(3)},
      {"THD_CALC", [&] { THD_CALC(2, 1, std::array<double, 2>{1, 0.5}, pair); }, {}},
      // phase-locked loops and phase measurement
      {"PLL_ASIN", [&] { PLL_ASIN(1.0, -0.5, -0.5, 10, 100, 1, 50, y, z, u); }, Stor(3)},
      {"PLL_ATAN50", [&] { PLL_ATAN50(1.0, -0.5, -0.5, 10, 100, 1, 50, 0, 1.0, y, z, u); }, Stor(3)},
      {"PLL_ATAN20", [&] { PLL_ATAN20(1.0, -0.5, -0.5, 10, 100, 1, 50, 0, -1.0, y, z, u); }, Stor(3)},
      {"PLL_RTC", [&] { PLL_RTC(1.0, -0.5, -0.5, 10, 100, 0, -1.0, 1.2, 0.8, y, z, u); }, {.storf = 2, .rtcf = 2},
       [&] { PLL_RTC_INIT(1.0, 50.0); }, {.rtcf = 2}},
      {"PLL_RTC bad bounds", [&] { PLL_RTC(1.0, -0.5, -0.5, 10, 100, 0, 1.0, 0.5, 2.0, y, z, u); },
       {.storf = 2, .rtcf = 2}, [&] { PLL_RTC_INIT(1.0, 50.0); }, {.rtcf = 2}},
      {"REF60_ANGLES", [&] { std::array<double, 6> a{1.0}; REF60_ANGLES(1, a); }, {}},
      {"PHASE_MEAS", [&] { PHASE_MEAS(std::sin(300.0 * TIME), std::cos(300.0 * TIME), y, 1, 50.0, i); },
       {.stor = 2, .stori = 4, .storf = 2}},
      // firing
      {"FIRE_PULSE", [&] { FIRE_PULSE(NSTEP % 2, 0, 5, 1, T); }, {.stor = 3, .stori = 1}},
      {"FIRE_PULSE_R", [&] { FIRE_PULSE_R(1, 0, 1, i, T); }, {.stor = 3, .stori = 1, .rtci = 1},
       [&] { FIRE_INIT(5); }, {.rtci = 1}},
      {"VALVE6_ANGLE", [&] { VALVE6_ANGLE(six, six, 0.0, 50.0, y, z, u); }, {.stor = 12, .stori = 6, .storf = 6}},
      {"SAMPLE_TRIG internal", [&] { SAMPLE_TRIG(1.0, 1000.0, 0, 0.0, 0); }, Stor(5)},
      {"SAMPLE_TRIG triggered", [&] { SAMPLE_TRIG(1.0, 1000.0, 1, 0.0, 1); }, Stor(5)},
      {"LIMIT_CALC1", [&] { LIMIT_CALC1(1, 1, 1, 1, 1, 1, y, z); }, {}},
      {"LIMIT_CALC2", [&] { LIMIT_CALC2(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, y, z); }, Stor(3)},
      {"TCR_ORDER", [&] { TCR_ORDER(1, 1, 1, 1, 1); }, {}},
      {"SVCALLOC_RUN", [&] { SVCALLOC_RUN(0.5, 2.0, y, z); }, {.rtcf = 3},
       [&] { SVCALLOC(4, 0.1, 100.0, 100.0, 100.0); }, {.rtcf = 3}},
      // lags
      {"LAG_EXP", [&] { LAG_EXP(1.0, 0.01, 1.0, 0.0, 0, 1); }, Stor(8)},
      {"LAG_EXP not computing", [&] { LAG_EXP(1.0, 0.01, 1.0, 0.0, 1, 0); }, Stor(8)},
      {"DIFF_LAG", [&] { DIFF_LAG(1.0, 0.01, 1.0, 0.0, 0, NSTEP % 2); }, Stor(8)},
      {"LEADLAG_EXP", [&] { LEADLAG_EXP(0.01, 0.02, 1.0, 1.0, 0.0, NSTEP % 2, 1); }, Stor(8)},
      {"INTEG_LIM", [&] { INTEG_LIM(0.0, -1.0, 1.0, 0.01, 1.0, 0, NSTEP % 3 == 0); }, Stor(8)},
      {"PI_LIM", [&] { PI_LIM(1.0, 0.01, -1.0, 1.0, 0.0, 1.0, 0, 1); }, Stor(9)},
      {"PI_LIM reset, not computing", [&] { PI_LIM(1.0, 0.01, -1.0, 1.0, 0.0, 1.0, 1, NSTEP % 2); }, Stor(9)},
      {"LAG_BLOCK", [&] { LAG_BLOCK(0, 1, 1, 1.0, 0.01, 1.0, 0.0, -1.0, 1.0); }, {.stori = 2, .storf = 5}},
      {"LAG_BLOCK not computing", [&] { LAG_BLOCK(NSTEP % 2, 0, 0, 1.0, 0.01, 1.0, 0.0, -1.0, 1.0); },
       {.stori = 2, .storf = 5}},
      {"WASHOUT_BLK", [&] { WASHOUT_BLK(0, NSTEP % 3, 0, 1.0, 0.01, TIME, 0.0, 0.0, 0.0); }, {.stori = 2, .storf = 5}},
      {"LEADLAG_BLK", [&] { LEADLAG_BLK(0, 1, 0, 0.01, 0.0, 1.0, TIME, 0.0, 0.0, 0.0); }, {.stori = 2, .storf = 6}},
      {"LAG_LIMITED", [&] { LAG_LIMITED(1.0, 0.01, -1.0, 1.0); }, Stor(2)},
  };
  // Catches a block that ends the run, which would otherwise leave the rows after it unmeasured.
  const int status = ExitStatus([&] {
    BENCH_INIT([&] {
      for (const Use& s : uses)
        if (s.setup) {
          // Measured apart from the run call, so a mismatch here points at the setup and not at
          // the block's step code.
          EXPECT_EQ(SLOT_USE(s.setup), s.setup_slots) << s.name;
        }
    });
    // Four consecutive steps take NSTEP % 2 and NSTEP % 3 through all their remainders, so the
    // rows that use them as flags see both settings, besides the first step.
    for (int32_t n = 0; n < 4; ++n)
      BENCH_STEP([&] {
        // All the calls share one step, so the slot counters run on from row to row. EXPECT lets
        // the loop continue after a mismatch, but the rows behind it may then be working on
        // shifted slots, so start with the first failure reported.
        for (const Use& s : uses) EXPECT_EQ(SLOT_USE(s.call), s.slots) << s.name << " step " << n;
      });
  });
  // -1 is the status when nothing ended the run; a block stopping on an error, as the bad ratings
  // of SVCALLOC do, gives another value. The console text is added to show which message came with
  // it.
  EXPECT_EQ(status, -1) << Console();
}

}  // namespace
}  // namespace kavro::test
