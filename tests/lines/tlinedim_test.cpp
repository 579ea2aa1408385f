// The line sizing of the case scan, as far as it goes until the line data
// reader exists: it passes over the line sections and counts nothing.
#include <string>

#include "casefiles/casefiles.h"
#include "lines/lines.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

class TlineDimTest : public EngineTest {
 protected:
  void OpenLines() {
    DATAFILE = DataPath("sections/lines.dta");
    OPENFILE();
    RDCMNT();
    ASSERT_EQ(CURLINE, "TLINES:");
  }
  static std::string NextRecord() {
    std::string r;
    EXPECT_EQ(UNIT_READ(MAPUNIT, r), IO_OK);
    return r;
  }
};

TEST_F(TlineDimTest, PassesOverConsecutiveLineSections) {
  OpenLines();
  DIMTLINES = 3;
  TLINEDIM();
  EXPECT_EQ(CURLINE, "BRANCHES:");
  // The unit stands after the key that ended the line data.
  EXPECT_EQ(NextRecord(), " 1 2 R 1.0");
  EXPECT_EQ(NTLINE + NTLPHASE + NTLMFDTD, 0);
  EXPECT_EQ(DIMTLINES, 3);
}

TEST_F(TlineDimTest, ReturnsAtOnceOutsideALineSection) {
  OpenLines();
  CURLINE = "BRANCHES:";
  TLINEDIM();
  EXPECT_EQ(CURLINE, "BRANCHES:");
  EXPECT_EQ(NextRecord(), " 'line1' 2 1 0.0 1");
}

}  // namespace
}  // namespace kavro::test
