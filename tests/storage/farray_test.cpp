// The engine's array, view and fixed-text types: column-major layout from 1,
// bounds checks that end the run naming the array, allocation state, and
// texts compared without their trailing blanks.
#include <cstdint>
#include <functional>
#include <string>

#include "support/engine_test.h"

namespace kavro::test {
namespace {

class FArrayTest : public EngineTest {
 protected:
  // Runs f, which must end the run through an array fault; returns the
  // fault's console line (the line before the abnormal end's frame).
  std::string FaultLine(const std::function<void()>& f) {
    ClearConsole();
    EXPECT_EQ(ExitStatus(f), 0);
    const auto lines = ConsoleLines();
    EXPECT_GE(lines.size(), 2u);
    EXPECT_NE(Console().find(" ERROR: Abnormal termination of KAVRO by FARRAY      \n"),
              std::string::npos);
    return lines.empty() ? "" : lines[0];
  }
};

// Element (i, j, k, l) lies at (i-1) + (j-1) e1 + (k-1) e1 e2 + (l-1) e1 e2 e3.
TEST_F(FArrayTest, ElementsLieColumnByColumnFromOne) {
  FArray<int32_t, 1> a1{"A1"};
  FArray<int32_t, 2> a2{"A2"};
  FArray<int32_t, 3> a3{"A3"};
  FArray<int32_t, 4> a4{"A4"};
  ASSERT_EQ(a1.allocate(5), 0);
  ASSERT_EQ(a2.allocate(3, 4), 0);
  ASSERT_EQ(a3.allocate(2, 3, 4), 0);
  ASSERT_EQ(a4.allocate(2, 3, 2, 3), 0);
  EXPECT_EQ(a4.size(), 36u);
  a1(5) = 15;
  a2(3, 1) = 31;
  a2(1, 2) = 12;
  a3(2, 3, 4) = 234;
  a3(1, 1, 2) = 112;
  a4(2, 1, 2, 3) = 2123;
  EXPECT_EQ(a1.data()[4], 15);
  EXPECT_EQ(a2.data()[2], 31);
  EXPECT_EQ(a2.data()[3], 12);
  EXPECT_EQ(a3.data()[23], 234);
  EXPECT_EQ(a3.data()[6], 112);
  EXPECT_EQ(a4.data()[1 + 0 * 2 + 1 * 6 + 2 * 12], 2123);
  // Nothing else was written.
  int nonzero = 0;
  for (std::size_t i = 0; i < a4.size(); ++i) nonzero += a4.data()[i] != 0;
  EXPECT_EQ(nonzero, 1);
}

TEST_F(FArrayTest, IndexOutOfRangeEndsTheRunNamingTheArray) {
  FArray<double, 1> v{"VNODE"};
  FArray<int32_t, 2> m{"IEF"};
  FArray<double, 3> t{"TRFYOLD"};
  FArray<int32_t, 4> q{"MONLIST2"};
  ASSERT_EQ(v.allocate(4), 0);
  ASSERT_EQ(m.allocate(5, 2), 0);
  ASSERT_EQ(t.allocate(3, 3, 2), 0);
  ASSERT_EQ(q.allocate(2, 3, 1, 2), 0);
  const struct {
    std::function<void()> use;
    std::string line;
  } cases[] = {
      {[&] { v(0) = 1.0; }, " ERROR: Index out of range: VNODE(0) in an array of extents (4)"},
      {[&] { v(5) = 1.0; }, " ERROR: Index out of range: VNODE(5) in an array of extents (4)"},
      {[&] { m(6, 1) = 1; }, " ERROR: Index out of range: IEF(6,1) in an array of extents (5,2)"},
      {[&] { m(1, 3) = 1; }, " ERROR: Index out of range: IEF(1,3) in an array of extents (5,2)"},
      {[&] { m(-1, 1) = 1; }, " ERROR: Index out of range: IEF(-1,1) in an array of extents (5,2)"},
      {[&] { t(1, 1, 3) = 1.0; },
       " ERROR: Index out of range: TRFYOLD(1,1,3) in an array of extents (3,3,2)"},
      {[&] { q(2, 3, 2, 1) = 1; },
       " ERROR: Index out of range: MONLIST2(2,3,2,1) in an array of extents (2,3,1,2)"},
      // Reading is checked as well as writing.
      {[&] { static_cast<void>(static_cast<const FArray<double, 1>&>(v)(9)); },
       " ERROR: Index out of range: VNODE(9) in an array of extents (4)"},
      // A 64-bit index is checked as given, not after cutting it to 32 bits
      // (2^32 + 1 would otherwise land on element 1).
      {[&] { v(int64_t{4294967297}) = 1.0; },
       " ERROR: Index out of range: VNODE(4294967297) in an array of extents (4)"},
      {[&] { m(std::size_t{4294967298}, 1) = 1; },
       " ERROR: Index out of range: IEF(4294967298,1) in an array of extents (5,2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(FaultLine(c.use), c.line);
  // None of the faulty writes reached the storage.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(v(i), 0.0);
  for (std::size_t i = 0; i < m.size(); ++i) EXPECT_EQ(m.data()[i], 0);
}

TEST_F(FArrayTest, AllocationStateAndRelease) {
  FArray<double, 2> a{"GEQ"};
  EXPECT_FALSE(a.allocated());
  EXPECT_EQ(a.extent(1), 0);
  EXPECT_EQ(FaultLine([&] { a(1, 1) = 1.0; }), " ERROR: Array used before allocation: GEQ(1,1)");
  a.release();  // nothing to release
  ASSERT_EQ(a.allocate(2, 3), 0);
  a(2, 3) = 7.5;
  // A second allocation is refused and changes nothing.
  EXPECT_EQ(a.allocate(4, 4), 1);
  EXPECT_EQ(a.extent(1), 2);
  EXPECT_EQ(a(2, 3), 7.5);
  a.release();
  a.release();
  EXPECT_FALSE(a.allocated());
  EXPECT_EQ(a.extent(2), 0);
  EXPECT_EQ(FaultLine([&] { a(1, 1) = 1.0; }), " ERROR: Array used before allocation: GEQ(1,1)");
  // Allocated again: new extents, zero contents.
  ASSERT_EQ(a.allocate(4, 1), 0);
  EXPECT_EQ(a.extent(1), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(a(i, 1), 0.0);
  // An array with an extent of 0 has no element to index.
  FArray<int32_t, 1> e{"SUBSYSDIM"};
  ASSERT_EQ(e.allocate(0), 0);
  EXPECT_TRUE(e.allocated());
  EXPECT_EQ(FaultLine([&] { e(1) = 1; }),
            " ERROR: Index out of range: SUBSYSDIM(1) in an array of extents (0)");
}

TEST_F(FArrayTest, ViewsAreCheckedLikeArrays) {
  FArray<double, 2> g{"GM"};
  ASSERT_EQ(g.allocate(3, 2), 0);
  const View2<double> v(g.data(), 3, 2, "GM");
  v(3, 2) = 4.0;
  EXPECT_EQ(g(3, 2), 4.0);
  EXPECT_EQ(FaultLine([&] { v(4, 1) = 1.0; }),
            " ERROR: Index out of range: GM(4,1) in an array of extents (3,2)");
  EXPECT_EQ(FaultLine([&] { v(1, 0) = 1.0; }),
            " ERROR: Index out of range: GM(1,0) in an array of extents (3,2)");
  const View2<double> none;
  EXPECT_FALSE(none.valid());
  EXPECT_EQ(FaultLine([&] { none(1, 1) = 1.0; }), " ERROR: Array used before allocation: ?(1,1)");
}

TEST(FixedText, PaddedCutAndComparedWithoutTrailingBlanks) {
  const Text12 name("RDDIM");
  EXPECT_EQ(name.view(), "RDDIM       ");
  EXPECT_EQ(name.trimmed(), "RDDIM");
  EXPECT_EQ(name.len_trim(), 5);
  EXPECT_EQ(Text12("A_VERY_LONG_ROUTINE_NAME").view(), "A_VERY_LONG_");
  EXPECT_TRUE(Text12().is_blank());
  EXPECT_EQ(Text12("").view(), std::string(12, ' '));

  // Trailing blanks do not count; leading blanks and case do.
  EXPECT_TRUE(name == "RDDIM");
  EXPECT_TRUE(name == "RDDIM   ");
  EXPECT_TRUE(name == Text72("RDDIM"));
  EXPECT_FALSE(name == " RDDIM");
  EXPECT_FALSE(name == "rddim");
  EXPECT_FALSE(name == "RDDI");
  EXPECT_FALSE(Text72("ENDPAGE:") == "ENDPAGE");

  // Copies between lengths cut or pad.
  Text34 file("pages/a_rather_long_page_data_file_name.dta");
  EXPECT_EQ(file.view(), "pages/a_rather_long_page_data_file");
  Text72 wide(file);
  EXPECT_EQ(wide.str(), file.str() + std::string(38, ' '));

  // Positions and substrings from 1, inclusive.
  EXPECT_EQ(name.at(1), 'R');
  EXPECT_EQ(name.sub(2, 4), "DDI");
  EXPECT_EQ(name.sub(11, 20), "  ");
  EXPECT_EQ(name.sub(5, 4), "");
}

}  // namespace
}  // namespace kavro::test
