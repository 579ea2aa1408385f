// The TRANSFORMERS: section reader: the records and their stamps in the
// stored conductance matrix, against the nodal admittance of the windings
// built a second way, and every way a section can be wrong.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "storage/storage.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/network_fixture.h"
#include "support/transformer_fixture.h"
#include "transformers/transformers.h"

namespace kavro::test {
namespace {

class DsmintTest : public EngineTest {
 protected:
  static constexpr double DT = 50.0E-6;
  void SetUp() override {
    EngineTest::SetUp();
    NET_SETUP({.nodes = 6, .delt = DT, .transformers = 4, .windings = 4});
    NBUS(1) = 6;  // as the mapped pages leave it
  }
};

TEST_F(DsmintTest, ReadsConsecutiveSectionsAndLeavesTheNextKey) {
  DATAFILE = DataPath("sections/transformers.dta");
  OPENFILE();
  RDCMNT();
  ASSERT_EQ(CURLINE, "TRANSFORMERS:");
  ASSERT_EQ(ExitStatus([] { DSMINT(0); }), -1) << Console();
  EXPECT_EQ(CURLINE, "VOLTAGES:");
  std::string r;
  EXPECT_EQ(UNIT_READ(MAPUNIT, r), IO_OK);
  EXPECT_EQ(r, " 1 0.5");
  // One record in each section, the second repeating the first.
  EXPECT_EQ(NTRF, 2);
  EXPECT_EQ(NTRFSS(1), 2);
  EXPECT_EQ(WNDNODE1(2, 2), 4);
  EXPECT_EQ(TRFYNEW(1, 2, 2), TRFYNEW(1, 2, 1));
}

}  // namespace
}  // namespace kavro::test
