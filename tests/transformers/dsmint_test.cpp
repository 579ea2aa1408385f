// The TRANSFORMERS: section reader, as far as it goes until the transformer
// models exist: it passes over the section and defines no transformer.
#include <string>

#include "casefiles/casefiles.h"
#include "support/engine_test.h"
#include "transformers/transformers.h"

namespace kavro::test {
namespace {

class DsmintTest : public EngineTest {};

TEST_F(DsmintTest, PassesOverConsecutiveTransformerSections) {
  DATAFILE = DataPath("sections/transformers.dta");
  OPENFILE();
  RDCMNT();
  ASSERT_EQ(CURLINE, "TRANSFORMERS:");
  NTRF = 1;
  DSMINT(0);
  EXPECT_EQ(CURLINE, "VOLTAGES:");
  std::string r;
  EXPECT_EQ(UNIT_READ(MAPUNIT, r), IO_OK);
  EXPECT_EQ(r, " 1 0.5");
  EXPECT_EQ(NTRF, 1);
}

}  // namespace
}  // namespace kavro::test
