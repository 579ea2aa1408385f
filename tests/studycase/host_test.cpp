// The study case under the host: the states of the fault and the breakers
// reach the host on the first step and whenever the fault's state changes,
// and nothing else of the case does.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "station_test.h"
#include "storage/storage.h"
#include "support/host_session.h"

namespace kavro::test {
namespace {

using namespace std::chrono_literals;

class StationHostTest : public StationTest {};

// The six fault branches all open.
bool FaultOpen() {
  for (int32_t b = 7; b <= 12; ++b)
    if (!LTEST(OPENBR(b, SS))) return false;
  return true;
}

TEST_F(StationHostTest, FaultAndBreakerStatesReachTheHost) {
  CopyCase();
  // The steps after whose dynamics part the fault's state differs from the
  // step before, and the last step whose solution opened a fault branch.
  std::vector<int32_t> changes;
  int32_t last_opening = -1;
  bool open_before = true, open_after_out = true;
  Case().after = [&](Entry e) {
    if (e == Entry::DYN) {
      if (FaultOpen() != open_before) changes.push_back(NSTEP);
      open_before = FaultOpen();
    } else if (e == Entry::OUT) {
      const bool open = FaultOpen();
      if (open && !open_after_out) last_opening = NSTEP;
      open_after_out = open;
    }
  };
  HostSession s({{int32_t{10}, std::string("Station.map")}, {int32_t{19}}}, 200s);
  ASSERT_EQ(s.Run(), 0) << Console();

  // The fault closes in the step of 0.5056 s, and all its branches are open
  // again in the step after the last one opened.
  ASSERT_GT(last_opening, 0);
  EXPECT_EQ(changes, (std::vector<int32_t>{FAULT_STEP, last_opening + 1}));

  // The component-state frames, each with the output step (progress frame,
  // code 4) before and after it.
  struct Seen {
    std::string frame;
    int32_t after = -1, before = -1;
  };
  std::vector<Seen> seen;
  int32_t progress = -1;
  for (HostMessage m : s.frames) {
    const int32_t code = m.Int();
    if (code == 4) {
      progress = m.Int();
      for (Seen& x : seen)
        if (x.before < 0) x.before = progress;
    } else if (code == 12) {
      const int32_t id1 = m.Int(), id2 = m.Int(), value = m.Int();
      const HostFrame f = {code, id1, id2, value, m.Text()};
      seen.push_back({FrameText(f), progress, -1});
    }
  }
  const std::vector<std::string> want = {
      FrameText({12, 2, 250683795, 0, std::string("AG1")}),
      FrameText({12, 2, 698966508, 2, std::string("BOpen1")}),
      FrameText({12, 2, 698966508, 2, std::string("BOpen2")}),
      FrameText({12, 2, 698966508, 2, std::string("BOpen3")}),
      FrameText({12, 2, 250683795, 1, std::string("AG1")}),
      FrameText({12, 2, 250683795, 0, std::string("AG1")})};
  std::vector<std::string> got;
  for (const Seen& x : seen) got.push_back(x.frame);
  ASSERT_EQ(got, want);
  // The first four in the first step; the others between the output steps
  // (every fourth) around the steps found above.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[i].after, -1) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[i].before, 0) << i;
  const int32_t at[2] = {FAULT_STEP, last_opening + 1};
  for (int i = 0; i < 2; ++i) {
    const Seen& x = seen[4 + i];
    EXPECT_LT(x.after, at[i]) << x.frame;
    EXPECT_GE(x.before, at[i]) << x.frame;
    EXPECT_EQ(x.before - x.after, 4) << x.frame;
  }
}

}  // namespace
}  // namespace kavro::test
