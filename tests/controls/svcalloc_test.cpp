// The compensator controller's susceptance allocation: the per-unit
// susceptances of its ratings, the reactor's share of an order, and the
// messages of ratings that give none.
#include "control_test.h"

namespace kavro::test {
namespace {

class SvcAllocTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    Bench();
    SETCOMPID(5, 6);
  }
};

// Four stages behind 0.1 per unit of leakage, 100 MVAr each way on 100 MVA.
TEST_F(SvcAllocTest, SusceptancesAndOrders) {
  const int32_t at = NRTCF;
  SVCALLOC(4, 0.1, 100.0, 100.0, -100.0);
  EXPECT_EQ(NRTCF - at, 3);
  EXPECT_NEAR(RTCF(at), -10.0, 1e-12);
  EXPECT_NEAR(RTCF(at + 1), -1.1111111, 1e-7);
  EXPECT_NEAR(RTCF(at + 2), 0.22727273, 1e-8);
  struct Case {
    double bref, nin, btcr;
  };
  const double bt = RTCF(at), blmax = RTCF(at + 1), bs = RTCF(at + 2);
  const Case cases[] = {{0.5, 2.0, 0.025304592},
                        {0.25, 1.0, 0.018796069},
                        {-0.5, 0.0, -0.5625},
                        {1.0, 4.0, TCR_ORDER(1.0, 4.0, bs, bt, blmax)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bref);
    NRTCF = at;
    double btcr = 0.0, bl = 0.0;
    SVCALLOC_RUN(c.bref, c.nin, btcr, bl);
    EXPECT_EQ(NRTCF - at, 3);
    EXPECT_NEAR(btcr, c.btcr, 1e-9);
    EXPECT_EQ(btcr, TCR_ORDER(c.bref, c.nin, bs, bt, blmax));
    EXPECT_EQ(bl, blmax);
  }
  // Without stages the order is shared by the reactor and the leakage.
  NRTCF = at;
  double btcr = 0.0, bl = 0.0;
  SVCALLOC_RUN(-0.5, 0.0, btcr, bl);
  EXPECT_NEAR(btcr, -0.5 / (1.0 - blmax / bt), 1e-15);
}

// Every failed rating is reported, in order, before the one end.
TEST_F(SvcAllocTest, UnrealisticRatings) {
  struct Case {
    const char* what;
    int32_t n;
    double X, QL, QC;
    std::vector<std::string> messages;
  };
  const std::string STAGES = "Unrealistic number of capacitor stages",
                    LEAK = "Unrealistic transformer leakage reactance",
                    IND = "Unrealistic inductive reactive power",
                    CAP = "Unrealistic capacitive reactive power";
  const Case cases[] = {
      {"no stages: stage and capacitive", 0, 0.1, 100.0, 100.0, {STAGES, CAP}},
      {"negative stages: stage only", -1, 0.1, 100.0, 100.0, {STAGES}},
      {"no leakage", 4, 0.0, 100.0, 100.0, {LEAK}},
      {"no reactor", 4, 0.1, 0.0, 100.0, {IND}},
      {"no capacitors", 4, 0.1, 100.0, 1.0E-21, {CAP}},
      {"all of them", 0, -1.0, 0.0, 0.0, {STAGES, LEAK, IND, CAP}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    Bench();
    SETCOMPID(5, 6);
    ClearConsole();
    EXPECT_EQ(ExitStatus([&] { SVCALLOC(c.n, c.X, 100.0, c.QL, c.QC); }), 0);
    std::vector<std::string> expect;
    for (const std::string& m : c.messages) expect.push_back(" " + m + "[ 5 : 6 ]");
    const std::vector<std::string> tail = AbortTail("SVCALLOC");
    expect.insert(expect.end(), tail.begin(), tail.end());
    EXPECT_EQ(ConsoleLines(), expect);
  }
}

// An order whose split has no finite answer leaves the reactor without a
// share rather than passing an infinite one on.
TEST_F(SvcAllocTest, ZeroDenominator) {
  const int32_t at = NRTCF;
  SVCALLOC(4, 0.1, 100.0, 100.0, 100.0);
  const double bt = RTCF(at), blmax = RTCF(at + 1), bs = RTCF(at + 2);
  // 1 = (BLmax + 2 nin Bs)/Bt.
  const double nin = (bt - blmax) / (2.0 * bs);
  NRTCF = at;
  double btcr = 1.0, bl = 0.0;
  SVCALLOC_RUN(0.3, nin, btcr, bl);
  if (1.0 - (blmax + 2.0 * nin * bs) / bt == 0.0) {
    EXPECT_EQ(btcr, 0.0);
  }
  EXPECT_TRUE(std::isfinite(btcr));
}

}  // namespace
}  // namespace kavro::test
