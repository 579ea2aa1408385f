// The switching-instant search: the crossing rule of every event code, the
// grouping of events within 1e-4, timed events, and the segment searches of
// arresters and user-defined switches.
#include <cmath>
#include <string>

#include "net_test.h"

namespace kavro::test {
namespace {

class InterpolTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    NET_SETUP({.nodes = 3, .branches = 6, .delt = 1.0E-4, .storage = 64});
    // Switches 1 to 3 from nodes 1 to 3 to ground, 1 S each, no history:
    // the current the new solution gives equals the node's VSOL.
    for (int32_t j = 1; j <= 3; ++j) NET_BRANCH(1, {.from = j, .to = 0, .R = 1.0, .sw = true});
    Options(true, false);
    NSTEP = 10;
    TIME = 10 * DELT;
    TPREV = 9 * DELT;
  }
  // Switch b watched with event code `code` and value c; its quantity goes
  // from `start` to `end` over the sub-step (the branch voltage, and with
  // 1 S the current as well).
  static void Watch(int32_t b, int32_t code, double c, double start, double end) {
    IORV(b, 1) = code;
    ISWFORCE(b, 1) = c;
    VNODE(b, 1) = start;
    CBR(b, 1) = start;
    VSOL(b) = end;
    NETIW12(b) = LTRUE;
  }
  static void Unwatch(int32_t b) { NETIW12(b) = LFALSE; }
  struct Found {
    double fevent, fgroup;
  };
  static Found Search(bool atinstant = false, double fstart = 0.0) {
    SOLCTX ctx = Ctx(1);
    Found f{-1.0, -1.0};
    INTERPOL(ctx, fstart, f.fevent, f.fgroup, false, atinstant);
    return f;
  }
};

TEST_F(InterpolTest, CrossingRules) {
  const double tol = 1.0E-10;
  const struct {
    const char* what;
    int32_t code;
    double c, start, end;
    double want;
  } cases[] = {
      {"current crossing 0 from +1 to -1", 2, 0.0, 1.0, -1.0, 0.5},
      {"the same rule for -2, rising", -2, 0.0, -1.0, 3.0, 0.25},
      {"current not reaching the value", 2, 0.0, 1.0, 0.5, 1.5},
      {"current rising above 1", 13, 1.0, 0.0, 3.0, 1.0 / 3.0},
      {"current already above at the start", 13, 1.0, 2.0, 3.0, 1.0E-4},
      {"current ending within the tolerance", 13, 1.0, 0.0, 1.0 + 0.5 * tol, 1.5},
      {"current falling below 0", -13, 0.0, 1.0, -1.0, 0.5},
      {"current already below at the start", -13, 0.0, -1.0, -2.0, 1.0E-4},
      {"voltage rising above 10", 3, 10.0, 0.0, 20.0, 0.5},
      {"voltage falling below 10", -3, 10.0, 20.0, 0.0, 0.5},
      {"voltage already above at the start", 3, 10.0, 15.0, 20.0, 1.0E-4},
      {"voltage crossing 5 downwards", 10, 5.0, 20.0, 0.0, 0.75},
      {"voltage crossing 5 upwards, code -10", -10, 5.0, 0.0, 20.0, 0.25},
      {"magnitude beyond |-10|", 4, -10.0, 0.0, -20.0, 0.5},
      {"magnitude already beyond", 4, 10.0, -15.0, -20.0, 1.0E-4},
      {"code -4 is never watched", -4, 10.0, 0.0, -20.0, 1.5},
      {"code 6 watches nothing", 6, 0.0, 1.0, -1.0, 1.5},
      {"code 0 watches nothing", 0, 0.0, 1.0, -1.0, 1.5},
      {"start and end within 1e-10", 13, 1.0, 1.0 + 0.4 * tol, 1.0 + 1.2 * tol, 1.0},
      {"a crossing right after the start", 2, 0.0, 1.0E-6, -1.0, 1.0E-4},
  };
  for (const auto& c : cases) {
    Watch(1, c.code, c.c, c.start, c.end);
    Unwatch(2);
    Unwatch(3);
    const Found f = Search();
    EXPECT_NEAR(SWBRDAT1(1, 1), c.want, 1e-12) << c.what;
    EXPECT_NEAR(f.fevent, c.want, 1e-12) << c.what;
    EXPECT_NEAR(f.fgroup, c.want, 1e-12) << c.what;
  }
}

TEST_F(InterpolTest, TimedEvents) {
  const struct {
    const char* what;
    int32_t code;
    double at;
    bool atinstant;
    double want;
  } cases[] = {
      {"inside the step", 8, 9.3 * DELT, false, 0.3},
      {"code -8", -8, 9.6 * DELT, false, 0.6},
      {"exactly at the step end", 8, 10 * DELT, false, (TIME - TPREV) / DELT},
      {"exactly at the sub-step start", 8, 9 * DELT, false, 1.5},
      {"beyond the step end", 8, 10.2 * DELT, false, 1.5},
      {"in a re-solution at an instant", 8, 9.3 * DELT, true, 1.5},
  };
  for (const auto& c : cases) {
    Watch(1, c.code, c.at, 0.0, 0.0);
    Unwatch(2);
    Unwatch(3);
    const Found f = Search(c.atinstant);
    EXPECT_NEAR(f.fevent, c.want, 1e-9) << c.what;
  }
}

TEST_F(InterpolTest, EventsWithin1e4AreGrouped) {
  const struct {
    const char* what;
    double x1, x2;  // fractions of switches 1 and 2 (current crossing 0)
    bool watch2;
    double fevent, fgroup;
  } cases[] = {
      {"two within 1e-4", 0.3, 0.30005, true, 0.3, 0.30005},
      {"the later one first in the list", 0.30005, 0.3, true, 0.3, 0.30005},
      {"two 2e-4 apart", 0.3, 0.3002, true, 0.3, 0.3},
      {"one event", 0.4, 0.0, false, 0.4, 0.4},
  };
  for (const auto& c : cases) {
    // A current from 1 to 1 - 1/x crosses 0 at x.
    Watch(1, 2, 0.0, 1.0, 1.0 - 1.0 / c.x1);
    if (c.watch2)
      Watch(2, 2, 0.0, 1.0, 1.0 - 1.0 / c.x2);
    else
      Unwatch(2);
    Watch(3, 6, 0.0, 0.0, 0.0);
    const Found f = Search();
    EXPECT_NEAR(f.fevent, c.fevent, 1e-12) << c.what;
    EXPECT_NEAR(f.fgroup, c.fgroup, 1e-12) << c.what;
    EXPECT_EQ(SWBRDAT1(3, 1), 1.5) << c.what;
  }
  // Two events at 0.99995 and 1.00005 of a sub-step that ends past the step:
  // the group would lie beyond the sub-step and is not returned.
  Watch(1, 2, 0.0, 1.0, 1.0 - 1.0 / 0.99995);
  Watch(2, 8, TPREV + 1.00005 * DELT, 0.0, 0.0);
  TIME = TPREV + 2.0 * DELT;
  const Found f = Search();
  EXPECT_NEAR(f.fevent, 0.99995, 1e-12);
  EXPECT_EQ(f.fgroup, 1.5);
}

TEST_F(InterpolTest, NothingWatched) {
  for (int32_t b = 1; b <= 3; ++b) Watch(b, 2, 0.0, 1.0, -1.0);
  for (int32_t b = 1; b <= 3; ++b) Unwatch(b);
  SWBRDAT1(2, 1) = 0.7;  // not watched: left as it is
  Found f = Search();
  EXPECT_EQ(f.fevent, 1.5);
  EXPECT_EQ(f.fgroup, 1.5);
  EXPECT_EQ(SWBRDAT1(2, 1), 0.7);
  NSWBR(1) = 0;
  f = Search();
  EXPECT_EQ(f.fevent, 1.5);
  EXPECT_EQ(f.fgroup, 1.5);
}

// The arrester's segment search on a characteristic with breakpoints at 0,
// 10 and 20 V: the segment change, its direction and the fraction of the
// crossing.
TEST_F(InterpolTest, ArresterSegmentSearch) {
  NET_ARRESTER(1, 1, 0, 1, {.g = {1e-6, 1.0, 100.0}, .e = {0.0, 5.0, 15.0}, .v = {0.0, 10.0, 20.0, 1e9}});
  Unwatch(2);
  Unwatch(3);
  const double J = 1.0E-10;
  const struct {
    const char* what;
    int32_t segment;
    double vs, ve;
    double x, direction;
  } cases[] = {
      {"up out of segment 0", 0, 5.0, 15.0, 0.5, 1.0},
      {"down out of segment 1", 1, 15.0, 5.0, 0.5, -1.0},
      {"up two segments: the first boundary", 0, 0.0, 25.0, 0.4, 1.0},
      {"negative voltage down out of segment 0", 0, -5.0, -15.0, 0.5, -1.0},
      {"negative voltage back up", -1, -15.0, -5.0, 0.5, 1.0},
      {"staying inside segment 1", 1, 12.0, 18.0, 1.5, 0.0},
      {"ending within 1e-10 of a breakpoint", 0, 5.0, 10.0 - 0.5 * J, 1.5, 0.0},
      {"starting at its own boundary", 1, 10.0 - 0.5 * J, 5.0, 1.0E-4, -1.0},
  };
  for (const auto& c : cases) {
    ISWFORCE(1, 1) = c.segment;
    VNODE(1, 1) = c.vs;
    VSOL(1) = c.ve;
    NETIW12(1) = LTRUE;
    const Found f = Search();
    EXPECT_NEAR(f.fevent, c.x, 1e-9) << c.what;
    EXPECT_EQ(SWBRDAT2(1, 1), c.direction) << c.what;
  }
}

// A user-defined switch whose current, with that of its companion branch,
// moves along breakpoints at 0, 1, 5 and 10 A.
TEST_F(InterpolTest, UserDefinedSegmentSearch) {
  const int32_t k = 1, t = 1;  // its RTCI record and RTCF tables
  RTCI(k) = t;
  RTCI(k + 1) = 3;
  RTCI(k + 4) = 2;  // companion: switch 2, its current 0
  const double bp[] = {0.0, 1.0, 5.0, 10.0};
  for (int32_t f = 0; f < 4; ++f) RTCF(t + f) = bp[f];
  THISBR(1, 1) = -k;
  Unwatch(3);
  VSOL(2) = 0.0;
  CBR(2, 1) = 0.0;
  const struct {
    const char* what;
    int32_t segment;
    double is, ie;
    double last_change;  // in steps
    int32_t last_direction;
    double x;
    int32_t direction;
  } cases[] = {
      {"up out of segment 0", 0, 0.5, 2.0, 0.0, 0, 1.0 / 3.0, 1},
      {"down out of segment 1", 1, 3.0, 0.5, 0.0, 0, 0.8, -1},
      {"ending within a hundredth of the first breakpoint of a boundary", 0, 0.5, 0.995, 0.0, 0,
       1.5, 0},
      {"the top segment left outwards", 2, 7.0, 60.0, 0.0, 0, 1.5, 0},
      {"a reversal right after the last change", 1, 1.0, 0.5, 10.0, 1, 1.5, 0},
      {"the same a step later", 1, 1.0, 0.5, 9.0, 1, 1.0E-4, -1},
  };
  for (const auto& c : cases) {
    Watch(1, 15, 0.0, c.is, c.ie);
    RTCI(k + 2) = c.segment;
    RTCI(k + 3) = c.last_direction;
    RTCF(t + 3 * 3 + 1) = c.last_change;
    const Found f = Search();
    EXPECT_NEAR(f.fevent, c.x, 1e-9) << c.what;
    EXPECT_EQ(RTCI(k + 3), c.direction) << c.what;
  }
  // The search's tolerance (10 mA here) is its own: a switch examined after
  // it keeps 1e-10.
  Watch(1, 15, 0.0, 0.5, 0.995);
  RTCI(k + 2) = 0;
  Watch(3, 13, 1.0, 0.0, 1.0 + 1.0E-6);
  const Found f = Search();
  EXPECT_NEAR(SWBRDAT1(3, 1), 1.0 / (1.0 + 1.0E-6), 1e-12);
  EXPECT_NEAR(f.fevent, 1.0 / (1.0 + 1.0E-6), 1e-12);
}

TEST_F(InterpolTest, FractionServices) {
  EXPECT_EQ(SWFRACTION(1.0, -1.0, 0.0), 0.5);
  EXPECT_EQ(SWFRACTION(1.0, 2.0, 0.0), 0.0);   // limited to 0
  EXPECT_EQ(SWFRACTION(1.0, 0.5, 0.0), 1.0);   // limited to 1
  EXPECT_EQ(SWFRACTION(1.0, 1.0, 0.0), 1.0);   // no change
  // a - b goes from 4 to -4: it reaches 0 at 0.5. An estimate of 0.6 misses
  // by -0.8 and is not moved (the difference has passed c); one of 0.4 is
  // moved on by 2 q times the miss.
  double x = 0.6;
  ADJFRACTION(x, 0.25, 3.0, -1.0, -1.0, 3.0, 0.0);
  EXPECT_DOUBLE_EQ(x, 0.6);
  x = 0.4;
  ADJFRACTION(x, 0.25, 3.0, -1.0, -1.0, 3.0, 0.0);
  EXPECT_DOUBLE_EQ(x, 0.4 + 2.0 * 0.25 * 0.8);
  x = -0.3;
  ADJFRACTION(x, 0.0, 0.0, 1.0, 0.0, 0.0, 0.5);
  EXPECT_EQ(x, 1.0E-4);
}

}  // namespace
}  // namespace kavro::test
