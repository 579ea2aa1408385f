// The host's start-up settings over a loopback link: the defaults, each
// setting's effect, the monitor tables of messages 17, 18 and 20 with their
// bounds, incomplete messages, the check of the start file with the reply to
// a snapshot start, and a link that dies before the settings are complete.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "support/console_text.h"
#include "support/engine_test.h"
#include "support/host_session.h"

namespace kavro::test {
namespace {

using Frames = std::vector<HostFrame>;

class HostSetupTest : public LinkedHostTest {
 protected:
  // Sends the frames and message 19, then reads the settings.
  void Setup(Frames frames) {
    frames.push_back({int32_t{19}});
    Link().Send(frames);
    HOSTSETUP();
  }
};

// Values that the defaults must replace.
void Scramble() {
  STARTSRC = "SNAP";
  STARTFILE = "old";
  FINTIM = 9.0;
  NPGB = 3;
  OUTFILES = LTRUE;
  SNAPON = LTRUE;
  TSNAP = RUNRV01 = 7.0;
  SNAPREPEAT = MULTIRUN = RUNONREQ = SNAPRELTIME = LTRUE;
  NRUNS = 7;
}

TEST_F(HostSetupTest, OnlyTheEndMessageGivesTheDefaults) {
  Scramble();
  Setup({});
  EXPECT_EQ(STARTSRC.view(), "DATA");
  EXPECT_EQ(STARTFILE.trimmed(), "datafile");
  EXPECT_EQ(FINTIM, 0.5);
  EXPECT_EQ(NPGB, 10);
  EXPECT_FALSE(LTEST(OUTFILES));
  EXPECT_EQ(OUTNAME.trimmed(), "out");
  EXPECT_FALSE(LTEST(SNAPON));
  EXPECT_EQ(TSNAP, 1e6);
  EXPECT_EQ(RUNRV01, 1e6);
  EXPECT_EQ(SNAPNAME.trimmed(), "snap.snp");
  EXPECT_EQ(RUNIV11.trimmed(), "runtime.snp");
  EXPECT_FALSE(LTEST(SNAPREPEAT));
  EXPECT_FALSE(LTEST(SNAPRELTIME));
  EXPECT_FALSE(LTEST(MULTIRUN));
  EXPECT_FALSE(LTEST(RUNONREQ));
  EXPECT_EQ(NRUNS, 1);
  EXPECT_EQ(MRUNNAME.trimmed(), "mrun");
  // "datafile" does not exist: the warning does not reach the host or the
  // console under the host.
  EXPECT_TRUE(Link().Sent().empty());
  EXPECT_EQ(Console(), "");
  EXPECT_FALSE(UNIT_IS_OPEN(MAPUNIT));
}

TEST_F(HostSetupTest, EachSettingHasItsEffect) {
  struct Case {
    std::string name;
    Frames frames;
    std::function<void()> check;
  };
  const std::string long_name(40, 'n');
  const std::vector<Case> cases = {
      {"map file after a snapshot start",
       {{int32_t{11}, std::string("a.snp"), int32_t{1}, 0.25}, {int32_t{10}, std::string("case.map")}},
       [] {
         EXPECT_EQ(STARTFILE.trimmed(), "case.map");
         EXPECT_EQ(MAPFILE.trimmed(), "case.map");
         EXPECT_EQ(STARTSRC.view(), "DATA");
         EXPECT_FALSE(LTEST(SNAPRELTIME));
         EXPECT_EQ(FINTIM, 0.25);  // the finish time stays
       }},
      {"names cut to 34 characters",
       {{int32_t{10}, long_name}},
       [&] { EXPECT_EQ(STARTFILE.view(), long_name.substr(0, 34)); }},
      {"output files",
       {{int32_t{13}, std::string("results")}},
       [] {
         EXPECT_TRUE(LTEST(OUTFILES));
         EXPECT_EQ(OUTNAME.trimmed(), "results");
       }},
      {"no output files",
       {{int32_t{13}, std::string("results")}, {int32_t{12}}},
       [] {
         EXPECT_FALSE(LTEST(OUTFILES));
         EXPECT_EQ(OUTNAME.trimmed(), "results");
       }},
      {"one snapshot",
       {{int32_t{15}, std::string("one.snp"), 0.05, int32_t{0}}},
       [] {
         EXPECT_TRUE(LTEST(SNAPON));
         EXPECT_EQ(SNAPNAME.trimmed(), "one.snp");
         EXPECT_EQ(TSNAP, 0.05);
         EXPECT_EQ(RUNRV01, 1e12 + 0.5);
         EXPECT_FALSE(LTEST(SNAPREPEAT));
       }},
      {"a snapshot every interval to numbered files, from the first step",
       {{int32_t{15}, std::string("rep.snp"), 0.0, int32_t{2}}},
       [] {
         EXPECT_EQ(TSNAP, 50e-6);  // DELT at this moment
         EXPECT_EQ(RUNRV01, 50e-6);
         EXPECT_TRUE(LTEST(SNAPREPEAT));
       }},
      {"repeated to the same file, none timed",
       {{int32_t{15}, std::string("same.snp"), -1.0, int32_t{1}}},
       [] {
         EXPECT_EQ(TSNAP, 1e12 + 0.5);
         EXPECT_EQ(RUNRV01, 1e12 + 0.5);
         EXPECT_FALSE(LTEST(SNAPREPEAT));
         EXPECT_TRUE(LTEST(SNAPON));
       }},
      {"no snapshots after some",
       {{int32_t{15}, std::string("x.snp"), 0.02, int32_t{2}}, {int32_t{14}}},
       [] {
         EXPECT_FALSE(LTEST(SNAPON));
         EXPECT_EQ(TSNAP, 1e6);
         EXPECT_EQ(RUNRV01, 1e6);
         EXPECT_FALSE(LTEST(SNAPREPEAT));
       }},
      {"one run",
       {{int32_t{16}, int32_t{1}, std::string("m1")}},
       [] {
         EXPECT_EQ(MRUNNAME.trimmed(), "m1");
         EXPECT_FALSE(LTEST(MULTIRUN));
         EXPECT_EQ(NRUNS, 1);
       }},
      {"three runs",
       {{int32_t{16}, int32_t{3}, std::string("m3")}},
       [] {
         EXPECT_TRUE(LTEST(MULTIRUN));
         EXPECT_FALSE(LTEST(RUNONREQ));
         EXPECT_EQ(NRUNS, 3);
       }},
      {"runs on request",
       {{int32_t{16}, int32_t{-4}, std::string("m0")}},
       [] {
         EXPECT_TRUE(LTEST(MULTIRUN));
         EXPECT_TRUE(LTEST(RUNONREQ));
         EXPECT_EQ(NRUNS, 2);
       }},
      {"message 24 and unknown codes are passed over",
       {{int32_t{24}, int32_t{7}}, {int32_t{99}, int32_t{5}}, {int32_t{13}, std::string("after")}},
       [] { EXPECT_EQ(OUTNAME.trimmed(), "after"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RUN_DEFAULTS();
    DELT = 50e-6;
    Setup(c.frames);
    c.check();
    EXPECT_EQ(Console(), "");
  }
}

TEST_F(HostSetupTest, FinishTimeOfASnapshotStartCountsForTheSnapshotTimes) {
  HOSTCMD.SNAPCHECK = [](int32_t& ok, double& t) {
    ok = LTRUE;
    t = 0.125;
  };
  Setup({{int32_t{11}, std::string("s.snp"), int32_t{0}, 2.0},
         {int32_t{15}, std::string("n.snp"), -1.0, int32_t{0}}});
  EXPECT_EQ(STARTSRC.view(), "SNAP");
  EXPECT_EQ(TSNAP, 1e12 + 2.0);
  EXPECT_EQ(RUNRV01, 1e12 + 2.0);
}

TEST_F(HostSetupTest, SnapshotStartIsAnsweredWithItsTimeWhenItCanBeUsed) {
  for (bool usable : {true, false}) {
    SCOPED_TRACE(usable);
    HOSTCMD.SNAPCHECK = usable ? +[](int32_t& ok, double& t) {
      ok = LTRUE;
      t = 0.125;
    }
                               : +[](int32_t& ok, double& t) {
                                   ok = LFALSE;
                                   t = 0.0;
                                 };
    Setup({{int32_t{11}, std::string("s.snp"), int32_t{1}, 0.3}});
    EXPECT_TRUE(LTEST(SNAPRELTIME));
    const auto sent = Link().Sent();
    if (usable) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(FrameAs(sent[0], {int32_t{}, double{}}), FrameText({int32_t{17}, 0.125}));
    } else {
      EXPECT_TRUE(sent.empty());  // the warning stays with the engine
    }
  }
}

TEST_F(HostSetupTest, SnapshotThatCannotBeReadEndsTheRunUnderTheHost) {
  // A snapshot that does not exist: the check ends the run, and under the
  // host that sends 10 and [0, 0, 0] and ends with 2000.
  Link().Send({{int32_t{11}, std::string("s.snp"), int32_t{0}, 0.3}, {int32_t{19}}});
  EXPECT_EQ(ExitStatus([] { HOSTSETUP(); }), 2000);
  const auto sent = Link().Sent();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(FrameAs(sent[sent.size() - 2], {int32_t{}}), "[10]");
  EXPECT_EQ(FrameAs(sent.back(), {int32_t{}, int32_t{}, int32_t{}}), "[0, 0, 0]");
  EXPECT_NE(Console().find(AbortLine("OPENFILE1")), std::string::npos);
}

TEST_F(HostSetupTest, ReadableMapFileIsOpenedAndClosedAgain) {
  WriteFile("case.map", "DIMENSIONS:\n");
  Setup({{int32_t{10}, std::string("case.map")}});
  EXPECT_TRUE(Link().Sent().empty());
  EXPECT_FALSE(UNIT_IS_OPEN(MAPUNIT));
  EXPECT_EQ(Console(), "");
}

TEST_F(HostSetupTest, LinkThatDiesBeforeTheEndLeavesNoRun) {
  Link().Send({{int32_t{13}, std::string("kept")}});
  Link().host.Close();
  HOSTSETUP();  // returns: the closure ends the wait
  EXPECT_EQ(NRUNS, 0);
  EXPECT_EQ(OUTNAME.trimmed(), "kept");
  EXPECT_TRUE(HOST_DEAD(0));
}

// Monitor tables: 2 buses, 2 points, 2 branches, 1 winding pair and 1
// line-end pair per node.
Frames MonitorTables() { return {{int32_t{17}, int32_t{2}, int32_t{2}, int32_t{2}, int32_t{1}, int32_t{1}}}; }

// A monitored point for a bus of `nodes` node positions: per position f the
// branches 10f+1, 10f+2, 10f+3, the winding pair (f, 1) and the line-end
// pairs (f, 2), (f, 3).
HostFrame Point(int32_t bus, int32_t nodes) {
  HostFrame f = {int32_t{20}, bus};
  for (int32_t p = 1; p <= nodes; ++p) {
    f.insert(f.end(), {int32_t{3}, 10 * p + 1, 10 * p + 2, 10 * p + 3});
    f.insert(f.end(), {int32_t{1}, p, int32_t{1}});
    f.insert(f.end(), {int32_t{2}, p, int32_t{2}, p, int32_t{3}});
  }
  return f;
}

TEST_F(HostSetupTest, MonitorTablesKeepWhatFitsAndDropTheRest) {
  Frames f = MonitorTables();
  // Bus 1: five node numbers keep the last three, each in its own place.
  f.push_back({int32_t{18}, int32_t{3}, int32_t{5}, int32_t{11}, int32_t{12}, int32_t{13},
               int32_t{14}, int32_t{15}});
  // Bus 2: one number; the other places keep what bus 1 left.
  f.push_back({int32_t{18}, int32_t{2}, int32_t{1}, int32_t{21}});
  // Bus 3 lies beyond the table: read and dropped.
  f.push_back({int32_t{18}, int32_t{1}, int32_t{1}, int32_t{31}});
  // Point 1 on the five-node bus: five node positions read, three kept,
  // two branches of three kept per position.
  f.push_back(Point(1, 5));
  // Point 2 on bus 2 (one node).
  f.push_back(Point(2, 1));
  // Point 3 lies beyond the table; its bus is not in the table either, so
  // it has three positions to read.
  f.push_back(Point(9, 3));
  f.push_back({int32_t{13}, std::string("after")});
  Setup(f);

  EXPECT_EQ(RUNIV01, 2);
  EXPECT_EQ(RUNIV02, 2);
  EXPECT_EQ(MONBUSCOUNT, 3);
  EXPECT_EQ(MONPTCOUNT, 4);
  EXPECT_EQ(MONLIST6(1, 1), 3);
  EXPECT_EQ(MONLIST6(1, 2), 5);
  EXPECT_EQ(MONLIST5(1, 1), 14);
  EXPECT_EQ(MONLIST5(1, 2), 15);
  EXPECT_EQ(MONLIST5(1, 3), 13);
  EXPECT_EQ(MONLIST6(2, 1), 2);
  EXPECT_EQ(MONLIST6(2, 2), 1);
  EXPECT_EQ(MONLIST5(2, 1), 21);
  EXPECT_EQ(MONLIST5(2, 2), 15);
  EXPECT_EQ(MONLIST5(2, 3), 13);
  EXPECT_EQ(MONLIST4(1), 1);
  for (int32_t p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(MONLIST3(1, p, 1), 10 * p + 1);
    EXPECT_EQ(MONLIST3(1, p, 2), 10 * p + 2);
    EXPECT_EQ(MONLIST2(1, p, 1, 1), p);
    EXPECT_EQ(MONLIST2(1, p, 1, 2), 1);
    EXPECT_EQ(MONLIST1(1, p, 1, 1), p);
    EXPECT_EQ(MONLIST1(1, p, 1, 2), 2);
  }
  EXPECT_EQ(MONLIST4(2), 2);
  EXPECT_EQ(MONLIST3(2, 1, 1), 11);
  EXPECT_EQ(MONLIST3(2, 2, 1), 0);
  // The stream stayed in step through every dropped entry.
  EXPECT_EQ(OUTNAME.trimmed(), "after");
  EXPECT_EQ(Console(), "");
}

TEST_F(HostSetupTest, PointsOnBusesWithoutNodesOrOutsideTheTable) {
  Frames f = MonitorTables();
  f.push_back({int32_t{18}, int32_t{1}, int32_t{1}, int32_t{4}});
  // Bus 2 has no nodes yet: the point holds its bus number only.
  f.push_back({int32_t{20}, int32_t{2}});
  // Bus numbers below 1 are not in the table: three positions are read.
  f.push_back(Point(0, 3));
  f.push_back(Point(-5, 3));
  f.push_back({int32_t{13}, std::string("after")});
  Setup(f);
  EXPECT_EQ(MONLIST4(1), 2);
  EXPECT_EQ(MONLIST3(1, 1, 1), 0);
  EXPECT_EQ(MONLIST4(2), 0);
  EXPECT_EQ(MONLIST3(2, 1, 1), 11);  // point 2 fits the table; its bus is checked when used
  EXPECT_EQ(MONPTCOUNT, 4);
  EXPECT_EQ(OUTNAME.trimmed(), "after");
}

TEST_F(HostSetupTest, BusesAndPointsBeforeTheTablesAreDropped) {
  Frames f = {{int32_t{18}, int32_t{1}, int32_t{1}, int32_t{4}}, Point(1, 3)};
  const Frames tables = MonitorTables();
  f.insert(f.end(), tables.begin(), tables.end());
  f.push_back({int32_t{18}, int32_t{1}, int32_t{1}, int32_t{6}});
  Setup(f);
  EXPECT_EQ(MONBUSCOUNT, 2);
  EXPECT_EQ(MONPTCOUNT, 2);
  EXPECT_EQ(MONLIST6(1, 2), 0);  // bus 1 came before the tables
  EXPECT_EQ(MONLIST6(2, 2), 1);
  EXPECT_EQ(MONLIST5(2, 1), 6);
  EXPECT_EQ(MONLIST4(1), 0);
}

TEST_F(HostSetupTest, MonitorTablesBeyondTheBoundAreRefusedWhole) {
  // Message 17 with counts over the bound, or a point count and a per-node
  // count whose product is: refused, one console line, no tables; the
  // buses and points after it are dropped as before any message 17, and the
  // stream stays in step.
  constexpr int32_t M = MONTAB_MAX_ENTRIES;
  const std::string bound = ", above the bound of " + std::to_string(M) + ": ignored\n";
  struct Case {
    const char* name;
    std::array<int32_t, 5> counts;
    std::string refused;  // what the console line names; empty: accepted
  };
  const std::vector<Case> cases = {
      {"all five at the integer limit", {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
       "2147483647 monitored buses"},
      {"buses one over", {M + 1, 1, 1, 1, 1}, std::to_string(M + 1) + " monitored buses"},
      {"points one over", {1, M + 1, 1, 1, 1}, std::to_string(M + 1) + " monitored points"},
      {"branches one over", {1, 0, M + 1, 1, 1}, std::to_string(M + 1) + " branches per node"},
      {"winding pairs one over", {1, 1, 1, M + 1, 1},
       std::to_string(M + 1) + " winding pairs per node"},
      {"line-end pairs one over", {1, 1, 1, 1, M + 1},
       std::to_string(M + 1) + " line-end pairs per node"},
      {"points times branches one over", {1, 512, 513, 1, 1},
       "262656 branch entries (monitored points times branches per node)"},
      {"points times line-end pairs one over", {1, 2, 1, 1, M / 2 + 1},
       std::to_string(M + 2) + " line-end entries (monitored points times line-end pairs per node)"},
      {"buses at the bound", {M, 0, 0, 0, 0}, ""},
      {"points at the bound", {0, M, 1, 1, 1}, ""},
      {"branches at the bound", {1, 1, M, 1, 1}, ""},
      {"winding pairs at the bound", {1, -4, 1, M, 1}, ""},
      {"line-end pairs at the bound", {1, 1, 1, 1, M}, ""},
      {"points times branches at the bound", {1, 512, 512, 1, 1}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENGINE_RESET();
    LinkedHost link;
    RUN_DEFAULTS();
    const auto& n = c.counts;
    link.Send({{int32_t{17}, n[0], n[1], n[2], n[3], n[4]},
               {int32_t{18}, int32_t{3}, int32_t{1}, int32_t{7}},
               Point(1, 3),
               {int32_t{13}, std::string("after")},
               {int32_t{19}}});
    ClearConsole();
    HOSTSETUP();
    EXPECT_EQ(OUTNAME.trimmed(), "after");
    if (!c.refused.empty()) {
      EXPECT_EQ(Console(), " Message # 17 from the host asks for " + c.refused + bound);
      int allocated = 0;
      MONARR.each([&](auto& table, AllocGroup, ClearRule) { allocated += table.allocated(); });
      EXPECT_EQ(allocated, 0);
      EXPECT_EQ(RUNIV01, 0);
      EXPECT_EQ(RUNIV02, 0);
      // The run goes on without monitored values.
      HOSTMONITOR();
      SEND_MONITOR();
      EXPECT_TRUE(link.Sent().empty());
      continue;
    }
    EXPECT_EQ(Console(), "");
    EXPECT_EQ((std::vector<int32_t>{RUNIV01, RUNIV02, RUNIV03, RUNIV04, RUNIV05}),
              (std::vector<int32_t>(n.begin(), n.end())));
    EXPECT_EQ(MONLIST3.extent(3), std::max(n[2], 1));
    EXPECT_EQ(MONLIST1.extent(3), std::max(n[4], 1));
    EXPECT_EQ(MONLIST5(1, 1), 7);  // the bus after the tables is kept
    EXPECT_EQ(MONLIST4(1), 1);
    EXPECT_EQ(MONLIST3(1, 1, 1), 11);
  }
}

TEST_F(HostSetupTest, IncompleteMessagesAreReportedAndHaveNoEffect) {
  struct Case {
    std::string name;
    HostFrame frame;
    int32_t code;
  };
  const std::vector<Case> cases = {
      {"bus with fewer node numbers than its count",
       {int32_t{18}, int32_t{1}, int32_t{5}, int32_t{11}, int32_t{12}}, 18},
      {"bus whose count no message could hold", {int32_t{18}, int32_t{1}, INT32_MAX}, 18},
      {"point with fewer branches than its count",
       {int32_t{20}, int32_t{1}, int32_t{2}, int32_t{7}}, 20},
      {"point without its node positions", {int32_t{20}, int32_t{1}}, 20},
      {"point whose pair count no message could hold",
       {int32_t{20}, int32_t{1}, int32_t{0}, INT32_MAX, int32_t{0}, int32_t{0}, int32_t{0},
        int32_t{0}, int32_t{0}, int32_t{0}, int32_t{0}},
       20},
      {"tables with two counts", {int32_t{17}, int32_t{1}, int32_t{1}}, 17},
      {"map file without its name", {int32_t{10}}, 10},
      {"snapshot start without its finish time", {int32_t{11}, std::string("s"), int32_t{1}}, 11},
      {"snapshots without their mode", {int32_t{15}, std::string("s"), 0.1}, 15},
      {"runs without the name", {int32_t{16}, int32_t{3}}, 16},
      {"message 24 without its integer", {int32_t{24}}, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENGINE_RESET();
    LinkedHost link;
    RUN_DEFAULTS();
    if (c.code != 17) {
      link.Send(MonitorTables());
      link.Send({{int32_t{18}, int32_t{3}, int32_t{3}, int32_t{1}, int32_t{2}, int32_t{3}}});
    }
    link.Send({c.frame, {int32_t{13}, std::string("next")}, {int32_t{19}}});
    ClearConsole();
    HOSTSETUP();
    EXPECT_EQ(Console(), " Incomplete message # " + std::to_string(c.code) +
                             " from the host: ignored\n");
    EXPECT_EQ(OUTNAME.trimmed(), "next");  // the next message is read as sent
    EXPECT_EQ(STARTSRC.view(), "DATA");
    EXPECT_EQ(STARTFILE.trimmed(), "datafile");
    EXPECT_EQ(NRUNS, 1);
    EXPECT_EQ(TSNAP, 1e6);
    if (c.code == 17) {
      EXPECT_FALSE(MONLIST6.allocated());
    } else {
      // Bus 1 is unchanged by a broken bus 2 or point; the ring too.
      EXPECT_EQ(MONLIST5(1, 1), 1);
      EXPECT_EQ(MONLIST6(2, 2), 0);
      EXPECT_EQ(MONLIST4(1), 0);
      EXPECT_EQ(MONLIST3(1, 1, 1), 0);
    }
  }
}

}  // namespace
}  // namespace kavro::test
