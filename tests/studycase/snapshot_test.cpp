// The study case restarted from a snapshot taken during the fault: the
// case's signals and storage come back as they were, the restart goes on as
// the uninterrupted run did, no initialisation runs and no data file is read,
// and under the host the states are reported again on the first step.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "station_test.h"
#include "storage/storage.h"
#include "support/console_text.h"
#include "support/host_session.h"

namespace kavro::test {
namespace {

using namespace std::chrono_literals;

constexpr int32_t SNAP_STEP = 20000;  // 1.0 s, in the fault
constexpr int32_t LAST_STEP = 30000;  // 1.5 s

// The case's signals and every storage slot that its parts take.
std::vector<double> CaseState() {
  std::vector<double> s;
  auto add = [&](auto& a, int32_t n) {
    for (int32_t k = 1; k <= n; ++k) s.push_back(static_cast<double>(a(k)));
  };
  add(STOF, 29);
  add(STOI, 6);
  add(STOR, 473);
  add(STORI, 6);
  add(STORF, 4);
  add(RTCF, 141);
  add(RTCI, 11);
  add(RTCL, 1);
  return s;
}

// The bit patterns of the values, so that equal means the same bits.
std::vector<uint64_t> Bits(const std::vector<double>& v) {
  std::vector<uint64_t> b(v.size());
  for (size_t i = 0; i < v.size(); ++i) std::memcpy(&b[i], &v[i], sizeof(double));
  return b;
}

class StationSnapshotTest : public StationTest {
 protected:
  // The case from its files to 1.5 s with a snapshot at 1.0 s (fault.snp).
  void TakeSnapshot(const std::string& parameters = "") {
    CopyCase("1.5", parameters);
    KEYBOARD_SCRIPT("0\n1\n1.0\nfault.snp\nStation.map\n1\n0\n0\n");
    ASSERT_EQ(ExitStatus([] { ENGINE_MAIN(false, false); }), -1) << Console();
    ASSERT_TRUE(std::filesystem::exists("fault.snp"));
  }
  // A new program started from the snapshot, run to 1.5 s, without the page
  // files it would not read.
  void Restart() {
    ResetEngine();
    std::filesystem::remove("Station.dta");
    std::filesystem::remove("Main.dta");
    KEYBOARD_SCRIPT("1\n0\n0\n1\n0\n0\nfault.snp\n0.5\n");
  }
};

TEST_F(StationSnapshotTest, RestartGoesOnFromTheStateOfTheSnapshot) {
  struct Row {
    const char* parameters;
    double tolerance;  // of the channels 2 to 5, relative to their peak
  };
  // The restart refactors every row and, with chatter removal, begins with
  // a half step; without it the two runs differ only by rounding.
  for (const Row& row : {Row{"", 1.0E-3}, Row{"REMOVE_CHATTER = NO\n", 1.0E-8}}) {
    SCOPED_TRACE(row.parameters);
    ResetEngine();
    std::vector<double> saved;
    std::vector<std::vector<double>> whole, again;
    Case().after = [&](Entry e) {
      if (e != Entry::OUT) return;
      if (NSTEP == SNAP_STEP) saved = CaseState();
      if (NSTEP > SNAP_STEP) whole.push_back({PGB(1), PGB(2), PGB(3), PGB(4), PGB(5)});
    };
    TakeSnapshot(row.parameters);

    Restart();
    std::vector<double> restored;
    std::vector<std::string> entries;
    Case().before = [&](Entry e) {
      entries.push_back(EntryName(e));
      if (e == Entry::DYN && LTEST(RUNSTEP1)) restored = CaseState();
    };
    Case().after = [&](Entry e) {
      if (e == Entry::OUT) again.push_back({PGB(1), PGB(2), PGB(3), PGB(4), PGB(5)});
    };
    ASSERT_EQ(ExitStatus([] { ENGINE_MAIN(false, false); }), -1) << Console();
    EXPECT_EQ(Count(Console(), "Abnormal termination"), 0) << Console();

    // No initialisation, the steps after the snapshot's, the state as the
    // snapshot left it.
    ASSERT_EQ(entries.size(), 2u * (LAST_STEP - SNAP_STEP)) << entries.front();
    EXPECT_EQ(entries.front(), "DYN");
    EXPECT_EQ(Bits(restored), Bits(saved));
    ASSERT_EQ(again.size(), whole.size());
    for (int c = 0; c < 5; ++c) {
      double peak = 0.0, worst = 0.0;
      for (size_t i = 0; i < whole.size(); ++i) {
        peak = std::max(peak, std::fabs(whole[i][c]));
        worst = std::max(worst, std::fabs(again[i][c] - whole[i][c]));
      }
      if (c == 0) {
        EXPECT_EQ(worst, 0.0) << "channel 1";
      } else {
        EXPECT_LE(worst, row.tolerance * peak) << "channel " << c + 1;
      }
    }
  }
}

TEST_F(StationSnapshotTest, RestartUnderTheHostReportsTheStatesAgain) {
  TakeSnapshot();
  Restart();
  HostSession s({{int32_t{11}, std::string("fault.snp"), int32_t{0}, 0.5}, {int32_t{19}}}, 200s);
  ASSERT_EQ(s.Run(), 0) << Console();
  std::vector<std::string> got;
  int32_t progress = -1, first_at = -2;
  for (HostMessage m : s.frames) {
    const int32_t code = m.Int();
    if (code == 4) progress = m.Int();
    if (code != 12) continue;
    const int32_t id1 = m.Int(), id2 = m.Int(), value = m.Int();
    got.push_back(FrameText(HostFrame{code, id1, id2, value, m.Text()}));
    if (got.size() == 1) first_at = progress;
  }
  // The fault closed, the breakers open, before the first progress report.
  const std::vector<std::string> want = {FrameText({12, 2, 250683795, 1, std::string("AG1")}),
                                         FrameText({12, 2, 698966508, 2, std::string("BOpen1")}),
                                         FrameText({12, 2, 698966508, 2, std::string("BOpen2")}),
                                         FrameText({12, 2, 698966508, 2, std::string("BOpen3")})};
  EXPECT_EQ(got, want);
  EXPECT_EQ(first_at, -1);
}

}  // namespace
}  // namespace kavro::test
