// The compensator whose data the module's data file holds: it draws what
// the compensator set up from the ratings draws when given the same
// windings and elements, warns about its stage counts in boxes, takes the
// matrix from its lower triangle, takes its slots on every path, and
// refuses records that do not read or cannot make a circuit.
#include <algorithm>

#include "casefiles/casefiles.h"
#include "support/fixture_run.h"
#include "svc_support.h"

namespace kavro::test {
namespace {

constexpr const char* FILE_NAME = "svc.dta";

class SvcFileTest : public SvcTest {
 protected:
  // The compensator at nodes 1 to 3 on the same source, its records in
  // the data file.
  void BuildFile(const SvcData& data, const std::string& records) {
    NET_SETUP({.nodes = 6, .branches = 16, .delt = delt, .storage = 1200});
    SETCOMPID(3, 4);
    src = SOURCE3(1, 1, 115.0, 60.0, 0.01);
    d = data;
    WriteFile(Dir() / FILE_NAME, records);
    MODEL_INIT({});
  }
  int32_t taken = 0;  // STOR slots of the last call
  void StepFile(SvcControls& c) {
    MODEL_STEP([&] {
      SOURCE3_STEP(Now());
      const bool first = LTEST(FIRSTSTEP);
      if (first) OPEN_MODULE_DATA(FILE_NAME);
      const int32_t at = NEXC;
      SVC_FILE_STEP(d, 1, c);
      taken = NEXC - at;
      if (first) CLOSEFILE();
    });
  }
  // Source currents over n steps.
  std::vector<double> SourceCurrents() const {
    std::vector<double> v;
    for (int32_t b : src.b) v.push_back(CBR(b, 1));
    return v;
  }
};

// The same compensator both ways, through a stage switching: the terminal
// currents agree within 0.2 % of the rated current (the file form takes pi
// as 3.14 in its compensation conductance, 1.732 in its saturation scale,
// and the damping history from the advanced voltages: that one step's lead
// of its damping current alone is G w DELT V, 0.13 % of the rated current
// at 25 us whatever the ratings, 0.26 % at 50 us).
TEST_F(SvcFileTest, EqualsTheFormFromRatings) {
  SvcData data;
  data.NC0 = 2;
  delt = 25.0E-6;
  ramp = 0.02;
  const int32_t STEPS = 4800;
  auto controls = [](int32_t n, SvcControls& c) {
    c.alpha = (n < 2400 ? 120.0 : 135.0) * SVC_DEG;
    if (n == 1600) c.request = 1;
  };
  std::vector<std::vector<double>> run;
  {
    Build(data);
    SvcControls c;
    for (int32_t n = 0; n < STEPS; ++n) {
      controls(n, c);
      Step(c);
      run.push_back(SourceCurrents());
    }
    EXPECT_EQ(c.nstages, 3);
  }
  const SvcElements e = SVC_ELEMENTS(d);
  ENGINE_RESET();
  BuildFile(data, SVC_FILE_DATA(data, e));
  SvcControls c;
  double worst = 0.0;
  for (int32_t n = 0; n < STEPS; ++n) {
    controls(n, c);
    StepFile(c);
    const std::vector<double> now = SourceCurrents();
    for (std::size_t k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(now[k] - run[n][k]));
  }
  EXPECT_EQ(c.nstages, 3);
  const double rated = data.S / (std::sqrt(3.0) * data.V1) * std::sqrt(2.0);
  EXPECT_LT(worst, 0.002 * rated);
  EXPECT_GT(worst, 0.0);
  // One harmonic entry, the three nodes marked.
  EXPECT_EQ(NHARM, 1);
  EXPECT_EQ(HARMTYPE(1), 6);
  EXPECT_NEAR(HARMVAL1(1), data.x13 * (data.V1 * data.V1 / data.S) / SVC_W, 1e-3 * HARMVAL1(1));
  for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(NETIW08(n, 1), LTRUE);
}

// Fifteen stages asked for: both boxes, in order, and ten stages.
TEST_F(SvcFileTest, StageCountBoxes) {
  SvcData data;
  data.NCAP = 15;
  data.NC0 = 15;
  SvcData ratings;
  const SvcElements e = SVC_ELEMENTS(ratings);
  BuildFile(data, SVC_FILE_DATA(data, e));
  SvcControls c;
  ClearConsole();
  StepFile(c);
  const std::vector<std::string> expect = {
      " ***************************************************",
      " * WARNING   WARNING   WARNING   WARNING   WARNING *",
      " * ------------------------------------------------*",
      " * The maximum number of capacitor stages entered  *",
      " * in the eleventh line of SVC data in DATAFILE    *",
      " * cannot be greater then 10. Thus, NCAP=10 is set.*",
      " ***************************************************",
      " ***************************************************",
      " * WARNING   WARNING   WARNING   WARNING   WARNING *",
      " * ------------------------------------------------*",
      " * The initial number of capacitor stages entered  *",
      " * in the eleventh line of SVC data in DATAFILE    *",
      " * can not be greater then the number of capacitor *",
      " * stages NCAP, thus NC0=NCAP is set.              *",
      " ***************************************************"};
  EXPECT_EQ(ConsoleLines(), expect);
  EXPECT_EQ(c.nstages, 10);
  EXPECT_EQ(STOR(2 + 374), 10.0);
  for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(STOR(2 + 255 + k), 10.0);
}

// Values above the diagonal of the inductance matrix change nothing.
TEST_F(SvcFileTest, UpperTriangleIgnored) {
  SvcData data;
  const SvcElements e = SVC_ELEMENTS(data);
  auto run = [&](double upper) {
    ENGINE_RESET();
    BuildFile(data, SVC_FILE_DATA(data, e, upper));
    SvcControls c;
    for (int32_t n = 0; n < 100; ++n) StepFile(c);
    return std::vector<double>(&STOR(1), &STOR(1) + 389);
  };
  const std::vector<double> lower = run(0.0);
  EXPECT_EQ(run(123.0), lower);
  EXPECT_EQ(run(-1.0E9), lower);
}

// 389 slots for the file form and 241 for the other, on every path.
TEST_F(SvcFileTest, SlotsOnEveryPath) {
  struct Case {
    const char* what;
    std::function<void(SvcData&, SvcControls&)> change;
  };
  const Case cases[] = {
      {"in service", {}},
      {"out of service", [](SvcData&, SvcControls& c) { c.enable = 0; }},
      {"loop held", [](SvcData&, SvcControls& c) { c.noPLL = 1; }},
      {"no sub-steps", [](SvcData& x, SvcControls&) { x.NSUB = 0; }},
      {"no refinement", [](SvcData& x, SvcControls&) { x.NREP = 1; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SvcData data;
    SvcControls c;
    if (k.change) k.change(data, c);
    ENGINE_RESET();
    BuildFile(data, SVC_FILE_DATA(data, SVC_ELEMENTS(SvcData{})));
    for (int32_t n = 0; n < 30; ++n) {
      c.request = n == 10 ? 1 : 0;
      StepFile(c);
      ASSERT_EQ(taken, 389) << n;
    }
    ENGINE_RESET();
    Build(data);
    for (int32_t n = 0; n < 30; ++n) {
      c.request = n == 10 ? 1 : 0;
      int32_t used = 0;
      MODEL_STEP([&] {
        SOURCE3_STEP(src);
        const int32_t at = NEXC, rf = NRTCF, ri = NRTCI;
        SVC_STEP(d, c);
        used = NEXC - at;
        EXPECT_EQ(NRTCF - rf, 131);
        EXPECT_EQ(NRTCI - ri, 4);
      });
      ASSERT_EQ(used, 241) << n;
    }
  }
}

// Records that do not read, or cannot make a circuit, end the run on the
// first step under the routine's name, with the reader's text or a message
// naming the value.
TEST_F(SvcFileTest, RefusedRecords) {
  struct Case {
    const char* what;
    std::function<std::string(std::string)> edit;
    std::string text;  // a line of the console
  };
  SvcData data;
  const SvcElements e = SVC_ELEMENTS(data);
  const std::string good = SVC_FILE_DATA(data, e);
  auto line11 = [&](const std::string& to) {
    return [to](std::string t) {
      const std::size_t a = t.find("! Cstage");
      const std::size_t b = t.find('\n', t.find('\n', a) + 1);
      return t.substr(0, t.find('\n', a) + 1) + to + t.substr(b);
    };
  };
  const Case cases[] = {
      {"a value that does not read",
       [](std::string t) {
         const std::size_t a = t.find("! L, R1");
         return t.insert(t.find('\n', a) + 1, " 0.5x");
       },
       " Error while reading data"},
      {"NC0 below 0", line11(" 100.0 10000.0 4 -1 5.0"),
       " Unrealistic initial number of capacitor stages: NC0 = -1[ 3 : 4 ]"},
      {"NCAP below 0", line11(" 100.0 10000.0 -3 0 5.0"),
       " Unrealistic number of capacitor stages: NCAP = -3[ 3 : 4 ]"},
      {"Cmin 0", line11(" 100.0 10000.0 4 0 0.0"),
       " Unrealistic capacitance of a group without stages: Cmin = 0.0[ 3 : 4 ]"},
      {"Rdis 0", line11(" 100.0 0.0 4 0 5.0"),
       " Unrealistic discharge resistance: Rdis = 0.0[ 3 : 4 ]"},
      {"singular windings",
       [&](std::string) {
         SvcElements z = e;
         z.l9.fill(0.0);
         return SVC_FILE_DATA(data, z);
       },
       " The winding inductance matrix of the compensator is singular[ 3 : 4 ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    SvcControls ctl;
    const int status = ExitStatus([&] {
      BuildFile(data, c.edit(good));
      StepFile(ctl);
    });
    EXPECT_EQ(status, 0);
    const std::vector<std::string> lines = ConsoleLines();
    EXPECT_TRUE(HasLine(lines, c.text)) << Console();
    EXPECT_TRUE(HasLine(lines, AbortLine("SVC_FILE"))) << Console();
  }
}

}  // namespace
}  // namespace kavro::test
