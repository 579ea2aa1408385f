/*
 * Registers a study case whose four entries log the engine's state on entry, then advance the
 * storage pointers by set amounts and run an optional action. The entries are plain functions and
 * reach the recorder through one file-level pointer, so one recorder should be alive at a time.
 * Its constructor keeps the case and models registered before it, and its destructor puts them
 * back. One table pairs the pointer fields with engine variables and serves snapshots, differences
 * and advances alike.
 */
#include "recording_case.h"

#include <sstream>

#include "casefiles/casefiles.h"

namespace kavro::test {

namespace {

// Set for the lifetime of a recorder. The entries below use it without a null test, so they may
// run only while one exists.
RecordingCase* active = nullptr;

void on_dyni() { active->Record(Entry::DYNI); }
void on_outi() { active->Record(Entry::OUTI); }
void on_dyn() { active->Record(Entry::DYN); }
void on_out() { active->Record(Entry::OUT); }

}  // namespace

const char* EntryName(Entry e) {
  switch (e) {
    case Entry::DYNI:
      return "DYNI";
    case Entry::OUTI:
      return "OUTI";
    case Entry::DYN:
      return "DYN";
    case Entry::OUT:
      return "OUT";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "?";
}

namespace {

// Each field of Pointers beside the engine value it mirrors; NBRCH1 apart,
// as it exists only with a subsystem.
struct PointerField {
  // A pointer to member, so that one loop can reach the same field in whichever Pointers object it
  // is given.
  int32_t Pointers::*field;
  int32_t* engine;
};

// Built on the first call and kept. A counter added to Pointers needs a row here, or snapshots,
// differences and AddTo pass over it; PointerText lists its fields separately.
const std::vector<PointerField>& pointer_fields() {
  static const std::vector<PointerField> fields = {
      {&Pointers::NEXC, &kavro::NEXC},
      {&Pointers::NSTORL, &kavro::NSTORL},
      {&Pointers::NSTORI, &kavro::NSTORI},
      {&Pointers::NSTORF, &kavro::NSTORF},
      {&Pointers::NSTORC, &kavro::NSTORC},
      {&Pointers::NRTCL, &kavro::NRTCL},
      {&Pointers::NRTCI, &kavro::NRTCI},
      {&Pointers::NRTCF, &kavro::NRTCF},
      {&Pointers::NRTCC, &kavro::NRTCC},
      {&Pointers::NSTXFRL, &kavro::NSTXFRL},
      {&Pointers::NSTXFRI, &kavro::NSTXFRI},
      {&Pointers::NSTXFRF, &kavro::NSTXFRF},
      {&Pointers::NSTXFRC, &kavro::NSTXFRC},
      {&Pointers::NSTOL, &kavro::NSTOL},
      {&Pointers::NSTOI, &kavro::NSTOI},
      {&Pointers::NSTOF, &kavro::NSTOF},
      {&Pointers::NSTOC, &kavro::NSTOC},
      {&Pointers::NVAR, &kavro::NVAR},
      {&Pointers::NNODE, &kavro::NNODE},
      {&Pointers::NSUBS, &kavro::NSUBS},
      {&Pointers::NTXFR, &kavro::NTXFR},
      {&Pointers::MODCNT1, &kavro::MODCNT1},
      {&Pointers::MODCNT2, &kavro::MODCNT2},
      {&Pointers::MODCNT3, &kavro::MODCNT3},
      {&Pointers::RUNIV09, &kavro::RUNIV09},
      {&Pointers::LASTTHISBR, &kavro::LASTTHISBR},
  };
  return fields;
}

}  // namespace

Pointers Pointers::Now() {
  Pointers p;
  for (const PointerField& f : pointer_fields()) p.*f.field = *f.engine;
  // Without a subsystem there is no first entry to read, so the count is taken as 0.
  p.NBRCH1 = NSS >= 1 ? kavro::NBRCH(1) : 0;
  return p;
}

// Subtracts field by field: NEXC at 3 and later at 7 gives 4. Adding the result with AddTo repeats
// that advance.
Pointers Pointers::Between(const Pointers& earlier, const Pointers& later) {
  Pointers d;
  for (const PointerField& f : pointer_fields()) d.*f.field = later.*f.field - earlier.*f.field;
  d.NBRCH1 = later.NBRCH1 - earlier.NBRCH1;
  return d;
}

// Works in the opposite direction to Now: this object stays as it is and the engine's counters
// move.
void Pointers::AddTo() const {
  for (const PointerField& f : pointer_fields()) *f.engine += this->*f.field;
  if (NSS >= 1) kavro::NBRCH(1) += NBRCH1;
}

// The same difference as Between, with this object as the later snapshot.
Pointers Pointers::Since(const Pointers& before) const {
  Pointers d;
  for (const PointerField& f : pointer_fields()) d.*f.field = this->*f.field - before.*f.field;
  d.NBRCH1 = NBRCH1 - before.NBRCH1;
  return d;
}

std::string PointerText(const Pointers& p) {
  std::ostringstream os;
  os << "NEXC " << p.NEXC << " NSTOR " << p.NSTORL << ' ' << p.NSTORI << ' ' << p.NSTORF << ' '
     << p.NSTORC << " NRTC " << p.NRTCL << ' ' << p.NRTCI << ' ' << p.NRTCF << ' ' << p.NRTCC
     << " NSTXFR " << p.NSTXFRL << ' ' << p.NSTXFRI << ' ' << p.NSTXFRF << ' ' << p.NSTXFRC
     << " NSTO " << p.NSTOL << ' ' << p.NSTOI << ' ' << p.NSTOF << ' ' << p.NSTOC << " NVAR "
     << p.NVAR << " NNODE " << p.NNODE << " NSUBS " << p.NSUBS << " NTXFR " << p.NTXFR
     << " MODCNT " << p.MODCNT1 << ' ' << p.MODCNT2 << ' ' << p.MODCNT3 << " RUNIV09 "
     << p.RUNIV09 << " LASTTHISBR " << p.LASTTHISBR << " NBRCH1 " << p.NBRCH1;
  return os.str();
}

// The initialisers read the current case and models before the body replaces them, which is what
// lets the destructor restore them.
RecordingCase::RecordingCase() : previous_(STUDY_CASE()), previous_models_(NET_MODELS()) {
  active = this;
  // The engine's models, as the program start registers them with its case.
  REGISTER_NET_MODELS(ENGINE_NET_MODELS());
  REGISTER_STUDY_CASE({on_dyni, on_outi, on_dyn, on_out, "Recording"});
}

RecordingCase::~RecordingCase() {
  // Clears the pointer only if it is still this recorder's, so that a newer one is not cut off.
  if (active == this) active = nullptr;
  REGISTER_STUDY_CASE(previous_);
  REGISTER_NET_MODELS(previous_models_);
}

// The snapshot is taken before the pointers advance, so the log shows them as the engine handed
// them over. With NEXC at 5 and an advance of 2, the call records 5 and the action finds 7 in the
// engine.
void RecordingCase::Record(Entry e) {
  const EntryCall call{e,
                       NRUN,
                       NSTEP,
                       TIME,
                       LTEST(FIRSTSTEP),
                       LTEST(RUNSTEP1),
                       LTEST(ENDSTEPFLAG),
                       OUTOPENED,
                       Pointers::Now()};
  calls.push_back(call);
  // Any entry other than the first three takes the advance meant for OUT.
  const Pointers* take = e == Entry::DYNI   ? &take_dyni
                         : e == Entry::OUTI ? &take_outi
                         : e == Entry::DYN  ? &take_dyn
                                            : &take_out;
  take->AddTo();
  // Gets the local copy, not the element in calls, so the reference stays valid even if the action
  // makes the list grow.
  if (action) action(e, call);
}

// Returns copies in the order of the calls, and an empty list if the entry never ran.
std::vector<EntryCall> RecordingCase::Of(Entry e) const {
  std::vector<EntryCall> out;
  for (const EntryCall& c : calls)
    if (c.entry == e) out.push_back(c);
  return out;
}

std::string RecordingCase::Order() const {
  std::string s;
  for (const EntryCall& c : calls) {
    // Puts a space between names only, giving text such as "DYNI OUTI DYN OUT", or an empty string
    // before the first call.
    if (!s.empty()) s += ' ';
    s += EntryName(c.entry);
  }
  return s;
}

}  // namespace kavro::test
