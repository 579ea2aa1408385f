// The end-of-simulation report.
#include <algorithm>

#include "casefiles/casefiles.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

// Borrows from seconds up to hours, so a borrow into minutes is settled before the minutes are
// tested. From 23:59:50 to 00:00:05 the differences are -23, -59 and -45; they become 15 seconds,
// then 0 minutes, then 0 hours. Whole days are lost, because no date comes in.
ClockTime ELAPSED_TIME(const ClockTime& start, const ClockTime& stop) {
  ClockTime e{stop.hour - start.hour, stop.minute - start.minute, stop.second - start.second};
  if (e.second < 0) {
    e.second += 60;
    --e.minute;
  }
  if (e.minute < 0) {
    e.minute += 60;
    --e.hour;
  }
  if (e.hour < 0) e.hour += 24;
  return e;
}

namespace {

// The output files of every run that wrote them: all runs with a
// multiple-run channel list, else the last one.
void list_output_files() {
  LASTRUN = LFALSE;
  // NRUN is one past NRUNS when all runs were made, but is the stopped run itself after an early
  // stop; the smaller of the two covers both.
  const int32_t runs = std::min(NRUNS, NRUN);
  int32_t i = 1;
  for (; i <= runs; ++i) {
    if (i == NRUNS) LASTRUN = LTRUE;
    if (LTEST(LASTRUN) || NMPGBS > 0) {
      NRUN = i;
      OUTPUTFILE(0);
    }
  }
  // Leaves NRUN one past the last run looked at: with 3 completed runs it comes in as 4 and goes
  // out as 4.
  NRUN = i;
}

}  // namespace

void ENDSIM(bool protocol_v4, const int32_t (&start)[6]) {
  RUNSV03.blank();
  int32_t cpu_h = 0, cpu_m = 0, cpu_s = 0, cpu_ms = 0;
  CPUTIME(cpu_h, cpu_m, cpu_s, cpu_ms);
  int32_t year = 0, month = 0, day = 0;
  ClockTime stop;
  GETDATETIME(year, month, day, stop.hour, stop.minute, stop.second);
  // Elements 3 to 5 of start are the time of day; 0 to 2 hold the date, which only the report by
  // numbered messages below uses.
  const ClockTime elapsed = ELAPSED_TIME({start[3], start[4], start[5]}, stop);

  RUNSV03 = STARTFILE;
  OUTMSG(234, 0, 0, 0, 0.0, 0.0, RUNSV03.view());
  if (LTEST(OUTFILES)) list_output_files();
  OPENSNAP(0);
  if (NRUNS > 1) {
    RUNSV03 = MRUNNAME;
    OUTMSG(237, 0, 0, 0, 0.0, 0.0, RUNSV03.view());
  }
  if (protocol_v4) {
    CATMSG(CAT_RUNINFO, 85, {stop.hour, stop.minute, stop.second});
    CATMSG(CAT_RUNINFO, 87, {elapsed.hour, elapsed.minute, elapsed.second});
    CATMSG(CAT_RUNINFO, 86, {cpu_h, cpu_m, cpu_s, cpu_ms});
  } else {
    OUTMSG(238, start[0], start[1], start[2], 0.0, 0.0, RUNSV03.view());
    OUTMSG(239, start[3], start[4], start[5], 0.0, 0.0, RUNSV03.view());
    OUTMSG(240, stop.hour, stop.minute, stop.second, 0.0, 0.0, RUNSV03.view());
  }
}

}  // namespace kavro
