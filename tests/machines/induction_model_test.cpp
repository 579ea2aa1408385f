// The two forms of the induction machine as the engine runs them: the same
// machine from its data file at the nodes and from its arguments on
// branches, what each takes of the storage and writes into the network on
// its first step, and the ends of a run that its data or its integration
// make.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "induction_case.h"
#include "support/recording_case.h"

namespace kavro::test {
namespace {

class InductionModelTest : public InductionTest {
 protected:
  bool Ended() const { return EndedBy("INDUCMC"); }
  // The single-cage data file with one line replaced: `from` by `to`.
  void UseEdited(const std::string& from, const std::string& to) {
    ModelCaseTest::UseEdited("induction_single_cage.dta", from, to);
  }
};

// Peak magnitudes and worst differences of a set of series.
struct Compare {
  std::vector<double> peak, worst;
  void Add(const std::vector<double>& a, const std::vector<double>& b) {
    if (peak.empty()) peak.assign(a.size(), 0.0), worst.assign(a.size(), 0.0);
    for (std::size_t k = 0; k < a.size(); ++k) {
      peak[k] = std::max(peak[k], std::fabs(a[k]));
      worst[k] = std::max(worst[k], std::fabs(a[k] - b[k]));
    }
  }
};

// With damping branches of 20 Zb and a time constant of 10 steps the R-C
// branch beside each stator branch is the data-file form's terminal
// damping: conductance 1/(21 Zb), history decaying by 19/21 a step.
TEST_F(InductionModelTest, TheDataFileAndTheArgumentFormsRunTheSameStart) {
  const double seconds = 5.0, dt = 100.0E-6;
  std::vector<std::vector<double>> file;
  // The bus is dead at time zero and switched on in the next step: both
  // forms' damping starts at rest.
  UseData("induction_single_cage.dta");
  Bus(1.0, dt, seconds, 0, {}, false, 1);
  after = [&] {
    file.push_back({STOR(43), STOR(81), CBR(term.bus[0], 1), CBR(term.bus[1], 1),
                    CBR(term.bus[2], 1), VNODE(1, 1)});
  };
  ASSERT_EQ(RunFile(), -1) << Console();
  // The data as read from the file.
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(STOR(1 + k), data.R[k]);
  for (std::size_t k = 0; k < 12; ++k) EXPECT_EQ(STOR(6 + k), data.X[k]);
  EXPECT_EQ(STOR(18), data.S);
  EXPECT_EQ(STOR(19), data.V);
  EXPECT_EQ(STOR(20), data.wb);
  EXPECT_EQ(STOR(82), data.J);
  EXPECT_EQ(STOR(83), data.D);
  EXPECT_EQ(STOR(131), data.a);
  for (std::size_t k = 0; k < 20; ++k) {
    EXPECT_EQ(STOR(86 + k), data.curve1[k]);
    EXPECT_EQ(STOR(110 + k), data.curve2[k]);
  }

  ENGINE_RESET();
  Bus(1.0, dt, seconds, 1, {}, false, 1);
  Compare c;
  std::size_t i = 0;
  after = [&] {
    ASSERT_LT(i, file.size());
    c.Add(file[i++], {STOR(23), STOR(61), CBR(term.bus[0], 1), CBR(term.bus[1], 1),
                      CBR(term.bus[2], 1), VNODE(1, 1)});
  };
  ASSERT_EQ(RunArgs(), -1) << Console();
  EXPECT_EQ(i, file.size());
  EXPECT_GT(file.back()[0], 0.999);
  const char* names[] = {"speed", "torque", "current a", "current b", "current c", "voltage a"};
  for (std::size_t k = 0; k < c.peak.size(); ++k)
    EXPECT_LE(c.worst[k], 1.0E-9 * c.peak[k]) << names[k] << ": peak " << c.peak[k];
}

TEST_F(InductionModelTest, EachFormTakesItsStorageOnEveryStep) {
  for (int32_t form = 0; form < 2; ++form) {
    ENGINE_RESET();
    UseData("induction_single_cage.dta");
    Bus(1.0, 50.0E-6, 0.01, form);
    CallStorage calls;
    before = [&] { calls.Before(); };
    behind = [&] { calls.Behind(); };
    if (form == 1)
      setup = [&] {
        const Pointers p = Pointers::Now();
        SetupArgs();
        const Pointers d = Pointers::Now().Since(p);
        EXPECT_EQ(d.NRTCI, 1);
        EXPECT_EQ(d.NRTCF, 67);
        EXPECT_EQ(PointerText(d), PointerText(Pointers{.NRTCI = 1, .NRTCF = 67}));
      };
    ASSERT_EQ(form == 0 ? RunFile() : RunArgs(), -1) << Console();
    EXPECT_EQ(calls.other, 0);
    const Pointers want = form == 0 ? Pointers{.NEXC = 140, .NSTORF = 11}
                                    : Pointers{.NEXC = 77, .NRTCI = 1, .NRTCF = 67};
    EXPECT_EQ(PointerText(calls.first), PointerText(want)) << "form " << form;
  }
}

// The first step of the data-file form: the harmonic-solution entries, the
// nodes declared to the solution and the damping conductances in the stored
// matrix, for a cage rotor with a grounded star point, a wound rotor, and a
// star point on a node of its own.
TEST_F(InductionModelTest, TheFirstStepDeclaresTheMachinesTerminals) {
  const double zb = data.Zb(), wb = data.wb;
  const double xsub = 0.1 + 1.0 / (1.0 / 3.0 + 1.0 / 0.1);
  const double gd = 1.0 / (21.0 * zb);
  const double bus = 1.0E4;  // the bus's 1e-4 ohm to ground
  struct Entry {
    int32_t type, node;
    double value;
  };
  const struct {
    const char* what;
    const char* file;
    bool wound, star;
  } cases[] = {{"cage rotor", "induction_single_cage.dta", false, false},
               {"wound rotor", "induction_wound_rotor.dta", true, false},
               {"star point on node 4", "induction_single_cage.dta", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    UseData(c.file);
    const double zbr = c.wound ? zb / 4.0 : zb;
    Bus(1.0, 50.0E-6, 0.002, 0, {1.0, 1.0, 1.0});
    rotor = c.wound ? std::array<int32_t, 3>{4, 5, 6} : std::array<int32_t, 3>{0, 0, 0};
    neutral = c.star ? 4 : 0;
    ASSERT_EQ(RunFile(), -1) << Console();
    std::vector<Entry> want;
    for (int32_t k = 1; k <= 3; ++k) want.push_back({1, k, zb * xsub / wb});
    if (c.wound)
      for (int32_t k = 4; k <= 6; ++k) want.push_back({1, k, 0.1 * zb / wb});
    if (c.star) want.push_back({0, 4, zb});
    ASSERT_EQ(NHARM, static_cast<int32_t>(want.size()));
    for (std::size_t e = 0; e < want.size(); ++e) {
      const int32_t k = static_cast<int32_t>(e) + 1;
      EXPECT_EQ(HARMTYPE(k), want[e].type) << "entry " << k;
      EXPECT_EQ(HARMINT2(k), want[e].node) << "entry " << k;
      EXPECT_EQ(HARMINT3(k), 0);
      EXPECT_EQ(HARMINT8(k), 1);
      EXPECT_NEAR(HARMVAL1(k), want[e].value, 1.0E-12 * want[e].value) << "entry " << k;
    }
    // The conductances to ground as the first step left them (RUNRW01) and
    // those between two nodes (the stored matrix's off-diagonals).
    const View2<double> gm = GET_GM(1);
    const View2<int8_t> sp = GET_SPARS(1);
    for (int32_t k = 1; k <= 3; ++k) {
      EXPECT_NEAR(RUNRW01(k, 1), bus + (c.star ? 0.0 : gd), 1.0E-9) << k;
      EXPECT_NEAR(gm(k, 4), c.star ? gd : 0.0, 1.0E-15) << k;
      EXPECT_EQ(LTEST8(sp(k, 4)), c.star) << k;
      EXPECT_TRUE(LTEST(NETIW08(k, 1)));
    }
    for (int32_t k = 4; k <= 6; ++k) {
      const double own = 1.0 + (c.wound ? 1.0 / (21.0 * zbr) : 0.0);
      EXPECT_NEAR(RUNRW01(k, 1), own, 1.0E-12) << k;
      EXPECT_EQ(LTEST(NETIW08(k, 1)), c.wound || (c.star && k == 4)) << k;
    }
  }
}

// A star point grounded through a small resistance runs the machine as its
// grounded star point does.
TEST_F(InductionModelTest, AStarPointOnAGroundedNodeRunsAsAGroundedOne) {
  double te[2];
  for (int32_t star = 0; star < 2; ++star) {
    ENGINE_RESET();
    UseData("induction_single_cage.dta");
    Bus(1.0, 50.0E-6, 0.8, 0, {1.0E-5});
    neutral = star == 1 ? 4 : 0;
    win = 0.98;
    mode = 2;
    ASSERT_EQ(RunFile(), -1) << Console();
    te[star] = STOR(81);
  }
  EXPECT_NEAR(te[1], te[0], 1.0E-6 * te[0]);
  EXPECT_NEAR(te[0], SteadyTorque(data, 0.02), 0.01 * te[0]);
}

// The argument form's first step: its branches and their harmonic entries.
TEST_F(InductionModelTest, TheArgumentFormSetsItsBranchesOnTheFirstStep) {
  const double zb = data.Zb();
  const double xsub = 0.1 + 1.0 / (1.0 / 3.0 + 1.0 / 0.1);
  const double gsub = 50.0E-6 * data.wb / (2.0 * zb * xsub);
  Bus(1.0, 50.0E-6, 0.002, 1);
  ASSERT_EQ(RunArgs(), -1) << Console();
  const auto& s = term.model[0];
  const auto& d = term.damping[0];
  ASSERT_EQ(NHARM, 9);
  for (int32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE("phase " + std::to_string(k));
    const int32_t e = 2 * k + 1;
    EXPECT_EQ(HARMTYPE(e), 9);
    EXPECT_EQ(HARMINT2(e), s[k]);
    EXPECT_EQ(HARMINT8(e), 1);
    EXPECT_EQ(HARMTYPE(e + 1), 12);
    EXPECT_EQ(HARMINT2(e + 1), term.node[k]);
    EXPECT_EQ(HARMINT3(e + 1), 0);
    EXPECT_EQ(HARMINT8(e + 1), 1);
    EXPECT_NEAR(HARMVAL1(e + 1), 0.01 * zb, 1.0E-14);
    EXPECT_NEAR(HARMVAL2(e + 1), xsub * zb / data.wb, 1.0E-12);
    EXPECT_EQ(HARMVAL3(e + 1), -1.0);
    EXPECT_EQ(HARMTYPE(7 + k), 9);
    EXPECT_EQ(HARMINT2(7 + k), d[k]);
    EXPECT_TRUE(LTEST(DEFRDBR(s[k], 1)));
    EXPECT_NEAR(GEQ(s[k], 1), gsub, 1.0E-15);
    EXPECT_TRUE(LTEST(CAPACITR(d[k], 1)));
    EXPECT_NEAR(GEQ(d[k], 1), 1.0 / (21.0 * zb), 1.0E-15);
    EXPECT_NEAR(BRANCH_R(d[k], 1), 20.0 * zb, 1.0E-12);
  }
}

// mode 1: the speed is the input and the shaft torque is what the imposed
// acceleration needs (J dw/dt with no damping); mode 2 reports the load
// torque given.
TEST_F(InductionModelTest, AnImposedSpeedReportsTheShaftTorqueItNeeds) {
  for (const int32_t m : {1, 2}) {
    SCOPED_TRACE("mode " + std::to_string(m));
    ENGINE_RESET();
    UseData("induction_single_cage.dta");
    Bus(1.0, 50.0E-6, 0.2, 0);
    mode = m;
    Tin = 0.3;
    const double rate = 2.0;  // p.u. per second
    int32_t checked = 0;
    before = [&] { win = 0.5 + rate * TIME; };
    after = [&] {
      EXPECT_EQ(STOR(43), win);
      EXPECT_EQ(STOR(137), win);
      if (NSTEP == 0) return;
      const double want = m == 1 ? STOR(81) - data.J * rate : Tin;
      EXPECT_NEAR(STOR(136), want, 1.0E-9) << "step " << NSTEP;
      ++checked;
    };
    ASSERT_EQ(RunFile(), -1) << Console();
    EXPECT_GT(checked, 3000);
  }
}

TEST_F(InductionModelTest, BadDataEndsTheRun) {
  const std::string R = " 0.01 0.02 0.0 0.0 0.0";
  const std::string X = " 3.0 0.1 0.1 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0";
  const std::string SV = " 2.0 4.16 376.99111843077515";
  const std::string C1 = " 0 0 1 3 -1 -1 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
  const struct {
    const char* what;
    std::string from, to;
    std::vector<std::string> lines;  // on the console, in this order
  } cases[] = {
      {"a rated voltage below 0.001", SV, " 2.0 0.00099 376.99",
       {" Unrealistic rated voltage[ 0 : 0 ]"}},
      {"a number that does not read", X, " 3.0 0.1 0.1x 0 0 0 0 0 0 0 0 0",
       {" Error while reading data"}},
      {"records missing", C1, "DATADSO:", {" Error while reading data"}},
      {"a curve off the origin", C1, " 0 0.1 1 3 -1 -1 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
       {" ERROR in saturation data", " First point need to be 0,0 and Second point"}},
      {"no winding", X, " 0 0 0 0 0 0 0 0 0 0 0 0",
       {" Unable to find the inverse of the matrix[ 0 : 0 ]"}},
      {"a rotor resistance the step cannot follow", R, " 0.01 1.0E12 0 0 0",
       {" Integration Error:",
        " The values of winding parameters are:   R - too large, L - too small."}},
      {"no inertia with the speed solved", " 4.0 0.0 1.0", " 0.0 0.0 1.0",
       {" Inertia must be positive when the speed is solved[ 0 : 0 ]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    UseEdited(c.from, c.to);
    Bus(1.0, 50.0E-6, 0.05, 0);
    EXPECT_EQ(RunFile(), 0);
    std::size_t at = 0;
    for (const std::string& l : c.lines) {
      at = Console().find(l + "\n", at);
      EXPECT_NE(at, std::string::npos) << l << "\n" << Console();
    }
    EXPECT_TRUE(Ended()) << Console();
  }
  // 0.001 itself is a rated voltage.
  ENGINE_RESET();
  UseEdited(SV, " 0.002 0.001 376.99111843077515");
  Bus(1.0, 50.0E-6, 0.002, 0);
  EXPECT_EQ(RunFile(), -1) << Console();
}

TEST_F(InductionModelTest, BadArgumentsEndTheRun) {
  const struct {
    const char* what;
    int32_t nextra;
    double V;
    std::array<double, 5> R;
    const char* line;
    double J = 4.0;
  } cases[] = {
      {"a rated voltage below 0.001", 0, 0.00099, {0.01, 0.02}, " Unrealistic rated voltage[ 0 : 0 ]"},
      {"four additional rotor circuits", 4, 4.16, {0.01, 0.02},
       " Additional rotor circuits must be 0 to 3[ 0 : 0 ]"},
      {"a negative count of them", -1, 4.16, {0.01, 0.02},
       " Additional rotor circuits must be 0 to 3[ 0 : 0 ]"},
      {"a rotor resistance the step cannot follow", 0, 4.16, {0.01, 1.0E12},
       " Integration Error[ 0 : 0 ]"},
      {"no inertia with the speed solved", 0, 4.16, {0.01, 0.02},
       " Inertia must be positive when the speed is solved[ 0 : 0 ]", 0.0},
      {"a negative inertia", 0, 4.16, {0.01, 0.02},
       " Inertia must be positive when the speed is solved[ 0 : 0 ]", -1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    data.V = c.V;
    data.R = c.R;
    data.J = c.J;
    nextra = c.nextra;
    Bus(1.0, 50.0E-6, 0.05, 1);
    EXPECT_EQ(RunArgs(), 0);
    EXPECT_NE(Console().find(std::string(c.line) + "\n"), std::string::npos) << Console();
    EXPECT_TRUE(Ended()) << Console();
  }
  ENGINE_RESET();
  data = InductionData{};
  data.V = 0.001;
  data.S = 0.002;
  Bus(1.0, 50.0E-6, 0.002, 1);
  EXPECT_EQ(RunArgs(), -1) << Console();
  // An imposed speed needs no inertia.
  ENGINE_RESET();
  data = InductionData{};
  data.J = 0.0;
  mode = 1;
  win = 0.98;
  Bus(1.0, 50.0E-6, 0.002, 1);
  EXPECT_EQ(RunArgs(), -1) << Console();
}

TEST_F(InductionModelTest, TheDataFileFormRefusesAdditionalCircuitsBeyondThree) {
  for (const int32_t n : {4, -1}) {
    ENGINE_RESET();
    ClearConsole();
    UseData("induction_single_cage.dta");
    Bus(1.0, 50.0E-6, 0.002, 0);
    nextra = n;
    EXPECT_EQ(RunFile(), 0);
    EXPECT_NE(Console().find(" Additional rotor circuits must be 0 to 3[ 0 : 0 ]\n"),
              std::string::npos)
        << Console();
    EXPECT_TRUE(Ended()) << Console();
  }
}

}  // namespace
}  // namespace kavro::test
