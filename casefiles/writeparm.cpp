// WRITEPARM: the PARAMETERS: section as RDPARM reads it back, with the
// settings of subsystem 1 standing for every subsystem.
#include <string>
#include <string_view>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// " KEY" with "=" in column `eq` and a blank after it.
std::string key_text(std::string_view key, int eq = 17) {
  std::string t = " ";
  t += key;
  t.resize(static_cast<std::size_t>(eq - 1), ' ');
  return t + "= ";
}

std::string_view yes_no(int32_t flag) { return LTEST(flag) ? "'YES'" : "'NO'"; }

// Writes the records in order and stops at the first that fails.
class ParmWriter {
 public:
  explicit ParmWriter(int unit) : unit_(unit) {}
  ParmWriter& list(const FmtArgs& args) {
    if (ok_) ok_ = WRITE_LIST(unit_, args) == 0;
    return *this;
  }
  // 17 significant digits in the 24-character field, so that a snapshot's
  // time step, time and settings read back exactly.
  ParmWriter& real(std::string_view key, double v) {
    if (ok_) ok_ = WRITE_FMT(unit_, "(A,ES24.16E3)", {key_text(key), v}) == 0;
    return *this;
  }
  ParmWriter& fmt(std::string_view layout, const FmtArgs& args) {
    if (ok_) ok_ = WRITE_FMT(unit_, layout, args) == 0;
    return *this;
  }
  bool ok() const { return ok_; }

 private:
  int unit_;
  bool ok_ = true;
};

}  // namespace

void WRITEPARM(int unit) {
  ParmWriter w(unit);
  w.list({}).list({"PARAMETERS:"});
  w.list({key_text("TITLE"), "'", TITLE.sub(1, 50), "'"});
  w.real("VERSION", VERSION).real("TIME_STEP", DELT).real("PRINT_STEP", PRINT_STEP);
  w.real("SNAP_TIME", TIME);
  // A snapshot that the host asked for is written within the step, before
  // the step has been counted.
  const int32_t step = LTEST(RUNIV08) ? NSTEP - 1 : NSTEP;
  w.fmt("(A19,I12)", {key_text("SNAP_IIISNP"), step});
  w.real("SCREEN_PMAX", SCREEN_PMAX).real("SCREEN_PMIN", SCREEN_PMIN);
  if (NSS >= 1) {
    w.real("CHATTER_LEVEL", CHATTER_LEVEL(1));
    w.real("SHORT_CIRCUIT", SHORT_CIRCUIT(1) > 1.0E-10 ? 1.0 / SHORT_CIRCUIT(1) : 1.0E-5);
    w.list({key_text("SOLUTION"), SOLUTION(1) == 0 ? "'TRAPEZOIDAL'" : "'ROOTMATCHING_1'"});
    w.list({key_text("DETECT_CHATTER"), yes_no(DETECT_CHATTER(1))});
    w.list({key_text("REMOVE_CHATTER"), yes_no(REMOVE_CHATTER(1))});
    w.list({key_text("INTERPOLATE"), yes_no(INTERPOLATE(1))});
    w.list({key_text("EXTRAPOLATE"), yes_no(EXTRAPOLATE(1))});
  }
  w.list({key_text("USE_SUBSYSDIM", 18), yes_no(USE_SUBSYSDIM)});
  w.list({"END:"}).list({});
  if (w.ok()) return;
  WRITE_LIST(OUTUNIT, {"Error occurred while writing parameters to file"});
  ABNORMAL_END("WRITEPARM", 0);
}

}  // namespace kavro
