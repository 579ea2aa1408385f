// A study case for tests of the run control and of whatever the time step
// calls: it logs every entry call with the run flags and the storage
// pointers it finds, then takes the storage that the test gives each entry
// and runs the test's own action. While it lives it is the registered case,
// with the engine's network model routines registered beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "network/modelcalls.h"
#include "runctl/netmodels.h"
#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro::test {

enum class Entry { DYNI, OUTI, DYN, OUT };
const char* EntryName(Entry e);

// The storage pointers and case-code counters, all in one place.
struct Pointers {
  int32_t NEXC = 0, NSTORL = 0, NSTORI = 0, NSTORF = 0, NSTORC = 0;
  int32_t NRTCL = 0, NRTCI = 0, NRTCF = 0, NRTCC = 0;
  int32_t NSTXFRL = 0, NSTXFRI = 0, NSTXFRF = 0, NSTXFRC = 0;
  int32_t NSTOL = 0, NSTOI = 0, NSTOF = 0, NSTOC = 0;
  int32_t NVAR = 0, NNODE = 0, NSUBS = 0, NTXFR = 0;
  int32_t MODCNT1 = 0, MODCNT2 = 0, MODCNT3 = 0, RUNIV09 = 0;
  int32_t LASTTHISBR = 0;
  int32_t NBRCH1 = 0;  // NBRCH(1), 0 when there is no subsystem

  static Pointers Now();
  // What was taken between two readings: `later` less `earlier`, field by
  // field.
  static Pointers Between(const Pointers& earlier, const Pointers& later);
  // The same amounts added to every field (NBRCH1 only with a subsystem).
  void AddTo() const;
  // The amounts taken since `before`: each field less before's.
  Pointers Since(const Pointers& before) const;
  bool operator==(const Pointers&) const = default;
};
std::string PointerText(const Pointers& p);

struct EntryCall {
  Entry entry;
  int32_t nrun;
  int32_t nstep;
  double time;
  bool firststep;
  bool runstep1;
  bool endstep;
  int32_t outopened;
  Pointers at;  // the pointers as the entry found them
};

class RecordingCase {
 public:
  RecordingCase();
  ~RecordingCase();
  RecordingCase(const RecordingCase&) = delete;
  RecordingCase& operator=(const RecordingCase&) = delete;

  // What each entry takes (added to the pointers after the call is logged).
  Pointers take_dyni, take_outi, take_dyn, take_out;
  // Called after the take, with the entry and the call's log record.
  std::function<void(Entry, const EntryCall&)> action;

  std::vector<EntryCall> calls;
  // The calls of one entry only.
  std::vector<EntryCall> Of(Entry e) const;
  // The entries in call order as text, e.g. "DYNI OUTI DYN OUT".
  std::string Order() const;

  void Record(Entry e);

 private:
  StudyCaseEntries previous_;
  NetModelCalls previous_models_;
};

}  // namespace kavro::test
