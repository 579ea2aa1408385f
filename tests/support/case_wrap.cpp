/*
 * Puts hooks around a study case without changing it. The constructor keeps the case registered
 * before and installs four forwarding functions, which pass their entry kind to the live object;
 * the destructor puts the old case back.
 */
#include "case_wrap.h"

namespace kavro::test {

namespace {

WrappedCase* active = nullptr;

void on_dyni() { active->Call(Entry::DYNI); }
void on_outi() { active->Call(Entry::OUTI); }
void on_dyn() { active->Call(Entry::DYN); }
void on_out() { active->Call(Entry::OUT); }

// An entry that the wrapped case leaves null is skipped; the hooks around it still run.
void run(void (*entry)()) {
  if (entry != nullptr) entry();
}

}  // namespace

WrappedCase::WrappedCase(const StudyCaseEntries& inner)
    : inner_(inner), previous_(STUDY_CASE()) {
  active = this;
  REGISTER_STUDY_CASE({on_dyni, on_outi, on_dyn, on_out, inner.name});
}

WrappedCase::~WrappedCase() {
  REGISTER_STUDY_CASE(previous_);
  active = nullptr;
}

void WrappedCase::Call(Entry e) {
  if (before) before(e);
  switch (e) {
    case Entry::DYNI:
      run(inner_.STATIONDYNI);
      break;
    case Entry::OUTI:
      run(inner_.STATIONOUTI);
      break;
    case Entry::DYN:
      run(inner_.STATIONDYN);
      break;
    case Entry::OUT:
      run(inner_.STATIONOUT);
      break;
  }
  if (after) after(e);
}

}  // namespace kavro::test
