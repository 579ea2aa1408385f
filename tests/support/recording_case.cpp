#include "recording_case.h"

#include <sstream>

#include "casefiles/casefiles.h"

namespace kavro::test {

namespace {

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
  return "?";
}

Pointers Pointers::Now() {
  Pointers p;
  p.NEXC = kavro::NEXC;
  p.NSTORL = kavro::NSTORL;
  p.NSTORI = kavro::NSTORI;
  p.NSTORF = kavro::NSTORF;
  p.NSTORC = kavro::NSTORC;
  p.NRTCL = kavro::NRTCL;
  p.NRTCI = kavro::NRTCI;
  p.NRTCF = kavro::NRTCF;
  p.NRTCC = kavro::NRTCC;
  p.NSTXFRL = kavro::NSTXFRL;
  p.NSTXFRI = kavro::NSTXFRI;
  p.NSTXFRF = kavro::NSTXFRF;
  p.NSTXFRC = kavro::NSTXFRC;
  p.NSTOL = kavro::NSTOL;
  p.NSTOI = kavro::NSTOI;
  p.NSTOF = kavro::NSTOF;
  p.NSTOC = kavro::NSTOC;
  p.NVAR = kavro::NVAR;
  p.NNODE = kavro::NNODE;
  p.NSUBS = kavro::NSUBS;
  p.NTXFR = kavro::NTXFR;
  p.MODCNT1 = kavro::MODCNT1;
  p.MODCNT2 = kavro::MODCNT2;
  p.MODCNT3 = kavro::MODCNT3;
  p.RUNIV09 = kavro::RUNIV09;
  p.LASTTHISBR = kavro::LASTTHISBR;
  p.NBRCH1 = NSS >= 1 ? kavro::NBRCH(1) : 0;
  return p;
}

void Pointers::AddTo() const {
  kavro::NEXC += NEXC;
  kavro::NSTORL += NSTORL;
  kavro::NSTORI += NSTORI;
  kavro::NSTORF += NSTORF;
  kavro::NSTORC += NSTORC;
  kavro::NRTCL += NRTCL;
  kavro::NRTCI += NRTCI;
  kavro::NRTCF += NRTCF;
  kavro::NRTCC += NRTCC;
  kavro::NSTXFRL += NSTXFRL;
  kavro::NSTXFRI += NSTXFRI;
  kavro::NSTXFRF += NSTXFRF;
  kavro::NSTXFRC += NSTXFRC;
  kavro::NSTOL += NSTOL;
  kavro::NSTOI += NSTOI;
  kavro::NSTOF += NSTOF;
  kavro::NSTOC += NSTOC;
  kavro::NVAR += NVAR;
  kavro::NNODE += NNODE;
  kavro::NSUBS += NSUBS;
  kavro::NTXFR += NTXFR;
  kavro::MODCNT1 += MODCNT1;
  kavro::MODCNT2 += MODCNT2;
  kavro::MODCNT3 += MODCNT3;
  kavro::RUNIV09 += RUNIV09;
  kavro::LASTTHISBR += LASTTHISBR;
  if (NSS >= 1) kavro::NBRCH(1) += NBRCH1;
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

RecordingCase::RecordingCase() : previous_(STUDY_CASE()) {
  active = this;
  REGISTER_STUDY_CASE({on_dyni, on_outi, on_dyn, on_out, "Recording"});
}

RecordingCase::~RecordingCase() {
  if (active == this) active = nullptr;
  REGISTER_STUDY_CASE(previous_);
}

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
  const Pointers* take = e == Entry::DYNI   ? &take_dyni
                         : e == Entry::OUTI ? &take_outi
                         : e == Entry::DYN  ? &take_dyn
                                            : &take_out;
  take->AddTo();
  if (action) action(e, call);
}

std::vector<EntryCall> RecordingCase::Of(Entry e) const {
  std::vector<EntryCall> out;
  for (const EntryCall& c : calls)
    if (c.entry == e) out.push_back(c);
  return out;
}

std::string RecordingCase::Order() const {
  std::string s;
  for (const EntryCall& c : calls) {
    if (!s.empty()) s += ' ';
    s += EntryName(c.entry);
  }
  return s;
}

}  // namespace kavro::test
