// A run restarted from a snapshot goes on as if it had never stopped: the
// snapshot fixture case run through the engine main program with snapshots
// from each source, then restarted from the snapshot taken inside a
// switching sequence, gives after that instant the same output records and a
// later snapshot that is the same byte for byte (but for the working column
// of its dimensions). The run it is compared with does at the restart's step
// what the start of a run from a snapshot itself does to the network (every
// row refactored, the chatter detector afresh); how far that takes a restart
// from an uninterrupted run is measured apart.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/host_session.h"
#include "support/recording_case.h"
#include "support/restart_dialog.h"
#include "support/snapshot_case.h"

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

// The snapshot is taken after the valve has turned off and while the
// breaker waits for its current zero; after it the breaker opens and the
// valve turns on again, each at an interpolated instant.
constexpr int32_t STEP1 = 220;
constexpr int32_t STEP2 = 440;  // both runs write a snapshot here
constexpr double T1 = STEP1 * SNAPCASE_DT;
constexpr double T2 = STEP2 * SNAPCASE_DT;
constexpr double FINISH = 0.03;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The records of an output file after its title, from the step after
// `after` on.
std::vector<std::string> RecordsAfter(const std::string& file, int32_t after) {
  return OUTPUT_RECORDS_AFTER(file, after, SNAPCASE_DT);
}

// Two snapshots are the same but for the working column of DIMENSIONS:.
void ExpectSameSnapshot(const std::string& a, const std::string& b) {
  const std::vector<std::string> la = Lines(ReadFile(a));
  const std::vector<std::string> lb = Lines(ReadFile(b));
  ASSERT_GT(la.size(), 100u) << a;
  ASSERT_EQ(la.size(), lb.size()) << a << " and " << b;
  bool in_dimensions = false;
  for (std::size_t i = 0; i < la.size(); ++i) {
    if (la[i].find("DIMENSIONS:") != std::string::npos) in_dimensions = true;
    if (la[i].find("PARAMETERS:") != std::string::npos) in_dimensions = false;
    if (la[i] == lb[i]) continue;
    // "KEY = used" stands in columns 1 to 37, the working value after it:
    // a restart's arrays are sized by the snapshot's usage, those of a run
    // from the case files with its headroom.
    EXPECT_TRUE(in_dimensions && la[i].substr(0, 37) == lb[i].substr(0, 37))
        << "line " << i + 1 << ":\n" << la[i] << "\n" << lb[i];
  }
}

// The value of a DIMENSIONS: key of a snapshot as written under "Used"
// (columns 25 to 32 of its line); -1 when the key is not there.
int32_t UsedDimension(const std::string& snapshot, const std::string& key) {
  for (const std::string& l : Lines(snapshot)) {
    if (l.size() < 32 || l.compare(0, key.size() + 2, " " + key + " ") != 0) continue;
    return std::stoi(l.substr(24, 8));
  }
  return -1;
}

class RestartTest : public EngineTest {
 public:
  int Engine(const std::string& answers) { return RUN_ENGINE(answers); }
  // A new program: the engine as at its start, the case files in place.
  void NextProgram() {
    ENGINE_RESET();
    ClearConsole();
  }
};

// The first run of a row: the snapshot at T1 to restart from, the one at T2
// and the output file, and the output step.
struct FirstRun {
  std::string t1;
  std::string t2;
  std::string out;
};

// Copies `from` to `to` at the start of the step after the snapshot at T1,
// when a later snapshot is to take its name.
std::function<void()> KeepT1(const std::string& from, const std::string& to) {
  return [from, to] {
    if (NSTEP == STEP1 + 1) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  };
}

struct SourceCase {
  const char* source;
  double print_step;
  std::function<FirstRun(RestartTest&, SnapshotCase&)> first_run;
};

TEST_F(RestartTest, RestartGoesOnBitForBitFromEachSource) {
  const std::vector<SourceCase> cases = {
      {"timed snapshots to one file", 4 * SNAPCASE_DT,
       [](RestartTest& t, SnapshotCase& c) {
         c.at_step = KeepT1("snap.snp", "t1.snp");
         EXPECT_EQ(t.Engine(DataStart(Timed("-1", T1, "snap"), "a")), -1);
         return FirstRun{"t1.snp", "snap.snp", "a_01.out"};
       }},
      {"timed snapshots to numbered files", 4 * SNAPCASE_DT,
       [](RestartTest& t, SnapshotCase&) {
         EXPECT_EQ(t.Engine(DataStart(Timed("-2", T1, "snap"), "a")), -1);
         return FirstRun{"snap_01.snp", "snap_02.snp", "a_01.out"};
       }},
      // The host's snapshots are taken at the start of the step after the
      // one they hold, which is an output step when every step is one.
      {"snapshots the host asks for", SNAPCASE_DT,
       [](RestartTest&, SnapshotCase& c) {
         c.at_step = KeepT1("runtime.snp", "t1.snp");
         HostSession s({{int32_t{10}, std::string("case.map")},
                        {int32_t{13}, std::string("a")},
                        {int32_t{14}},
                        {int32_t{19}}});
         s.policy = [&s](int32_t code, HostMessage& rest) -> std::vector<HostFrame> {
           if (code == 2) return {{int32_t{1}, STEP1 + 1}};
           if (code != 4) return s.DefaultReply(code, rest);
           const int32_t step = rest.Int();
           if (step == STEP1) return {{int32_t{15}}, {int32_t{1}, STEP2 - STEP1}};
           if (step == STEP2) return {{int32_t{15}}, {int32_t{1}, 1'000'000}};
           return {};
         };
         EXPECT_EQ(s.Run(), 0);
         return FirstRun{"t1.snp", "runtime.snp", "a_01.out"};
       }},
      // A run started from a snapshot writes snapshots a restart can start
      // from in turn: one every 20 steps from the start's snapshot at step
      // 100, all to one file.
      {"snapshots of a run started from a snapshot", 4 * SNAPCASE_DT,
       [](RestartTest& t, SnapshotCase& c) {
         const int32_t knob = c.restart_effects_at;
         c.restart_effects_at = -1;
         EXPECT_EQ(t.Engine(DataStart(Timed("1", 100 * SNAPCASE_DT, "s0"), "s0")), -1);
         t.NextProgram();
         c.Register();
         c.restart_effects_at = knob;
         c.at_step = [] {
           if (NSTEP == STEP1 + 1) fs::copy_file("own.snp", "t1.snp");
           if (NSTEP == STEP2 + 1) fs::copy_file("own.snp", "t2.snp");
         };
         EXPECT_EQ(t.Engine(SnapStart("s0.snp", FINISH - 100 * SNAPCASE_DT, Timed("-1", 20 * SNAPCASE_DT, "own"),
                                      "a")),
                   -1);
         return FirstRun{"t1.snp", "t2.snp", "a_01.out"};
       }},
  };
  for (const SourceCase& sc : cases) {
    SCOPED_TRACE(sc.source);
    NextProgram();
    for (const auto& e : fs::directory_iterator(Dir())) fs::remove_all(e.path());
    SNAPCASE_FILES(sc.print_step, FINISH);
    FirstRun first;
    {
      SnapshotCase c;
      c.restart_effects_at = STEP1 + 1;
      first = sc.first_run(*this, c);
    }
    ASSERT_TRUE(fs::exists(first.t1)) << Console();
    ASSERT_TRUE(fs::exists(first.t2)) << Console();

    NextProgram();
    {
      SnapshotCase c;
      ASSERT_EQ(Engine(SnapStart(first.t1, FINISH - T1, Timed("1", T2 - T1, "b"), "b")), -1) << Console();
      ASSERT_FALSE(c.records.empty());
      EXPECT_EQ(c.records.front().step, STEP1 + 1);
    }
    const std::vector<std::string> restarted = RecordsAfter("b_01.out", STEP1);
    const int32_t every = static_cast<int32_t>(std::lround(sc.print_step / SNAPCASE_DT));
    EXPECT_EQ(restarted.size(), static_cast<std::size_t>((600 - STEP1) / every));
    EXPECT_EQ(restarted, RecordsAfter(first.out, STEP1));
    ExpectSameSnapshot(first.t2, "b.snp");
  }
}

}  // namespace
}  // namespace kavro::test

namespace kavro::test {
namespace {

std::vector<double> ValuesOf(const std::string& record) {
  std::vector<double> v;
  std::istringstream in(record);
  for (std::string w; in >> w;) {
    double x = 0.0;
    PARSE_REAL(w, x);
    v.push_back(x);
  }
  return v;
}

// The largest difference of each channel between two output files after
// T1, relative to the largest value of the channel in the first.
std::vector<double> RelativeDifference(const std::string& first, const std::string& second) {
  const auto a = RecordsAfter(first, STEP1);
  const auto b = RecordsAfter(second, STEP1);
  std::vector<double> d(SNAPCASE_CHANNELS, 0.0), m(SNAPCASE_CHANNELS, 0.0);
  EXPECT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const auto va = ValuesOf(a[i]), vb = ValuesOf(b[i]);
    for (int k = 0; k < SNAPCASE_CHANNELS; ++k) {
      d[k] = std::max(d[k], std::fabs(va[k + 1] - vb[k + 1]));
      m[k] = std::max(m[k], std::fabs(va[k + 1]));
    }
  }
  for (int k = 0; k < SNAPCASE_CHANNELS; ++k) d[k] /= m[k];
  return d;
}

// Against a run that was never stopped the restart differs by one thing
// only: its first step refactors every row, which asks for the half step of
// the chatter removal that the uninterrupted run does not make there. With
// chatter removal off the two are the same to the last digit; with it on
// the half step's disturbance reaches 1.3e-4 of a channel's range and dies
// away with the network's time constants.
TEST_F(RestartTest, AgainstAnUninterruptedRunOnlyTheHalfStepOfItsFirstRefactoringDiffers) {
  struct Case {
    const char* what;
    std::string parameters;
    double most;  // largest relative difference of a channel
  };
  const std::vector<Case> cases = {
      {"chatter removal off", "REMOVE_CHATTER = NO\n", 0.0},
      {"chatter removal on", "", 2.0E-4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NextProgram();
    SNAPCASE_FILES(4 * SNAPCASE_DT, FINISH, k.parameters);
    {
      SnapshotCase c;
      ASSERT_EQ(Engine(DataStart(Timed("-2", T1, "snap"), "a")), -1) << Console();
    }
    NextProgram();
    {
      SnapshotCase c;
      ASSERT_EQ(Engine(SnapStart("snap_01.snp", FINISH - T1, "0", "b")), -1) << Console();
    }
    const std::vector<double> d = RelativeDifference("a_01.out", "b_01.out");
    const double worst = *std::max_element(d.begin(), d.end());
    EXPECT_LE(worst, k.most);
    if (k.most > 0.0) {
      EXPECT_GT(worst, k.most / 4);  // the measured 1.3e-4
    }
    RecordProperty(std::string("largest relative difference, ") + k.what, LIST_REAL(worst));
  }
}

// The runs of a multiple run from one snapshot each read it again, the
// arrays made in the first one: they are the same run.
TEST_F(RestartTest, RunsFromOneSnapshotAreTheSameAndOnlyTheFirstAllocates) {
  SNAPCASE_FILES();
  {
    SnapshotCase c;
    ASSERT_EQ(Engine(DataStart(Timed("-2", T1, "snap"), "a")), -1) << Console();
  }
  NextProgram();
  SnapshotCase c;
  c.no_allocation_after_run = 1;
  const int status = Engine(SnapStart("snap_01.snp", FINISH - T1, "0", "b", 3));
  const int countdown = FARRAY_FAIL_COUNTDOWN;
  FARRAY_FAIL_COUNTDOWN = 0;
  ASSERT_EQ(status, -1) << Console();
  EXPECT_EQ(countdown, 1);  // nothing was allocated after the first run
  std::vector<std::vector<SnapCaseRecord>> runs(3);
  for (const SnapCaseRecord& r : c.records) runs.at(r.run - 1).push_back(r);
  ASSERT_EQ(runs[0].size(), 600u - STEP1);
  for (int run : {1, 2}) {
    SCOPED_TRACE(run + 1);
    ASSERT_EQ(runs[run].size(), runs[0].size());
    for (std::size_t i = 0; i < runs[0].size(); ++i) {
      ASSERT_EQ(runs[run][i].step, runs[0][i].step);
      ASSERT_EQ(runs[run][i].channels, runs[0][i].channels) << "step " << runs[0][i].step;
    }
  }
  // The notice of the snapshot read stands for the first two runs.
  EXPECT_EQ(Count(Console(), "Reading data for snap file: snap_01.snp"), 2);
}

// A map may give its subsystem more nodes than its pages use: here 8 where
// the page reaches node 5. The snapshot must carry a node dimension that
// holds the subsystem's size, or the restart cannot take its own SUBSYSDIM:
// section back; the restart then goes on as the run that was never stopped,
// with its matrices in the common arrays or one block per subsystem.
TEST_F(RestartTest, AMapWithRoomForMoreNodesRestartsFromItsSnapshots) {
  struct Case {
    const char* what;
    std::string parameters;
  };
  const std::vector<Case> cases = {
      {"matrices in common arrays", "REMOVE_CHATTER = NO\n"},
      {"one matrix block per subsystem", "REMOVE_CHATTER = NO\nUSE_SUBSYSDIM = YES\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NextProgram();
    for (const auto& e : fs::directory_iterator(Dir())) fs::remove_all(e.path());
    SNAPCASE_FILES(4 * SNAPCASE_DT, FINISH, k.parameters, 8);
    {
      SnapshotCase c;
      ASSERT_EQ(Engine(DataStart(Timed("-2", T1, "snap"), "a")), -1) << Console();
    }
    const std::string snap = ReadFile("snap_01.snp");
    EXPECT_EQ(UsedDimension(snap, "NODES"), 8);
    NextProgram();
    {
      SnapshotCase c;
      ASSERT_EQ(Engine(SnapStart("snap_01.snp", FINISH - T1, Timed("1", T2 - T1, "b"), "b")), -1)
          << Console();
      ASSERT_FALSE(c.records.empty());
      EXPECT_EQ(c.records.front().step, STEP1 + 1);
      EXPECT_EQ(c.records.back().step, 600);
    }
    const std::vector<std::string> restarted = RecordsAfter("b_01.out", STEP1);
    EXPECT_EQ(restarted.size(), static_cast<std::size_t>((600 - STEP1) / 4));
    EXPECT_EQ(restarted, RecordsAfter("a_01.out", STEP1));
    ExpectSameSnapshot("snap_02.snp", "b.snp");
  }
}

// The same room without any branch: a subsystem of 3 nodes that no page
// uses. Its snapshot too is one to start from.
TEST_F(RestartTest, ASubsystemWithoutBranchesRestartsFromItsSnapshots) {
  WriteFile("case.map",
            "DIMENSIONS:\nNODES = 3\nSUBSYS = 1\nPARAMETERS:\nTIME_STEP = 5.0E-5\n"
            "PRINT_STEP = 5.0E-5\nFINISH_TIME = 1.0E-3\nSUBSYSDIM:\n1 3\nENDCASE:\n");
  {
    RecordingCase c;
    ASSERT_EQ(Engine(DataStart(Timed("-2", 5 * SNAPCASE_DT, "snap"), "a")), -1) << Console();
  }
  EXPECT_EQ(UsedDimension(ReadFile("snap_01.snp"), "NODES"), 3);
  NextProgram();
  {
    RecordingCase c;
    ASSERT_EQ(Engine(SnapStart("snap_01.snp", 15 * SNAPCASE_DT, Timed("1", 5 * SNAPCASE_DT, "b"), "b")), -1)
        << Console();
    ASSERT_FALSE(c.Of(Entry::DYN).empty());
    EXPECT_EQ(c.Of(Entry::DYN).front().nstep, 6);
    EXPECT_EQ(c.Of(Entry::DYN).back().nstep, 20);
  }
  ExpectSameSnapshot("snap_02.snp", "b.snp");
}

// A snapshot of step 0 starts the next run at step 1, as any snapshot
// starts it at the step after its own.
TEST_F(RestartTest, SnapshotOfTheFirstStepStartsAtTheSecond) {
  struct Case {
    const char* what;
    double print_step;
    bool host;
  };
  const std::vector<Case> cases = {
      {"timed within half a step of time 0", 4 * SNAPCASE_DT, false},
      {"asked for by the host after the first step", SNAPCASE_DT, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NextProgram();
    for (const auto& e : fs::directory_iterator(Dir())) fs::remove_all(e.path());
    SNAPCASE_FILES(k.print_step, FINISH);
    std::string file = "zero.snp";
    {
      SnapshotCase c;
      c.restart_effects_at = 1;
      if (!k.host) {
        ASSERT_EQ(Engine(DataStart(Timed("1", 1.0E-6, "zero"), "a")), -1) << Console();
      } else {
        file = "runtime.snp";
        HostSession s({{int32_t{10}, std::string("case.map")},
                       {int32_t{13}, std::string("a")},
                       {int32_t{14}},
                       {int32_t{19}}});
        s.policy = [&s](int32_t code, HostMessage& rest) -> std::vector<HostFrame> {
          if (code == 2) return {{int32_t{1}, int32_t{1}}};
          if (code == 4 && rest.Int() == 0) return {{int32_t{15}}, {int32_t{1}, 1'000'000}};
          return s.DefaultReply(code, rest);
        };
        ASSERT_EQ(s.Run(), 0);
      }
    }
    ASSERT_NE(ReadFile(file).find("  SNAP_IIISNP    =            0\n"), std::string::npos);
    NextProgram();
    SnapshotCase c;
    ASSERT_EQ(Engine(SnapStart(file, FINISH, "0", "b")), -1) << Console();
    ASSERT_FALSE(c.records.empty());
    EXPECT_EQ(c.records.front().step, 1);
    EXPECT_EQ(c.records.back().step, 600);
    EXPECT_EQ(RecordsAfter("b_01.out", 0), RecordsAfter("a_01.out", 0));
  }
}

// The fixture's snapshot with one line dropped, doubled or with one
// character changed: every restart from it ends, normally or through the
// abnormal termination, never otherwise.
TEST_F(RestartTest, DamagedSnapshotsEndCleanly) {
  SNAPCASE_FILES();
  {
    SnapshotCase c;
    ASSERT_EQ(Engine(DataStart(Timed("1", T1, "snap"), "a")), -1) << Console();
  }
  const std::vector<std::string> lines = Lines(ReadFile("snap.snp"));
  ASSERT_GT(lines.size(), 150u);
  // A typing error in the middle of the line.
  const auto changed = [](std::string l) {
    if (l.empty()) return std::string("7");
    char& c = l[l.size() / 2];
    if (c >= '0' && c <= '9')
      c = static_cast<char>('0' + (c - '0' + 1) % 10);
    else if (c == 'T' || c == 'F')
      c = c == 'T' ? 'F' : 'T';
    else if (c == ' ')
      c = '7';
    else
      c = '#';
    return l;
  };
  int ended_abnormally = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (int kind = 0; kind < 3; ++kind) {
      std::string text;
      for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k != i) {
          text += lines[k] + "\n";
        } else if (kind == 1) {
          text += lines[k] + "\n" + lines[k] + "\n";
        } else if (kind == 2) {
          text += changed(lines[k]) + "\n";
        }
      }
      NextProgram();
      WriteFile("damaged.snp", text);
      SnapshotCase c;
      const int status = Engine(SnapStart("damaged.snp", 4 * SNAPCASE_DT, "0", "b"));
      ASSERT_TRUE(status == -1 || status == 0) << "line " << i + 1 << " mutation " << kind;
      if (status == 0) ++ended_abnormally;
    }
  }
  // Most damage is found; what is not (a changed digit of a value) makes a
  // run that ends normally.
  EXPECT_GT(ended_abnormally, static_cast<int>(lines.size()));
  RecordProperty("restarts ended abnormally", ended_abnormally);
}

}  // namespace
}  // namespace kavro::test
