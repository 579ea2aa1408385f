// Whole connected runs of the program against a host over loopback: the
// order of the messages of a run, grants and waits, push buttons held for a
// step, a changed print step, the last run and runs added on request, the
// closing exchange, abnormal ends with their exit status, and links that die.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "casefiles/casefiles.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/host_session.h"
#include "support/recording_case.h"

namespace kavro::test {
namespace {

using Frames = std::vector<HostFrame>;
using namespace std::chrono_literals;

constexpr double DT = 5.0e-5;

class ConnectedRunTest : public EngineTest {
 protected:
  // A case of `steps` steps of 50 us with an output every `every` steps, two
  // controls and two transmitters; the host starts it from case.map.
  void WriteCase(int32_t steps, int32_t every) {
    WriteFile("case.map", "DIMENSIONS:\nPGBS = 1\nCX = 2\nTX = 2\n"
                          "PARAMETERS:\nTIME_STEP = 5.0E-5\nPRINT_STEP = " +
                              FMT_E(every * DT, 12, 5) + "\nFINISH_TIME = " +
                              FMT_E(steps * DT, 12, 5) + "\nENDCASE:\n");
  }
  // A case of 4 steps whose dynamics part calls `fault` in step `step`.
  void FailingCase(RecordingCase& rc, void (*fault)(), int32_t step) {
    WriteCase(4, 1);
    rc.action = [fault, step](Entry e, const EntryCall& call) {
      if (e == Entry::DYN && call.nstep == step) fault();
    };
  }
  static Frames Startup(Frames more = {}) {
    Frames f = {{int32_t{10}, std::string("case.map")}};
    f.insert(f.end(), more.begin(), more.end());
    f.push_back({int32_t{19}});
    return f;
  }
  // The steps of the engine's messages 4.
  static std::vector<int32_t> ProgressSteps(const std::vector<HostMessage>& frames) {
    std::vector<int32_t> steps;
    for (HostMessage m : WithCode(frames, 4)) {
      m.Int();
      steps.push_back(m.Int());
    }
    return steps;
  }
  bool ConsoleEndsWith(const std::string& tail) const {
    const std::string& c = Console();
    return c.size() >= tail.size() && c.compare(c.size() - tail.size(), tail.size(), tail) == 0;
  }
};

TEST_F(ConnectedRunTest, MessagesOfARunInTheirOrder) {
  WriteCase(8, 2);
  RecordingCase rc;
  rc.action = [](Entry e, const EntryCall& c) {
    if (e != Entry::DYN || c.nstep != 1) return;
    NOTIFYINT_ID(3, 4, 7, Text12("BRK1").view());
    NONSTD_MSG(5, 6, 1, "hello");
  };
  HostSession s(Startup({{int32_t{17}, int32_t{1}, int32_t{1}, int32_t{1}, int32_t{1}, int32_t{1}},
                         {int32_t{18}, int32_t{1}, int32_t{1}, int32_t{1}},
                         {int32_t{20}, int32_t{1}, int32_t{0}, int32_t{0}, int32_t{0}}}));
  const int32_t time_id = 0;
  s.policy = [&](int32_t code, HostMessage& rest) -> Frames {
    if (code == 2) return {{int32_t{2}, time_id}, {int32_t{1}, int32_t{100}}};
    return s.DefaultReply(code, rest);
  };
  EXPECT_EQ(s.Run(), 0);
  const std::vector<int32_t> want = {5, 5, 5,  2, 7, 4, 3, 1, 12, 14, 4, 3, 1, 4, 3, 1, 4,
                                     3, 1, 4, 3, 1, 15, 16, 1, 0, 5, 5, -999};
  EXPECT_EQ(CodesOf(s.frames), want);
  EXPECT_EQ(FrameAs(WithCode(s.frames, 2)[0], {int32_t{}, int32_t{}, int32_t{}, int32_t{}, int32_t{}}),
            "[2, 1, 4, 1, 1]");  // channels, output points, runs, run
  EXPECT_EQ(ProgressSteps(s.frames), (std::vector<int32_t>{0, 2, 4, 6, 8}));
  std::vector<int32_t> percent;
  for (HostMessage m : WithCode(s.frames, 3)) {
    m.Int();
    percent.push_back(m.Int());
  }
  EXPECT_EQ(percent, (std::vector<int32_t>{0, 25, 50, 75, 100}));
  // The subscribed time after each output step, and once more at the end.
  const auto values = WithCode(s.frames, 1);
  ASSERT_EQ(values.size(), 6u);
  EXPECT_EQ(FrameAs(values[1], {int32_t{}, double{}}), FrameText({int32_t{1}, 2 * DT}));
  EXPECT_EQ(FrameAs(values[5], {int32_t{}, double{}}), FrameText({int32_t{1}, 8 * DT}));
  EXPECT_EQ(FrameAs(WithCode(s.frames, 12)[0], {int32_t{}, int32_t{}, int32_t{}, int32_t{}, std::string()}),
            FrameText({int32_t{12}, 3, 4, 7, std::string("BRK1        ")}));
  EXPECT_EQ(FrameAs(WithCode(s.frames, 14)[0], {int32_t{}, int32_t{}, int32_t{}, int32_t{}, std::string()}),
            FrameText({int32_t{14}, 5, 6, 1, std::string("hello")}));
  // The end of the run: no further runs, the two transmitters.
  EXPECT_EQ(FrameAs(WithCode(s.frames, 0)[0], {int32_t{}, int32_t{}, int32_t{}, double{}, double{}}),
            "[0, 0, 2, 0, 0]");
  EXPECT_EQ(rc.Of(Entry::DYN).size(), 9u);
  EXPECT_TRUE(ConsoleEndsWith("kavro exiting.  Status code = 0\n")) << Console();

  // The catalogue messages that reach the host: the version banner, the
  // start date (month, day, year) and time, and at the end the stop time and
  // the CPU time; the elapsed time stays behind.
  const auto cat = WithCode(s.frames, 5);
  ASSERT_EQ(cat.size(), 5u);
  EXPECT_EQ(FrameAs(cat[0], {int32_t{}, int32_t{}, int32_t{}, double{}}),
            FrameText({int32_t{5}, 1, 2, 4.5}));
  struct Key {
    int32_t number;
    std::vector<std::pair<int32_t, int32_t>> ranges;  // of its integers
  };
  const std::pair<int32_t, int32_t> hour{0, 23}, minute{0, 59}, second{0, 60};
  const Key keys[] = {{83, {{1, 12}, {1, 31}, {2000, 9999}}},
                      {84, {hour, minute, second}},
                      {85, {hour, minute, second}},
                      {86, {{0, 999}, minute, second, {0, 999}}}};
  for (std::size_t k = 0; k < std::size(keys); ++k) {
    SCOPED_TRACE(keys[k].number);
    HostMessage m = cat[k + 1];
    EXPECT_EQ(m.Int(), 5);
    EXPECT_EQ(m.Int(), 5);  // runinfo
    EXPECT_EQ(m.Int(), keys[k].number);
    ASSERT_EQ(m.Left(), 4 * keys[k].ranges.size());
    for (const auto& [lo, hi] : keys[k].ranges) {
      const int32_t v = m.Int();
      EXPECT_TRUE(v >= lo && v <= hi) << v;
    }
  }
}

TEST_F(ConnectedRunTest, GrantRunsToTheFirstOutputStepAtOrAfterItAndWaitsThere) {
  WriteCase(20, 10);
  RecordingCase rc;
  std::atomic<int32_t> last_step{-1};
  rc.action = [&](Entry e, const EntryCall& c) {
    if (e == Entry::DYN) last_step = c.nstep;
  };
  HostSession s(Startup());
  int32_t seen_while_waiting = -2;
  s.policy = [&](int32_t code, HostMessage& rest) -> Frames {
    if (code == 2) return {{int32_t{1}, int32_t{3}}};
    if (code == 4 && rest.Int() == 0) {
      // Give the engine time to run on; it must stop before step 10.
      std::this_thread::sleep_for(300ms);
      seen_while_waiting = last_step;
      return {{int32_t{1}, int32_t{100}}};
    }
    return s.DefaultReply(code, rest);
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(seen_while_waiting, 9);
  EXPECT_EQ(ProgressSteps(s.frames), (std::vector<int32_t>{0, 10, 20}));
  EXPECT_EQ(rc.Of(Entry::DYN).size(), 21u);
}

TEST_F(ConnectedRunTest, PushButtonHoldsItsValueForExactlyOneStep) {
  WriteCase(10, 5);
  RecordingCase rc;
  std::vector<double> cx;
  rc.action = [&](Entry e, const EntryCall&) {
    if (e == Entry::DYN) cx.push_back(CX(1));
  };
  HostSession s(Startup());
  bool again = true;
  s.policy = [&](int32_t code, HostMessage& rest) -> Frames {
    // Pressed twice before step 0, once more before step 5.
    if (code == 2)
      return {{int32_t{7}, int32_t{1}, 9.0}, {int32_t{7}, int32_t{1}, 8.0}, {int32_t{1}, int32_t{5}}};
    if (code == 1 && again) {
      again = false;
      return {{int32_t{7}, int32_t{1}, 4.0}, {int32_t{1}, int32_t{100}}};
    }
    return s.DefaultReply(code, rest);
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(cx, (std::vector<double>{8, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0}));
}

TEST_F(ConnectedRunTest, PrintStepChangedByTheHostTakesEffectFromTheNextStep) {
  WriteCase(8, 1);
  RecordingCase rc;
  HostSession s(Startup());
  s.policy = [&](int32_t code, HostMessage& rest) -> Frames {
    if (code == 2) return {{int32_t{5}, 2 * DT}, {int32_t{1}, int32_t{100}}};
    return s.DefaultReply(code, rest);
  };
  EXPECT_EQ(s.Run(), 0);
  EXPECT_EQ(ProgressSteps(s.frames), (std::vector<int32_t>{0, 2, 4, 6, 8}));
}

TEST_F(ConnectedRunTest, LastRunAndRunsAddedOnRequest) {
  struct Case {
    const char* name;
    int32_t runs;           // of message 16
    Frames at_first_start;  // sent with the grant of run 1
    Frames verdicts;
    std::vector<int32_t> nruns;    // NRUNS told at each run start
    std::vector<int32_t> further;  // "runs follow" at each run end
  };
  const std::vector<Case> cases = {
      {"message 23 in the first of three runs", 3, {{int32_t{23}}}, {{int32_t{22}, int32_t{0}}},
       {3}, {0}},
      {"one more run asked for at the end of the first",
       0,
       {},
       {{int32_t{22}, int32_t{1}}, {int32_t{22}, int32_t{0}}, {int32_t{22}, int32_t{0}}},
       {2, 3, 3},
       {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENGINE_RESET();
    ClearConsole();
    WriteCase(2, 1);
    RecordingCase rc;
    HostSession s(Startup({{int32_t{16}, c.runs, std::string("mr")}}));
    s.verdicts.assign(c.verdicts.begin(), c.verdicts.end());
    bool first = true;
    s.policy = [&](int32_t code, HostMessage& rest) -> Frames {
      if (code == 2 && first) {
        first = false;
        Frames f = c.at_first_start;
        f.push_back({int32_t{1}, int32_t{100}});
        return f;
      }
      return s.DefaultReply(code, rest);
    };
    EXPECT_EQ(s.Run(), 0);
    std::vector<int32_t> nruns, further;
    for (HostMessage m : WithCode(s.frames, 2)) {
      m.Int();
      m.Int();
      m.Int();
      nruns.push_back(m.Int());
    }
    for (HostMessage m : WithCode(s.frames, 0)) {
      m.Int();
      further.push_back(m.Int());
    }
    EXPECT_EQ(nruns, c.nruns);
    EXPECT_EQ(further, c.further);
    // Go-on verdicts are no stop: no abort notice.
    EXPECT_EQ(Console().find("WARNING: MERIX aborted KAVRO"), std::string::npos);
  }
}

TEST_F(ConnectedRunTest, ClosingExchangeWaitsForTheHostsMinus999) {
  struct Case {
    const char* name;
    bool hang_up;  // instead of answering
  };
  for (const Case& c : std::vector<Case>{{"answered late, after other messages", false},
                                         {"link closed instead", true}}) {
    SCOPED_TRACE(c.name);
    ENGINE_RESET();
    ClearConsole();
    WriteCase(2, 1);
    RecordingCase rc;
    HostSession s(Startup());
    s.policy = [&](int32_t code, HostMessage& rest) -> Frames {
      if (code != -999) return s.DefaultReply(code, rest);
      if (c.hang_up) {
        s.host.Hangup();
        return {};
      }
      std::this_thread::sleep_for(300ms);
      return {{int32_t{7}, int32_t{1}, 2.0}, {int32_t{22}, int32_t{1}}, {int32_t{-999}}};
    };
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(s.Run(), 0);
    const auto took = std::chrono::steady_clock::now() - t0;
    // The program waited for the late answer; a closed link ends the wait.
    if (c.hang_up)
      EXPECT_LT(took, 5s);
    else
      EXPECT_GE(took, 300ms);
    EXPECT_EQ(CodesOf(s.frames).back(), -999);
    EXPECT_TRUE(ConsoleEndsWith("kavro exiting.  Status code = 0\n"));
  }
}

// The faults that end a connected run, each with the exit status it gives.
struct AbnormalEnd {
  const char* name;
  void (*fault)();
  int32_t status;
};
const AbnormalEnd ABNORMAL_ENDS[] = {
    {"abnormal termination", [] { ABNORMAL_END("MYMODEL", 0); }, 2000},
    {"fatal catalogue message 12", [] { CATMSG(CAT_DATA_ERRS, 12); }, 2012},
};

TEST_F(ConnectedRunTest, AbnormalEndsUnderTheHostGiveTheirStatus) {
  for (const AbnormalEnd& c : ABNORMAL_ENDS) {
    SCOPED_TRACE(c.name);
    ENGINE_RESET();
    ClearConsole();
    RecordingCase rc;
    FailingCase(rc, c.fault, 2);
    HostSession s(Startup());
    EXPECT_EQ(s.Run(), c.status);
    const auto codes = CodesOf(s.frames);
    ASSERT_GE(codes.size(), 3u);
    if (c.status == 2000) {
      EXPECT_EQ(std::vector<int32_t>(codes.end() - 3, codes.end()), (std::vector<int32_t>{10, 0, -999}));
      EXPECT_EQ(FrameAs(s.frames[s.frames.size() - 2], {int32_t{}, int32_t{}, int32_t{}}), "[0, 0, 0]");
    } else {
      EXPECT_EQ(codes.back(), -999);
    }
    EXPECT_EQ(rc.Of(Entry::DYN).size(), 3u);
    EXPECT_TRUE(ConsoleEndsWith("kavro exiting.  Status code = " + std::to_string(c.status) + "\n"))
        << Console();
  }
}

TEST_F(ConnectedRunTest, ParentProcessSeesTheStatusModulo256) {
  for (const AbnormalEnd& c : ABNORMAL_ENDS) {
    SCOPED_TRACE(c.name);
    ENGINE_RESET();
    RecordingCase rc;
    FailingCase(rc, c.fault, 1);
    HostSession s(Startup());
    int wstatus = 0;
    // The child runs the program and exits with its status; the host stays
    // in this process.
    EXPECT_EQ(s.RunInChild(wstatus), 0);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), c.status % 256);
    EXPECT_EQ(CodesOf(s.frames).back(), -999);
  }
}

TEST_F(ConnectedRunTest, LinkThatDiesEndsTheRunAsAStop) {
  struct Case {
    const char* name;
    bool during_startup;
  };
  for (const Case& c : std::vector<Case>{{"during the run", false}, {"before the settings end", true}}) {
    SCOPED_TRACE(c.name);
    ENGINE_RESET();
    ClearConsole();
    WriteCase(100, 10);
    RecordingCase rc;
    HostSession s(c.during_startup ? Frames{{int32_t{10}, std::string("case.map")}} : Startup());
    // Twenty steps granted; where the engine waits for more, the host hangs
    // up instead.
    bool gone = false;
    s.policy = [&](int32_t code, HostMessage& rest) -> Frames {
      if (gone) return {};
      if (code == 2) return {{int32_t{1}, int32_t{20}}};
      if (code == 4 && rest.Int() == 10) {
        gone = true;
        s.host.Hangup();
      }
      return {};
    };
    std::thread hangup;
    if (c.during_startup) hangup = std::thread([&] {
      std::this_thread::sleep_for(200ms);
      s.host.Hangup();
    });
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(s.Run(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
    if (hangup.joinable()) hangup.join();
    // No run at all, or the run stopped before step 20.
    EXPECT_EQ(rc.Of(Entry::DYN).size(), c.during_startup ? 0u : 20u);
    // Nothing is sent to a dead link: the closing -999 is not among the frames.
    const auto codes = CodesOf(s.frames);
    EXPECT_TRUE(codes.empty() || codes.back() != -999);
    EXPECT_TRUE(ConsoleEndsWith("kavro exiting.  Status code = 0\n")) << Console();
  }
}

}  // namespace
}  // namespace kavro::test
