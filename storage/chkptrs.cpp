// CHKNEXC, CHKTXFRS and CHKNRTC: the storage pointers at a fixed point of the
// step must be the same in every step and every run of the program. Each
// check records the values at its first call and compares every later call
// with them; the records are kept for the whole program (no run resets
// them).
#include <array>
#include <cstddef>
#include <span>

#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

constexpr std::size_t MAXPTRS = 13;

struct PtrRecord {
  int32_t recorded = LFALSE;
  std::array<int32_t, MAXPTRS> values{};
};

struct PtrCheckState {
  PtrRecord nexc;
  PtrRecord txfrs;
  PtrRecord nrtc;
};

PtrCheckState PTRCHECKS;

void reset_ptrchecks() { PTRCHECKS = PtrCheckState{}; }

struct PtrLine {
  const char* label;
  int32_t value;
};

// One group of report lines: label, recorded value in columns 14-21, present
// value in columns 28-35.
void write_group(std::span<const PtrLine> lines, const int32_t* recorded) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    WRITE_FMT(OUTUNIT, "(A,T14,I8,T28,I8)", {lines[i].label, recorded[i], lines[i].value});
}

// Records the values at the first call; at a later call, when any value
// differs, writes the report (every value of the routine, equal or not) and
// ends the run under the routine's name. `user` is the group listed under
// "User Pointer values:", `merix` the one under "MERIX Pointer values:"
// (CHKNEXC only).
void check_pointers(PtrRecord& rec, std::span<const PtrLine> user,
                    std::span<const PtrLine> merix, const char* wrong_use,
                    const char* routine) {
  // The present values in record order: the user group, then the MERIX one.
  std::array<int32_t, MAXPTRS> now{};
  std::size_t n = 0;
  for (const PtrLine& l : user) now[n++] = l.value;
  for (const PtrLine& l : merix) now[n++] = l.value;
  if (!LTEST(rec.recorded)) {
    rec.values = now;
    rec.recorded = LTRUE;
    return;
  }
  if (now == rec.values) return;

  WRITE_LIST(OUTUNIT, {"***************************************************"});
  WRITE_LIST(OUTUNIT, {"ERROR: Storage Pointers have become Corrupt!"});
  WRITE_LIST(OUTUNIT, {"This usually occurs when user-written subroutines"});
  WRITE_LIST(OUTUNIT, {wrong_use});
  WRITE_LIST(OUTUNIT, {"when using IF/ELSE/ENDIF logic."});
  WRITE_LIST(OUTUNIT, {"It also occurs when using invalid snapshot files!"});
  WRITE_LIST(OUTUNIT, {" "});
  WRITE_LIST(OUTUNIT, {"User Pointer values:"});
  WRITE_FMT(OUTUNIT, "(A,G18.6E2,A)", {" Values At:    TIME=0     ", TIME, " Sec."});
  write_group(user, rec.values.data());
  if (!merix.empty()) {
    WRITE_LIST(OUTUNIT, {"MERIX Pointer values:"});
    write_group(merix, rec.values.data() + user.size());
  }
  WRITE_LIST(OUTUNIT, {"Check user-written models to ensure these pointers"});
  WRITE_LIST(OUTUNIT, {"are incremented by the same amount each time step."});
  WRITE_LIST(OUTUNIT, {});
  ABNORMAL_END(routine, 0);
}

}  // namespace

KAVRO_RESET_HOOK(reset_ptrchecks);

void CHKNEXC() {
  const PtrLine user[] = {{"  NEXC    = ", NEXC},
                          {"  NSTORC  = ", NSTORC},
                          {"  NSTORF  = ", NSTORF},
                          {"  NSTORI  = ", NSTORI},
                          {"  NSTORL  = ", NSTORL}};
  const PtrLine merix[] = {{"  NSTOL   = ", NSTOL}, {"  NSTOI   = ", NSTOI},
                           {"  NSTOF   = ", NSTOF}, {"  NSTOC   = ", NSTOC},
                           {"  NVAR    = ", NVAR},  {"  NNODE   = ", NNODE},
                           {"  NSUBS   = ", NSUBS}, {"  NTXFR   = ", NTXFR}};
  check_pointers(PTRCHECKS.nexc, user, merix,
                 "incorrectly increment NEXCx or NSTORx pointers", "CHKNEXC");
}

void CHKTXFRS() {
  const PtrLine user[] = {{"  NSTXFRL  = ", NSTXFRL},
                          {"  NSTXFRI  = ", NSTXFRI},
                          {"  NSTXFRF  = ", NSTXFRF},
                          {"  NSTXFRC  = ", NSTXFRC}};
  check_pointers(PTRCHECKS.txfrs, user, {}, "incorrectly increment NSTXFRx pointers",
                 "CHKTXFRS");
}

void CHKNRTC() {
  const PtrLine user[] = {{"  NRTCL  = ", NRTCL},
                          {"  NRTCI  = ", NRTCI},
                          {"  NRTCF  = ", NRTCF},
                          {"  NRTCC  = ", NRTCC}};
  check_pointers(PTRCHECKS.nrtc, user, {}, "incorrectly increment NRTCx pointers", "CHKNRTC");
}

}  // namespace kavro
