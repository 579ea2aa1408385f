// The time-step loop of one run and one time step, driven directly: step
// numbering and run flags, the order of the case's entries with the storage
// pointers each finds, the first-step diagonal of the stored matrices, the
// pointer checks, and the stop of a connected run.
#include <sstream>
#include <string>
#include <vector>

#include "casefiles/casefiles.h"
#include "network/network.h"
#include "support/engine_test.h"
#include "support/recording_case.h"
#include "support/recording_host.h"

namespace kavro::test {
namespace {

class RunLoopTest : public EngineTest {
 protected:
  // A single run from the case files of `nsteps` steps of 50 us, an output
  // every step.
  static void PlainRun(int32_t nsteps) {
    STARTSRC = "DATA";
    DELT = DELT_SAVED = 50e-6;
    PRINT_STEP = DELT;
    NSTEPS = nsteps;
    NRUN = NRUNS = 1;
    LASTRUN = LTRUE;
    // Room for the model storage that the cases take, as the first-step
    // usage check sees it.
    if (!STOR.allocated()) ND10 = ND27 = ND28 = ND29 = ND30 = 1000;
  }

  // Storage for one subsystem of `nodes` nodes, with its stored matrices;
  // every node grounded through 1 S, so that the network solution has a
  // grounded matrix to factor.
  static void OneSubsystem(int32_t nodes) {
    DIMNODES = nodes;
    DIMSUBSYS = 1;
    DIMBRANCHES = 4;
    DIMSTOR = DIMSTORL = DIMSTORI = DIMSTORF = DIMSTORC = 1000;
    int32_t fail = 0;
    ALLOC_ALL(fail);
    ASSERT_EQ(fail, 0);
    int32_t status = 0;
    ALLOC_SSLIST(ND2, status);
    SUBSYSDIM(1) = nodes;
    ALLOC_SSMAT(ND2, SUBSYSDIM, status);
    ASSERT_EQ(status, 0);
    NSS = 1;
    NBUS(1) = nodes;
    for (int32_t i = 1; i <= nodes; ++i) GET_GM(1)(i, i) = 1.0;
  }

  // One output channel written to o_01.out.
  static void WithOutputFile() {
    DIMPGBS = 1;
    int32_t fail = 0;
    ALLOC_ALL(fail);
    ASSERT_EQ(fail, 0);
    NPGB = 1;
    OUTFILES = LTRUE;
    OUTNAME = "o";
  }

  // The steps of the records in o_01.out (its first line is the title).
  static std::vector<int32_t> RecordedSteps() {
    std::vector<int32_t> steps;
    std::istringstream in(ReadFile("o_01.out"));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      double t = 0.0;
      EXPECT_EQ(READ_LIST_TEXT(line, {t}), IO_OK) << line;
      steps.push_back(NINT(t / DELT));
    }
    return steps;
  }

  static bool Run() {
    bool stop = false;
    RUNLOOP(false, stop);
    return stop;
  }
};

// What the dynamics-side reset leaves.
Pointers DynamicsStart() {
  Pointers p;
  p.NSTORL = p.NSTORI = p.NSTORF = p.NSTORC = 1;
  p.NRTCL = p.NRTCI = p.NRTCF = p.NRTCC = 1;
  p.NSTXFRL = p.NSTXFRI = p.NSTXFRF = p.NSTXFRC = 1;
  p.MODCNT3 = 1;
  p.LASTTHISBR = 1;
  return p;
}

// What the output part finds after a dynamics part that took `t`: the
// model storage, run-time constants, signals, NVAR, RUNIV09 and LASTTHISBR
// go on; the transfer pointers, nodes, subsystems, TXFR rows, module
// counters and branch counts start again.
Pointers OutputStart(const Pointers& dyn, const Pointers& t) {
  Pointers p = dyn;
  p.NEXC += t.NEXC;
  p.NSTORL += t.NSTORL;
  p.NSTORI += t.NSTORI;
  p.NSTORF += t.NSTORF;
  p.NSTORC += t.NSTORC;
  p.NRTCL += t.NRTCL;
  p.NRTCI += t.NRTCI;
  p.NRTCF += t.NRTCF;
  p.NRTCC += t.NRTCC;
  p.NSTOL += t.NSTOL;
  p.NSTOI += t.NSTOI;
  p.NSTOF += t.NSTOF;
  p.NSTOC += t.NSTOC;
  p.NVAR += t.NVAR;
  p.RUNIV09 += t.RUNIV09;
  p.LASTTHISBR += t.LASTTHISBR;
  return p;
}

// A take with a different amount in every field, so that a pointer that is
// reset or carried by mistake shows.
Pointers Take(int32_t base) {
  Pointers t;
  int32_t* fields[] = {&t.NEXC,    &t.NSTORL,  &t.NSTORI,  &t.NSTORF,  &t.NSTORC,  &t.NRTCL,
                       &t.NRTCI,   &t.NRTCF,   &t.NRTCC,   &t.NSTXFRL, &t.NSTXFRI, &t.NSTXFRF,
                       &t.NSTXFRC, &t.NSTOL,   &t.NSTOI,   &t.NSTOF,   &t.NSTOC,   &t.NVAR,
                       &t.NNODE,   &t.NSUBS,   &t.NTXFR,   &t.MODCNT1, &t.MODCNT2, &t.MODCNT3,
                       &t.RUNIV09, &t.LASTTHISBR, &t.NBRCH1};
  int32_t v = base;
  for (int32_t* f : fields) *f = v++;
  return t;
}

TEST_F(RunLoopTest, StepsRunFromZeroWithTheFirstAndLastStepFlags) {
  for (int32_t nsteps : {0, 1, 4}) {
    SCOPED_TRACE(nsteps);
    ENGINE_RESET();
    PlainRun(nsteps);
    RecordingCase rc;
    EXPECT_FALSE(Run());
    const auto dyn = rc.Of(Entry::DYN);
    ASSERT_EQ(static_cast<int32_t>(dyn.size()), nsteps + 1);
    for (int32_t k = 0; k <= nsteps; ++k) {
      SCOPED_TRACE(k);
      const EntryCall& c = dyn[static_cast<std::size_t>(k)];
      EXPECT_EQ(c.nstep, k);
      EXPECT_DOUBLE_EQ(c.time, k * 50e-6);
      EXPECT_EQ(c.firststep, k == 0);
      EXPECT_EQ(c.runstep1, k == 0);
      // True during the final step only, never in a run of one step.
      EXPECT_EQ(c.endstep, nsteps > 0 && k == nsteps);
    }
    EXPECT_EQ(NSTEPFIN, nsteps);
    EXPECT_DOUBLE_EQ(TPREV, (nsteps - 1) * 50e-6);
  }
}

TEST_F(RunLoopTest, OutputStepsFollowTheOutputIntervalInSteps) {
  struct Case {
    const char* what;
    double print_steps;  // PRINT_STEP in steps
    int32_t snapshot;    // SNAP_IIISNP, 0 for a start from the case files
    int32_t nsteps;
    std::vector<int32_t> records;
  };
  const std::vector<Case> cases = {
      {"every fifth step from step 0", 5.0, 0, 12, {0, 5, 10}},
      {"2.5 steps round to 3", 2.5, 0, 7, {0, 3, 6}},
      {"1.5 steps round to 2", 1.5, 0, 5, {0, 2, 4}},
      {"after a snapshot at step 1000, from its fifth step", 5.0, 1000, 12, {1005, 1010}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    PlainRun(c.nsteps);
    DELT = DELT_SAVED = 0.25;
    PRINT_STEP = c.print_steps * DELT;
    if (c.snapshot > 0) {
      STARTSRC = "SNAP";
      SNAP_IIISNP = c.snapshot;
    }
    WithOutputFile();
    Run();
    EXPECT_EQ(RecordedSteps(), c.records);
  }
}

TEST_F(RunLoopTest, NewOutputIntervalCountsOnFromTheLastOutputStep) {
  PlainRun(14);
  PRINT_STEP = 5 * DELT;
  WithOutputFile();
  RecordingCase rc;
  // Changed during step 7: from step 8 on every second step, and step 8,
  // three steps after the last output, is already one.
  rc.action = [](Entry e, const EntryCall& c) {
    if (e == Entry::DYN && c.nstep == 7) PRINT_STEP = 2 * DELT;
  };
  Run();
  EXPECT_EQ(RecordedSteps(), (std::vector<int32_t>{0, 5, 8, 10, 12, 14}));
  // The run's output files are closed at its end.
  ASSERT_NE(OUTOPENED, 0);
  EXPECT_FALSE(UNIT_IS_OPEN(OUTOPENED + 1));
}

TEST_F(RunLoopTest, SnapshotStartCountsOnFromTheSnapshotStep) {
  PlainRun(3);
  STARTSRC = "SNAP";
  SNAP_IIISNP = 1000;
  RecordingCase rc;
  Run();
  EXPECT_EQ(rc.Order(), "DYN OUT DYN OUT DYN OUT DYN OUT");
  const auto dyn = rc.Of(Entry::DYN);
  ASSERT_EQ(dyn.size(), 4u);
  EXPECT_EQ(dyn.front().nstep, 1001);
  EXPECT_EQ(dyn.back().nstep, 1004);
  EXPECT_FALSE(dyn.front().firststep);
  EXPECT_TRUE(dyn.front().runstep1);
  EXPECT_FALSE(dyn[1].runstep1);
}

TEST_F(RunLoopTest, EntriesFindTheirResetsOnBothSidesOfEveryStep) {
  OneSubsystem(3);
  PlainRun(2);
  // A Norton bus at node 2; node 3 is none, and the reset before the
  // initialisation leaves its injections.
  NNORTON(1) = 1;
  NORTBUS(1, 1) = 2;
  GINJ(2, 1) = 5.0;
  CURINJ(2, 1) = 6.0;
  GINJ(3, 1) = 7.0;
  CURINJ(3, 1) = 8.0;
  RecordingCase rc;
  // The set-up entries write the run-time constants that the per-step parts
  // read, and the output part takes the transfer slots the dynamics part did.
  const Pointers dyn = Take(1), out = Take(40);
  rc.take_dyn = rc.take_dyni = dyn;
  rc.take_out = rc.take_outi = out;
  rc.take_out.NSTXFRL = dyn.NSTXFRL;
  rc.take_out.NSTXFRI = dyn.NSTXFRI;
  rc.take_out.NSTXFRF = dyn.NSTXFRF;
  rc.take_out.NSTXFRC = dyn.NSTXFRC;
  rc.take_outi = rc.take_out;
  double ginj_seen = -1.0, other_seen = -1.0;
  rc.action = [&](Entry e, const EntryCall&) {
    if (e != Entry::DYNI) return;
    ginj_seen = GINJ(2, 1) + CURINJ(2, 1);
    // Seen before the first network solution, which lists every node with
    // injections as a Norton bus.
    other_seen = GINJ(3, 1) + CURINJ(3, 1);
  };
  EXPECT_FALSE(Run()) << Console();

  EXPECT_EQ(rc.Order(), "DYNI OUTI DYN OUT DYN OUT DYN OUT");
  for (const EntryCall& c : rc.calls) {
    SCOPED_TRACE(std::string(EntryName(c.entry)) + " step " + std::to_string(c.nstep));
    const bool dynamics = c.entry == Entry::DYNI || c.entry == Entry::DYN;
    const Pointers want = dynamics ? DynamicsStart() : OutputStart(DynamicsStart(), dyn);
    EXPECT_EQ(PointerText(c.at), PointerText(want));
  }
  EXPECT_EQ(ginj_seen, 0.0);
  EXPECT_EQ(other_seen, 7.0 + 8.0);
}

TEST_F(RunLoopTest, FirstStepReplacesTheDiagonalByColumnSumsOnce) {
  for (const char* start : {"DATA", "SNAP"}) {
    SCOPED_TRACE(start);
    ENGINE_RESET();
    OneSubsystem(3);
    PlainRun(2);
    STARTSRC = start;
    SNAP_IIISNP = STARTSRC == "SNAP" ? 100 : 0;
    View2<double> g = GET_GM(1);
    g(1, 1) = 1.0;
    g(2, 2) = 2.0;
    g(3, 3) = 3.0;
    g(1, 2) = g(2, 1) = 0.5;
    g(2, 3) = g(3, 2) = 0.25;
    RecordingCase rc;
    std::vector<double> seen;  // the diagonal as each output part finds it
    rc.action = [&](Entry e, const EntryCall&) {
      if (e != Entry::OUT) return;
      const View2<double> m = GET_GM(1);
      seen.insert(seen.end(), {m(1, 1), m(2, 2), m(3, 3)});
    };
    Run();
    const bool converted = STARTSRC == "DATA";
    const std::vector<double> diag =
        converted ? std::vector<double>{1.5, 2.75, 3.25} : std::vector<double>{1.0, 2.0, 3.0};
    std::vector<double> want;
    for (int k = 0; k < 3; ++k) want.insert(want.end(), diag.begin(), diag.end());
    EXPECT_EQ(seen, want);
    EXPECT_EQ(g(1, 2), 0.5);
    EXPECT_EQ(g(3, 2), 0.25);
    EXPECT_EQ(g(1, 3), 0.0);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(RUNRW01(i, 1), converted ? i : 0.0);
  }
}

TEST_F(RunLoopTest, WithoutSubsystemsNoMatrixIsTouched) {
  // No matrices exist: a conversion or a solution would end the run.
  PlainRun(2);
  RecordingCase rc;
  EXPECT_EQ(ExitStatus([] { Run(); }), -1) << Console();
  EXPECT_EQ(rc.Order(), "DYNI OUTI DYN OUT DYN OUT DYN OUT");
}

TEST_F(RunLoopTest, StorageTakenDifferentlyEndsTheRunAtTheCheck) {
  struct Case {
    const char* what;
    int32_t end_step;  // the step at whose end the run ends
    const char* check;
    std::function<void(RecordingCase&)> setup;
    const char* report = "ERROR: Storage Pointers have become Corrupt!";
  };
  const std::vector<Case> cases = {
      {"one STORF slot more in step 2", 2, "CHKNEXC",
       [](RecordingCase& rc) {
         rc.take_dyn.NSTORF = 3;
         rc.action = [](Entry e, const EntryCall& c) {
           if (e == Entry::DYN && c.nstep == 2) ++NSTORF;
         };
       }},
      {"a set-up writes fewer constants than its step reads", 0, "CHKNRTC",
       [](RecordingCase& rc) {
         rc.take_dyni.NRTCF = 2;
         rc.take_dyn.NRTCF = 3;
       }},
      {"the output part takes another transfer slot", 0, "CHKTXFRS",
       [](RecordingCase& rc) {
         rc.take_dyn.NSTXFRI = 2;
         rc.take_out.NSTXFRI = 1;
       }},
      {"more STORF slots than dimensioned", 0, "CHKSTOR",
       [](RecordingCase& rc) { rc.take_out.NSTORF = 1001; },
       "KAVRO: STORF array dimension exceeded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENGINE_RESET();
    ClearConsole();
    PlainRun(4);
    RecordingCase rc;
    c.setup(rc);
    EXPECT_EQ(ExitStatus([] { Run(); }), 0);
    EXPECT_NE(Console().find(c.report), std::string::npos);
    EXPECT_NE(Console().find(std::string("ERROR: Abnormal termination of KAVRO by ") + c.check),
              std::string::npos)
        << Console();
    ASSERT_FALSE(rc.calls.empty());
    EXPECT_EQ(rc.calls.back().entry, Entry::OUT);
    EXPECT_EQ(rc.calls.back().nstep, c.end_step);
  }
}

TEST_F(RunLoopTest, SnapshotIsDueOnlyWithinHalfAStepOfItsTime) {
  PlainRun(2100);
  SNAPON = LTRUE;
  TSNAP = 0.1;
  RUNRV01 = 1e6;  // a single snapshot
  RecordingCase rc;
  std::vector<int32_t> due;  // steps whose snapshot time has moved on
  double last = TSNAP;
  rc.action = [&](Entry e, const EntryCall& c) {
    if (e == Entry::DYN && TSNAP != last) {
      due.push_back(c.nstep - 1);
      last = TSNAP;
    }
  };
  Run();
  EXPECT_EQ(due, std::vector<int32_t>{2000});

  // Not in a run that is not the last.
  ENGINE_RESET();
  PlainRun(2100);
  NRUNS = 2;
  SNAPON = LTRUE;
  TSNAP = 0.1;
  RUNRV01 = 1e6;
  Run();
  EXPECT_EQ(TSNAP, 0.1);
}

TEST_F(RunLoopTest, ConnectedRunTellsTheHostAndStopsBeforeAStepWhenTold) {
  PlainRun(100);
  PRINT_STEP = 10 * DELT;
  NPGB = 7;
  HOSTCONN = LTRUE;
  RecordingHost host;  // with nothing queued the host has closed the link
  RecordingCase rc;
  bool stop = false;
  RUNLOOP(true, stop);
  EXPECT_TRUE(stop);
  EXPECT_EQ(rc.Order(), "DYNI OUTI");
  ASSERT_FALSE(host.sent.empty());
  // Channels, output points (steps over steps per output), runs, run.
  EXPECT_EQ(FrameText(host.sent.front()), FrameText({int32_t{2}, 7, 10, 1, 1}));
}

}  // namespace
}  // namespace kavro::test
