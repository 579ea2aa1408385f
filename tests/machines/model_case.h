// Common ground of the tests of the machines that read their data from the
// page's data file: the file that the fixture case opens on its first step
// ("machine.dta" in the test's own folder), from tests/data as it stands or
// with a line changed.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/engine_test.h"
#include "support/fixture_run.h"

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

class ModelCaseTest : public EngineTest {
 protected:
  static constexpr const char* DATA = MACHINE_DATA;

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
