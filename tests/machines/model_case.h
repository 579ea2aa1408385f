// Common ground of the tests of the machines that read their data from the
// page's data file: the file that the fixture case opens on its first step
// ("machine.dta" in the test's own folder), copied from tests/data or
// written by the test.
#pragma once

#include <filesystem>
#include <string>

#include "support/engine_test.h"

namespace kavro::test {

class ModelCaseTest : public EngineTest {
 protected:
  static constexpr const char* DATA = "machine.dta";

  // The data file from tests/data/machines.
  void UseData(const std::string& name) { UseFile(DataPath("machines/" + name)); }
  void UseFile(const std::filesystem::path& p) {
    std::filesystem::copy_file(p, Dir() / DATA, std::filesystem::copy_options::overwrite_existing);
  }
  // The data file of tests/data/machines with its line `from` (whole) made
  // `to`.
  void UseEdited(const std::string& name, const std::string& from, const std::string& to) {
    std::string t = ReadFile(DataPath("machines/" + name));
    const std::size_t at = t.find("\n" + from + "\n");
    ASSERT_NE(at, std::string::npos) << from;
    t.replace(at + 1, from.size(), to);
    WriteFile(Dir() / DATA, t);
  }
  bool Has(const std::string& text) const { return Console().find(text) != std::string::npos; }
  bool EndedBy(const std::string& name) const {
    return Has("ERROR: Abnormal termination of KAVRO by " + name);
  }
};

}  // namespace kavro::test
