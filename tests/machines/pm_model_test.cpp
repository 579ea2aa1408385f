// The five-state machine's two forms as the engine runs them: what each
// takes of the storage, what its first step writes into the network, and
// the data it refuses.
#include <string>
#include <vector>

#include "pm_case.h"
#include "support/recording_case.h"

namespace kavro::test {
namespace {

// Runs the five-state machine for a few milliseconds on shorted terminals, then reads the engine's
// storage, branch tables and console instead of its waveforms. A case puts its data in place, by
// editing the data file or by changing the fields of data, builds the terminals with Net and runs
// one form. Net has to come before the run, because the machine call takes its branches from term.
// Cases in a loop reset the engine first, so that counts such as NHARM start afresh. A normal run
// returns -1 and a refused one 0.
class PmModelTest : public PmTest {};

TEST_F(PmModelTest, EachFormTakesItsStorageOnEveryStep) {
  for (const bool args : {false, true}) {
    SCOPED_TRACE(args ? "argument form" : "data-file form");
    ENGINE_RESET();
    UseData("five_state_magnet.dta");
    Net(50.0E-6, 0.01, true, args);
    CallStorage calls;
    before = [&] { calls.Before(); };
    behind = [&] { calls.Behind(); };
    // Runs for the argument form alone: RunFile passes no init, and RunModel then returns before
    // it looks at setup. As setup replaces the form's own set-up, it must call SetupArgs itself.
    setup = [&] {
      const Pointers p = Pointers::Now();
      SetupArgs();
      EXPECT_EQ(PointerText(Pointers::Now().Since(p)), PointerText(Pointers{.NRTCF = 37}));
    };
    ASSERT_EQ(args ? RunArgs() : RunFile(), -1) << Console();
    EXPECT_EQ(calls.other, 0);
    // The argument form moves NRTCF by 37 in the set-up and by 37 again in the step's call.
    const Pointers want = args ? Pointers{.NSTORF = 10, .NRTCF = 37} : Pointers{.NSTORF = 30};
    EXPECT_EQ(PointerText(calls.first), PointerText(want));
  }
}

// The data-file form on two nodes, the third phase unconnected: its damping
// branches, and an inductance entry and the Norton flag for each connected
// node only.
TEST_F(PmModelTest, TheDataFileFormDeclaresItsConnectedNodes) {
  // Only the file changes: data.Rs and data.Ns keep -1 and 10, so the checks below write out 5 and
  // 2.
  UseEdited("five_state_magnet.dta", " -1.0 10.0", " 5.0 2.0");
  Net(50.0E-6, 0.002, true, false);
  ASSERT_EQ(RunFile({1, 2, 0}), -1) << Console();
  const auto& d = term.damping[0];
  // Three entries for the damping branches, then one for each of the two connected nodes.
  ASSERT_EQ(NHARM, 5);
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(HARMTYPE(k + 1), 9);
    EXPECT_EQ(HARMINT2(k + 1), d[k]);
    // Rs 5 p.u. with a time constant of 2 steps.
    EXPECT_NEAR(BRANCH_R(d[k], 1), 5.0 * data.Zb(), 1.0E-12);
    EXPECT_NEAR(BRANCH_R(d[k], 1) * BRANCH_C(d[k], 1), 2.0 * DELT, 1.0E-18);
  }
  for (int32_t k = 1; k <= 2; ++k) {
    EXPECT_EQ(HARMTYPE(3 + k), 1);
    EXPECT_EQ(HARMINT2(3 + k), k);
    EXPECT_EQ(HARMINT3(3 + k), 0);
    EXPECT_EQ(HARMINT8(3 + k), 1);
    // With Xd = 1, 13.8 kV / (4.184 kA x 377 rad/s) = 8.75 mH.
    EXPECT_NEAR(HARMVAL1(3 + k), data.Xd * data.VLL / (data.Ib() * data.w()), 1.0E-12);
    EXPECT_TRUE(LTEST(NETIW08(k, 1)));
  }
  EXPECT_FALSE(LTEST(NETIW08(3, 1)));
  EXPECT_EQ(CURINJ(3, 1), 0.0);
  // X''d = 1 - 0.9 x 0.9 / 1 = 0.19 and Zb = 1.9044 ohm, so Rm = 38.39 ohm at 50 us and its
  // inverse is 0.02605.
  EXPECT_NEAR(CURINJ(1, 1), 1.0 / data.Rm(DELT), 1.0E-12);
}

// The argument form's first step: branches of 1/Rm written by the machine,
// R-C branches, and the inductance entries of the machine branches; Rs at or
// below 0 leaves the R-C branches open and their capacitance at 0.
TEST_F(PmModelTest, TheArgumentFormSetsItsBranchesOnTheFirstStep) {
  for (const double rs : {5.0, 0.0, -1.0}) {
    SCOPED_TRACE("Rs " + std::to_string(rs));
    ENGINE_RESET();
    data.Rs = rs;
    data.Ns = 2.0;
    Net(50.0E-6, 0.002, true, true);
    ASSERT_EQ(RunArgs(), -1) << Console();
    // The capacitance in microfarads that gives a time constant of Ns steps: for Rs = 5 p.u., 100
    // us / 9.522 ohm = 10.5.
    EXPECT_EQ(RTCF(11), rs > 0.0 ? 1.0E6 * DELT * 2.0 / (rs * data.Zb()) : 0.0);
    const auto& m = term.model[0];
    const auto& d = term.damping[0];
    ASSERT_EQ(NHARM, 9);
    for (int32_t k = 0; k < 3; ++k) {
      EXPECT_TRUE(LTEST(DEFRDBR(m[k], 1)));
      EXPECT_NEAR(GEQ(m[k], 1), 1.0 / data.Rm(DELT), 1.0E-15);
      EXPECT_EQ(HARMTYPE(k + 1), 9);
      EXPECT_EQ(HARMINT2(k + 1), m[k]);
      EXPECT_EQ(HARMTYPE(4 + k), 9);
      EXPECT_EQ(HARMINT2(4 + k), d[k]);
      EXPECT_EQ(HARMTYPE(7 + k), 1);
      EXPECT_EQ(HARMINT2(7 + k), term.node[k]);
      EXPECT_EQ(HARMINT3(7 + k), 0);
      // The same inductance as in the data-file form, since sqrt 3 times Zb is VLL / Ib.
      EXPECT_NEAR(HARMVAL1(7 + k), std::sqrt(3.0) * data.Xd * data.Zb() / data.w(), 1.0E-12);
      if (rs > 0.0) {
        EXPECT_TRUE(LTEST(CAPACITR(d[k], 1)));
        // The trapezoidal rule adds DELT / (2C) to the resistance R; with RC = 2 DELT that is R /
        // 4, hence the factor 1.25.
        EXPECT_NEAR(1.0 / GEQ(d[k], 1), 5.0 * data.Zb() * 1.25, 1.0E-9);
      } else {
        EXPECT_TRUE(LTEST(DEFRDBR(d[k], 1)));
        EXPECT_EQ(GEQ(d[k], 1), 0.0);
      }
    }
  }
}

TEST_F(PmModelTest, TheArgumentFormRefusesAxesWithoutMagnetisingReactance) {
  // By the formulas of PmData, Xkdd = 0.81 brings X''d to 1 - 0.81 / 0.81 = 0, but for rounding,
  // and Xkqq = 0.4 brings X''q to 0.6 - 0.25 / 0.4 = -0.025. In the last case both are negative
  // and the d axis is the one reported.
  const struct {
    const char* what;
    double Xd, Xq, Xkdd, Xkqq, Xl;
    const char* text;
  } cases[] = {
      {"Xd at the leakage", 0.1, 0.6, 1.0, 0.6, 0.1, "Xd must be greater than leakage reactance"},
      {"Xq below the leakage", 1.0, 0.05, 1.0, 0.6, 0.1,
       "Xq must be greater than leakage reactance"},
      {"a d damper that is the magnetising reactance", 1.0, 0.6, 0.81, 0.6, 0.1,
       "Unrealistic D axis data"},
      {"a q damper below it", 1.0, 0.6, 1.0, 0.4, 0.1, "Unrealistic Q axis data"},
      {"both axes wrong", 1.0, 0.6, 0.5, 0.3, 0.1, "Unrealistic D axis data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    // The checks search the whole console, where text left from the case before could match.
    ClearConsole();
    data.Xd = c.Xd;
    data.Xq = c.Xq;
    data.Xkdd = c.Xkdd;
    data.Xkqq = c.Xkqq;
    data.Xl = c.Xl;
    Net(50.0E-6, 0.002, true, true);
    EXPECT_EQ(RunArgs(), 0);
    EXPECT_NE(Console().find(std::string(" ") + c.text + "[ 0 : 0 ]\n"), std::string::npos)
        << Console();
    // First and last match coincide when the text occurs once; for the two leakage cases it is
    // absent and both are npos.
    EXPECT_EQ(Console().find("axis data["), Console().rfind("axis data[")) << "one message";
    EXPECT_TRUE(EndedBy("PM_MACHINE")) << Console();
  }
}

TEST_F(PmModelTest, TheDataFileFormRefusesItsWrongData) {
  // Both strings must equal a whole line of the file, leading blank included, or the edit fails
  // its assertion.
  const std::string axes = " 1.0 0.6 0.9 0.5 1.0 0.6 0.1";
  // This is data.Rm at the 50 us step that Net is given below.
  const std::string rm = " 38.391991992399355";
  const struct {
    const char* what;
    std::string from, to, line;
  } cases[] = {
      {"a d axis whose damper is the magnetising reactance", axes, " 1.0 0.6 0.9 0.5 0.81 0.6 0.1",
       " Unrealistic D axis data\n"},
      {"a q axis whose damper is below it", axes, " 1.0 0.6 0.9 0.5 1.0 0.4 0.1",
       " Unrealistic Q axis data\n"},
      {"no Norton resistance", rm, " 0.0", " Unrealistic Norton resistance\n"},
      {"a negative one", rm, " -38.4", " Unrealistic Norton resistance\n"},
      {"a number that does not read", rm, " 38.4ohm", " Error while reading data\n"},
      {"a record missing", rm, "DATADSO:", " Error while reading data\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    UseEdited("five_state_magnet.dta", c.from, c.to);
    Net(50.0E-6, 0.002, true, false);
    EXPECT_EQ(RunFile(), 0);
    EXPECT_TRUE(Has(c.line)) << Console();
    EXPECT_TRUE(EndedBy("PM_MACHINE")) << Console();
  }
}

}  // namespace
}  // namespace kavro::test
