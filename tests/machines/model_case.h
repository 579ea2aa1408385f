// Common ground of the tests of the machines that read their data from the
// page's data file: the file that the fixture case opens on its first step
// ("machine.dta" in the test's own folder), from tests/data as it stands or
// with a line changed.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "support/engine_test.h"
#include "support/fixture_run.h"
#include "support/recording_case.h"

namespace kavro::test {

// The file that the fixture cases open, in the test's folder.
constexpr const char* MACHINE_DATA = MACHINE_DATA_FILE;

// Whole lines of a data file and what they become.
using LineEdits = std::vector<std::pair<std::string, std::string>>;

// The data file `name` of tests/data/machines as the case's file in `dir`,
// its lines edited.
inline void USE_MACHINE_DATA(const std::filesystem::path& dir, const std::string& name,
                             const LineEdits& edits = {}) {
  std::string t = ReadFile(DataPath("machines/" + name));
  for (const auto& [from, to] : edits) {
    const std::size_t at = t.find("\n" + from + "\n");
    ASSERT_NE(at, std::string::npos) << from;
    t.replace(at + 1, from.size(), to);
  }
  WriteFile(dir / MACHINE_DATA, t);
}

// The storage that a model takes, call by call: Before() and Behind() around
// the call; `first` is what the first step's call took, `other` counts the
// later calls that took anything else.
struct CallStorage {
  Pointers at, first;
  int32_t other = 0;
  void Before() { at = Pointers::Now(); }
  void Behind() {
    const Pointers d = Pointers::Now().Since(at);
    if (NSTEP == 0)
      first = d;
    else
      other += !(d == first);
  }
};

class ModelCaseTest : public EngineTest {
 protected:
  static constexpr const char* DATA = MACHINE_DATA;

  // Called in the dynamics part just ahead of the machine and just behind
  // it, and in the output part.
  std::function<void()> before, behind, after;
  // The set-up in the initialisation, in place of the form's own.
  std::function<void()> setup;

  // The case through the time-step loop: the form's set-up `init` (or
  // `setup` in its place) in the initialisation; in the dynamics part the
  // network side `bus`, then the
  // machine `call`, its data file opened before it on the first step when
  // `file`.
  int RunModel(const std::function<void()>& init, const std::function<void()>& bus,
               const std::function<void()>& call, bool file) {
    return RUN_FIXTURE({.dyni =
                            [&] {
                              if (!init) return;
                              if (setup)
                                setup();
                              else
                                init();
                            },
                        .dyn =
                            [&] {
                              if (bus) bus();
                              if (before) before();
                              const bool first = file && LTEST(FIRSTSTEP);
                              if (first) OPEN_MODULE_DATA(DATA);
                              call();
                              if (behind) behind();
                              if (first) CLOSEFILE();
                            },
                        .out = after});
  }

  void UseData(const std::string& name) { USE_MACHINE_DATA(Dir(), name); }
  void UseFile(const std::filesystem::path& p) {
    std::filesystem::copy_file(p, Dir() / DATA, std::filesystem::copy_options::overwrite_existing);
  }
  void UseEdited(const std::string& name, const std::string& from, const std::string& to) {
    USE_MACHINE_DATA(Dir(), name, {{from, to}});
  }
  bool Has(const std::string& text) const { return Console().find(text) != std::string::npos; }
  bool EndedBy(const std::string& name) const {
    return Has("ERROR: Abnormal termination of KAVRO by " + name);
  }
};

}  // namespace kavro::test
