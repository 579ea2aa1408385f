// The host's run-time commands over a loopback link, handled by HOST_CMDS
// as the time-step loop calls it: grants and the timing reply, subscriptions,
// read-back by identifier, sliders, push buttons, transmitters, the print
// step, snapshots on request, the last run, the verdicts, unknown and
// incomplete messages, faulty control indexes and a link that dies.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "storage/ssmat.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/host_session.h"

namespace kavro::test {
namespace {

using Frames = std::vector<HostFrame>;

class HostCmdsTest : public LinkedHostTest {
 protected:
  // Sends the frames and runs the handler with the credit given; returns
  // the status.
  int32_t Cmds(const Frames& frames, int32_t& credit) {
    Link().Send(frames);
    if (credit > 0) WaitArrived();
    int32_t status = -1;
    HOST_CMDS(credit, status);
    return status;
  }
  // The same, from a credit of 0, ended by a grant of one step.
  void Handle(Frames frames) {
    frames.push_back({int32_t{1}, int32_t{1}});
    int32_t credit = 0;
    EXPECT_EQ(Cmds(frames, credit), 0);
    EXPECT_EQ(credit, 1);
  }
  // Waits until bytes have arrived on the engine's side.
  void WaitArrived() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (Link().ex.Pending() <= 0 && std::chrono::steady_clock::now() < until) {
    }
  }
  std::vector<HostMessage> Sent() { return Link().Sent(); }

  // Arrays for the values that the host may read and set: 6 nodes, 4
  // subsystems, 3 branches, 3 controls, 2 transmitters, and the signal,
  // variable, constant and channel storage.
  static void CaseArrays() {
    DIMNODES = 6;
    DIMSUBSYS = 4;
    DIMBRANCHES = 3;
    DIMCX = 3;
    DIMTX = 2;
    DIMSTOL = DIMSTOI = DIMSTOF = 4;
    DIMVARS = DIMCONS = DIMPGBS = 2;
    int32_t fail = 0;
    ALLOC_ALL(fail);
    ASSERT_EQ(fail, 0);
    // The subsystem size list, as the dimensions reader makes it (a
    // snapshot on request writes it).
    ALLOC_SSLIST(ND2, fail);
    ASSERT_EQ(fail, 0);
  }
};

TEST_F(HostCmdsTest, GrantsAddToTheCreditAndAGrantBelowOneIsTimed) {
  NSTEP = 12;
  TIME = 6e-4;
  struct Case {
    int32_t start;
    int32_t n;
    int32_t credit;  // after the grant
    bool reply;      // message 4 with the step and time
  };
  const std::vector<Case> cases = {
      {0, 5, 5, false},
      {3, 4, 7, false},
      {INT32_MAX - 1, 10, INT32_MAX, false},  // saturates
      {0, 0, 0, true},
      {2, -2, 2, true},
      {0, INT32_MIN, 0, true},  // the workload is capped: answered at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    int32_t credit = c.start;
    Frames frames = {{int32_t{1}, c.n}};
    // A handler with no credit goes on waiting: stop it behind the grant.
    if (c.credit == 0) frames.push_back({int32_t{0}});
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(Cmds(frames, credit), c.credit == 0 ? 1 : 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    EXPECT_EQ(credit, c.credit);
    const auto sent = Sent();
    if (c.reply) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(FrameAs(sent[0], {int32_t{}, int32_t{}, double{}}), FrameText({int32_t{4}, 12, 6e-4}));
    } else {
      EXPECT_TRUE(sent.empty());
    }
  }
}

TEST_F(HostCmdsTest, SubscriptionsKeepTheFirst2048) {
  Frames frames;
  for (int32_t id = 1; id <= SUBS_MAX + 1; ++id) frames.push_back({int32_t{2}, id});
  Handle(frames);
  EXPECT_EQ(SUBSCOUNT, SUBS_MAX);
  EXPECT_EQ(SUBSLIST[0], 1);
  EXPECT_EQ(SUBSLIST[SUBS_MAX - 1], SUBS_MAX);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), static_cast<std::size_t>(SUBS_MAX));
  for (int32_t k = 0; k < SUBS_MAX; ++k)
    ASSERT_EQ(FrameAs(sent[k], {int32_t{}, int32_t{}}), FrameText({int32_t{7}, k + 1}));
}

TEST_F(HostCmdsTest, UnsubscribingRemovesTheFirstEntryAndAlwaysAnswers) {
  // Nothing subscribed: ignored, no answer.
  Handle({{int32_t{3}, int32_t{5}}});
  EXPECT_TRUE(Sent().empty());

  Handle({{int32_t{2}, int32_t{5}}, {int32_t{2}, int32_t{6}}, {int32_t{2}, int32_t{5}},
          {int32_t{2}, int32_t{7}}});
  Sent();
  Handle({{int32_t{3}, int32_t{5}}, {int32_t{3}, int32_t{99}}});
  EXPECT_EQ(SUBSCOUNT, 3);
  EXPECT_EQ(std::vector<int32_t>(SUBSLIST, SUBSLIST + 3), (std::vector<int32_t>{6, 5, 7}));
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(FrameAs(sent[0], {int32_t{}, int32_t{}}), "[8, 5]");
  EXPECT_EQ(FrameAs(sent[1], {int32_t{}, int32_t{}}), "[8, 99]");  // not there, still answered
}

int32_t Id(int32_t type, int32_t index, int32_t second = 0) {
  return (type << 24) | (second << 16) | index;
}

TEST_F(HostCmdsTest, ReadBackGivesTheValuesOfARunOfIdentifiers) {
  ASSERT_NO_FATAL_FAILURE(CaseArrays());
  VNODE(5, 3) = 1.5;
  VNODE(6, 4) = -2.25;
  CBR(2, 1) = 0.5;
  CBR(3, 2) = 0.75;
  STOL(1) = LTRUE;
  STOL(2) = LFALSE;
  STOI(3) = -7;
  STOF(4) = 3.5;
  PGB(2) = 8.0;
  VAR(1) = 0.125;
  CON(2) = 4.0;
  DELT = 50e-6;
  TIME = 2010 * DELT;
  SNAP_IIISNP = 2000;
  SNAPRELTIME = LTRUE;
  struct Case {
    int32_t id;
    int32_t count;
    HostFrame values;
  };
  const std::vector<Case> cases = {
      {0x09030005, 2, {1.5, -2.25}},  // node 5 of subsystem 3, node 6 of subsystem 4
      {Id(10, 2, 1), 2, {0.5, 0.75}},
      {Id(11, 2, 1), 1, {-0.5}},
      {Id(1, 1), 3, {int32_t{1}, int32_t{0}, int32_t{0}}},
      {Id(2, 3), 1, {int32_t{-7}}},
      {Id(3, 4), 1, {3.5}},
      {Id(5, 4), 1, {3.5}},
      {Id(6, 2), 1, {8.0}},
      {Id(7, 1), 1, {0.125}},
      {Id(8, 2), 1, {4.0}},
      {Id(0, 0), 2, {2010 * 50e-6 - 2000 * 50e-6, 2010 * 50e-6 - 2000 * 50e-6}},  // since the snapshot
      {Id(4, 1), 3, {}},                          // no values
      {Id(12, 1), 1, {0.0}},                      // undefined type
      // Outside the arrays: zeros, never other memory.
      {Id(9, 7, 1), 1, {0.0}},
      {Id(9, 0, 0), 1, {0.0}},
      {Id(9, 6, 4), 2, {-2.25, 0.0}},
      {Id(2, 4), 3, {int32_t{0}, int32_t{0}, int32_t{0}}},
      {Id(6, 0xFFFFFF), 1, {0.0}},
      {Id(3, 1), 0, {}},
      {Id(3, 1), -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Handle({{int32_t{6}, c.id, c.count}});
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    HostFrame want = {int32_t{6}, c.id, c.count};
    want.insert(want.end(), c.values.begin(), c.values.end());
    EXPECT_EQ(FrameAs(sent[0], want), FrameText(want));
  }
}

TEST_F(HostCmdsTest, SubscribedValuesGoOutInTheirOrder) {
  ASSERT_NO_FATAL_FAILURE(CaseArrays());
  STOI(1) = 42;
  CBR(1, 2) = 2.5;
  Handle({{int32_t{2}, Id(2, 1)}, {int32_t{2}, Id(4, 0)}, {int32_t{2}, Id(11, 1, 2)}});
  Sent();
  SEND_VALUES();
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FrameAs(sent[0], {int32_t{}, int32_t{}, double{}}), FrameText({int32_t{1}, 42, -2.5}));
}

TEST_F(HostCmdsTest, SlidersAndPushButtons) {
  ASSERT_NO_FATAL_FAILURE(CaseArrays());
  CX(1) = 1.0;
  CX(2) = 2.0;
  Handle({{int32_t{4}, int32_t{3}, 0.75}, {int32_t{7}, int32_t{1}, 5.0},
          {int32_t{7}, int32_t{1}, 6.0}, {int32_t{7}, int32_t{2}, -1.0}});
  EXPECT_EQ(CX(3), 0.75);
  EXPECT_EQ(CX(1), 6.0);
  EXPECT_EQ(CX(2), -1.0);
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);  // only the slider is answered
  EXPECT_EQ(FrameAs(sent[0], {int32_t{}, int32_t{}}), "[9, 3]");
  // Pressed twice, a button still returns to its value before the first
  // press; a slider stays.
  RESTORE_BTNS();
  EXPECT_EQ(CX(1), 1.0);
  EXPECT_EQ(CX(2), 2.0);
  EXPECT_EQ(CX(3), 0.75);
  EXPECT_EQ(BTNCOUNT, 0);

  // Beyond 100 pending buttons a press is ignored.
  Frames presses;
  for (int32_t k = 0; k < BTN_MAX; ++k) presses.push_back({int32_t{7}, int32_t{1}, 10.0 + k});
  presses.push_back({int32_t{7}, int32_t{2}, 99.0});
  Handle(presses);
  EXPECT_EQ(BTNCOUNT, BTN_MAX);
  EXPECT_EQ(CX(1), 10.0 + BTN_MAX - 1);
  EXPECT_EQ(CX(2), 2.0);
  RESTORE_BTNS();
  EXPECT_EQ(CX(1), 1.0);
}

TEST_F(HostCmdsTest, ControlIndexOutsideItsArrayEndsTheRunUnderTheHost) {
  struct Case {
    HostFrame frame;
    std::string text;
    std::string routine;
  };
  const std::vector<Case> cases = {
      {{int32_t{4}, int32_t{0}, 1.0}, "Invalid address of Slider/Switch/Dial", "SET_VAR"},
      {{int32_t{4}, int32_t{4}, 1.0}, "Invalid address of Slider/Switch/Dial", "SET_VAR"},
      {{int32_t{7}, int32_t{-1}, 1.0}, "Invalid address of Push Button", "SET_BUTTON"},
      {{int32_t{7}, int32_t{4}}, "Invalid address of Push Button", "SET_BUTTON"},
      {{int32_t{21}, int32_t{1}, 0.5, int32_t{3}, 1.0, int32_t{0}}, "Invalid element of TX array",
       "GET_TXARRAY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    ENGINE_RESET();
    ClearConsole();
    LinkedHost link;
    ASSERT_NO_FATAL_FAILURE(CaseArrays());
    link.Send({c.frame});
    int32_t credit = 0;
    int32_t status = 0;
    EXPECT_EQ(ExitStatus([&] { HOST_CMDS(credit, status); }), 2000);
    const auto sent = link.Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(FrameAs(sent[0], {int32_t{}, int32_t{}, int32_t{}, int32_t{}, std::string()}),
              FrameText({int32_t{14}, 0, 0, 1, c.text}));
    EXPECT_EQ(FrameAs(sent[1], {int32_t{}}), "[10]");
    EXPECT_EQ(FrameAs(sent[2], {int32_t{}, int32_t{}, int32_t{}}), "[0, 0, 0]");
    EXPECT_TRUE(HasLine(ConsoleLines(), AbortLine(c.routine)));
  }
}

TEST_F(HostCmdsTest, TransmittersPrintStepSnapshotAndLastRun) {
  ASSERT_NO_FATAL_FAILURE(CaseArrays());
  NRUN = 1;
  NRUNS = 3;
  SNAPON = LTRUE;
  TSNAP = 0.25;
  RUNRV01 = 0.1;
  RUNIV11 = "runtime.snp";  // as the host's start-up leaves it
  Handle({{int32_t{21}, int32_t{2}, -0.25, int32_t{1}, 0.5, int32_t{-1}},
          {int32_t{5}, 0.002},
          {int32_t{15}},
          {int32_t{23}}});
  EXPECT_EQ(TX(1), 0.5);
  EXPECT_EQ(TX(2), -0.25);
  EXPECT_EQ(PRINT_STEP, 0.002);
  // A snapshot on request, under the host's own name, leaves the timed ones
  // where they were.
  EXPECT_TRUE(std::filesystem::exists("runtime.snp"));
  EXPECT_EQ(TSNAP, 0.25);
  EXPECT_FALSE(LTEST(RUNIV08));
  EXPECT_EQ(NRUNS, 1);
  EXPECT_TRUE(LTEST(LASTRUN));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(HostCmdsTest, MonitorValuesOnRequest) {
  ALLOC_MONTAB(2, 1, 1, 1, 1);
  MONVAL2(1) = 1.5;
  MONVAL2(2) = 2.5;
  MONVAL1(1, 1) = 0.25;
  MONVAL1(1, 2) = 0.5;
  MONVAL1(1, 3) = 0.75;
  Handle({{int32_t{8}}});
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(FrameAs(sent[0], {int32_t{}, double{}, double{}}), FrameText({int32_t{15}, 1.5, 2.5}));
  EXPECT_EQ(FrameAs(sent[1], {int32_t{}, double{}, double{}, double{}}),
            FrameText({int32_t{16}, 0.25, 0.5, 0.75}));
  // No buses and no points: nothing at all.
  FREE_MONTAB();
  ALLOC_MONTAB(0, -1, 0, 0, 0);
  Handle({{int32_t{8}}});
  EXPECT_TRUE(Sent().empty());
}

TEST_F(HostCmdsTest, VerdictsAndUnknownCodes) {
  struct Case {
    Frames frames;
    int32_t status;
    std::string console;
  };
  const std::vector<Case> cases = {
      {{{int32_t{0}}}, 1, ""},
      {{{int32_t{22}, int32_t{1}}}, 2, ""},
      {{{int32_t{99}}, {int32_t{10}, std::string("x")}, {int32_t{0}}},
       1,
       " Unimplemented message # 99\n Unimplemented message # 10\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    ClearConsole();
    int32_t credit = 0;
    EXPECT_EQ(Cmds(c.frames, credit), c.status);
    EXPECT_EQ(Console(), c.console);
    if (c.status == 2) {
      // The integer of 22 is left for the caller.
      int32_t more = 0;
      EXPECT_TRUE(HOST_GETINT(0, more));
      EXPECT_EQ(more, 1);
    }
  }
}

TEST_F(HostCmdsTest, IncompleteMessagesAreReportedAndHaveNoEffect) {
  ASSERT_NO_FATAL_FAILURE(CaseArrays());
  PRINT_STEP = 1e-3;
  const std::vector<HostFrame> cases = {
      {int32_t{1}},
      {int32_t{2}},
      {int32_t{3}},
      {int32_t{4}, int32_t{1}},
      {int32_t{5}},
      {int32_t{6}, int32_t{1}},
      {int32_t{7}, int32_t{1}},
      {int32_t{21}, int32_t{1}, 0.5},  // no end mark: no pair is taken
      {int32_t{21}, int32_t{1}},
  };
  for (const HostFrame& f : cases) {
    const int32_t code = std::get<int32_t>(f[0]);
    SCOPED_TRACE(code);
    ClearConsole();
    Handle({f});
    EXPECT_EQ(Console(), " Incomplete message # " + std::to_string(code) +
                             " from the host: ignored\n");
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(SUBSCOUNT, 0);
    EXPECT_EQ(CX(1), 0.0);
    EXPECT_EQ(BTNCOUNT, 0);
    EXPECT_EQ(TX(1), 0.0);
    EXPECT_EQ(PRINT_STEP, 1e-3);
  }
}

TEST_F(HostCmdsTest, PrintStepFromTheHostIsRaisedToTheTimeStepOrRefused) {
  ASSERT_NO_FATAL_FAILURE(CaseArrays());
  DELT = 5.0e-5;
  struct Case {
    double sent;
    double kept;   // PRINT_STEP after the command
    bool refused;  // a console line says it was ignored
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {2.5e-4, 2.5e-4, false},
      {1.0e-5, 5.0e-5, false},  // below the time step
      {0.0, 1e-3, true},
      {-1.0e-3, 1e-3, true},
      {inf, 1e-3, true},
      {std::numeric_limits<double>::quiet_NaN(), 1e-3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    PRINT_STEP = 1e-3;
    ClearConsole();
    Handle({{int32_t{5}, c.sent}});
    EXPECT_EQ(PRINT_STEP, c.kept);
    const bool said = Console().find("Print step from the host is not a positive number, ignored:") !=
                      std::string::npos;
    EXPECT_EQ(said, c.refused);
    EXPECT_TRUE(Sent().empty());
  }
}

TEST_F(HostCmdsTest, ReadBackOfMoreValuesThanAMessageTakesIsCut) {
  // Type 4 sends no values, so that only the count of the reply shows.
  const int32_t id = Id(4, 1);
  Handle({{int32_t{6}, id, INT32_MAX}});
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  HostMessage m = sent[0];
  EXPECT_EQ(m.Int(), 6);
  EXPECT_EQ(m.Int(), id);
  const int32_t count = m.Int();
  EXPECT_GT(count, 1'000'000);
  EXPECT_LE(int64_t{count} * 8 + 16, int64_t{EXCHANGE_MAX_MESSAGE});
}

TEST_F(HostCmdsTest, LongRepliesAreBuiltWithoutGrowingAtEveryValue) {
  // Messages of millions of values, each built in a new link's buffer: a
  // buffer that grew by a few bytes at every value would copy terabytes
  // before the message could go.
  struct Case {
    const char* name;
    std::function<void(LinkedHost&)> make;  // builds and sends the message
    int32_t code;
    int64_t bytes;  // of the message, length word included
  };
  constexpr int32_t MANY = 1'000'000;
  const std::vector<Case> cases = {
      {"read-back cut to the longest message",
       [](LinkedHost& link) {
         link.Send({{int32_t{6}, Id(3, 1), INT32_MAX}, {int32_t{1}, int32_t{1}}});
         int32_t credit = 0;
         int32_t status = 0;
         HOST_CMDS(credit, status);
       },
       6, 16 + int64_t{(EXCHANGE_MAX_MESSAGE - 16) / 8} * 8},
      {"monitored buses",
       [](LinkedHost&) {
         ALLOC_MONTAB(MANY, 0, 1, 1, 1);
         SEND_MONITOR();
       },
       15, 8 + int64_t{MANY} * 8},
      {"monitored points",
       [](LinkedHost&) {
         ALLOC_MONTAB(0, MANY / 3, 1, 1, 1);
         SEND_MONITOR();
       },
       16, 8 + int64_t{MANY / 3} * 24},
      {"status with the transmitters",
       [](LinkedHost&) {
         ASSERT_EQ(TX.allocate(MANY), 0);
         DIMTX = MANY;
         SEND_STATUS();
       },
       0, 16 + int64_t{MANY} * 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENGINE_RESET();
    LinkedHost link;
    const auto t0 = std::chrono::steady_clock::now();
    c.make(link);
    const auto sent = link.Sent();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(CodeOf(sent[0]), c.code);
    EXPECT_EQ(static_cast<int64_t>(sent[0].Raw().size()), c.bytes);
  }
}

TEST_F(HostCmdsTest, NotificationsCarryTheirIdentifiersAndTheFullName) {
  const Text12 name("BRK1");
  NOTIFYDBL(7, 0.5, name.view());
  NOTIFYDBL_ID(3, 4, -1.25, name.view());
  NOTIFYINT(7, 11, name.view());
  NOTIFYINT_ID(3, 4, -2, "short");
  NOTIFYTXT(7, 1234.5678, name.view());
  NOTIFYTXT_ID(3, 4, 2.5, name.view());
  const std::string padded = "BRK1        ";
  const std::vector<HostFrame> want = {
      {int32_t{11}, -1, 7, 0.5, padded},
      {int32_t{11}, 3, 4, -1.25, padded},
      {int32_t{12}, -1, 7, 11, padded},
      {int32_t{12}, 3, 4, -2, std::string("short")},
      {int32_t{13}, -1, 7, std::string("1235"), padded},
      {int32_t{13}, 3, 4, std::string("2.5"), padded},
  };
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(FrameAs(sent[k], want[k]), FrameText(want[k]));
  // Stand-alone they send nothing.
  HOSTCONN = LFALSE;
  NOTIFYINT_ID(3, 4, 1, name.view());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(HostCmdsTest, LinkThatDiesEndsTheWaitAsAStop) {
  int32_t credit = 0;
  Link().host.Close();
  int32_t status = 0;
  const auto t0 = std::chrono::steady_clock::now();
  HOST_CMDS(credit, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(HOST_DEAD(0));
  // Every later call, waiting or not, is a stop at once.
  credit = 5;
  HOST_CMDS(credit, status);
  EXPECT_EQ(status, 1);
  credit = 0;
  HOST_CMDS(credit, status);
  EXPECT_EQ(status, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
}

TEST_F(HostCmdsTest, HostThatHasGoneIsNoticedAlsoWithCreditLeft) {
  Link().host.Close();
  int32_t status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (status == 0 && std::chrono::steady_clock::now() < until) {
    int32_t credit = 5;
    HOST_CMDS(credit, status);
  }
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(HOST_DEAD(0));
}

TEST_F(HostCmdsTest, WithCreditOnlyWhatHasArrivedIsTaken) {
  int32_t credit = 3;
  int32_t status = -1;
  HOST_CMDS(credit, status);  // nothing sent: returns at once
  EXPECT_EQ(status, 0);
  EXPECT_EQ(credit, 3);
}

}  // namespace
}  // namespace kavro::test
