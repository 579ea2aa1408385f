// A snapshot written, read back and written again gives the same bytes, and
// every array the same bits: for a state whose every block is used, with
// values that need all 17 digits and names that a line reader would take for
// comments or keys, and for a case without subsystems.
#include <bit>
#include <cstring>
#include <functional>

#include "snap_tables.h"

namespace kavro::test {
namespace {

using SnapRoundTrip = SnapTest;

// The differing arrays, by name.
std::vector<std::string> Differing(const SnapTest::State& a, const SnapTest::State& b) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : a) {
    const auto it = b.find(name);
    if (it == b.end() || it->second != bytes) out.push_back(name);
  }
  return out;
}

TEST_F(SnapRoundTrip, WriteReadWriteGivesTheSameBytesAndEveryArrayItsBits) {
  struct Case {
    const char* what;
    std::function<void(SnapTest&)> fill;
  };
  const Case cases[] = {{"every block", [](SnapTest& t) { t.FillAll(); }},
                        {"no subsystems", [](SnapTest& t) { t.FillNoSubsystems(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    c.fill(*this);
    ASSERT_EQ(Write("first.snp"), -1) << Console();
    const State written = Save();

    // A new program reads it: every array is allocated from the snapshot's
    // own dimensions.
    ENGINE_RESET();
    ASSERT_EQ(Read("first.snp"), -1) << Console();
    EXPECT_EQ(Differing(written, Save()), std::vector<std::string>{});
    // The run goes on from the snapshot's step.
    NSTEP = SNAP_IIISNP;
    ASSERT_EQ(Write("second.snp"), -1) << Console();
    ExpectSameLines(ReadFile("second.snp"), ReadFile("first.snp"));
  }
}

// An empty node map writes an empty first line in the map block, which a
// read that takes a line for no values would take for the page subsystems.
TEST_F(SnapRoundTrip, AnEmptyFirstMapArrayLeavesTheOthersInPlace) {
  Allocate({{2, 2}, {7, 2}, {37, 1}, {13, 1}}, {0, 0});
  DELT = 5.0E-5;
  MAPFILE = "none.map";
  SUBS(1) = 2;
  SUBS(2) = 1;
  TX(1) = 0.1 + 0.2;
  ASSERT_EQ(Write("first.snp"), -1) << Console();
  ENGINE_RESET();
  ASSERT_EQ(Read("first.snp"), -1) << Console();
  EXPECT_EQ(SUBS(1), 2);
  EXPECT_EQ(SUBS(2), 1);
  EXPECT_EQ(TX(1), 0.1 + 0.2);
  EXPECT_EQ(NSUBS, 2);
  EXPECT_EQ(NNODE, 0);
}

TEST_F(SnapRoundTrip, RealsCarryAllSeventeenDigitsInTheirFields) {
  FillAll();
  ASSERT_EQ(Write("first.snp"), -1) << Console();
  const std::string text = ReadFile("first.snp");
  // 0.1 + 0.2 is 0.30000000000000004: sixteen digits would read back 0.3.
  EXPECT_NE(text.find(" 3.0000000000000004E-001"), std::string::npos);
  EXPECT_NE(text.find("-3.0000000000000004E-001"), std::string::npos);
  EXPECT_NE(text.find(" 3.3333333333333331E-001"), std::string::npos);
  EXPECT_NE(text.find("-1.0000000000000000E-300"), std::string::npos);
  EXPECT_NE(text.find(" 4.9406564584124654E-324"), std::string::npos);
  // The header and the parameters carry the time with the same digits.
  const std::vector<std::string> lines = TextLines(text);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], " 4.5000000000000000E+000  3.0000000000000004E-001  5.0000000000000002E-005");
  EXPECT_NE(text.find("\n SNAP_TIME      =  3.0000000000000004E-001\n"), std::string::npos);
}

// Files written before, with 16 digits in G and E form, still read.
TEST_F(SnapRoundTrip, SixteenDigitFormsStillRead) {
  FillNoSubsystems();
  STOR(1) = 0.5;
  STOR(2) = -2.5E-5;
  STOR(3) = 1.0 / 3.0;
  ASSERT_EQ(Write("new.snp"), -1) << Console();
  std::string text = ReadFile("new.snp");
  const std::string line = LinesBetween(text, "!STOR:", "!STOF:").at(1);
  const std::string old = "  0.5000000000000000     -0.2500000000000000E-004 0.3333333333333333     ";
  text.replace(text.find(line), line.size(), old);
  WriteFile("old.snp", text);
  ENGINE_RESET();
  ASSERT_EQ(Read("old.snp"), -1) << Console();
  EXPECT_EQ(STOR(1), 0.5);
  EXPECT_EQ(STOR(2), -2.5E-5);
  EXPECT_EQ(STOR(3), 0.3333333333333333);
}

}  // namespace
}  // namespace kavro::test
