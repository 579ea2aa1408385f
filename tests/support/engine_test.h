// Common ground of the engine tests: a clean engine per test, a captured
// console, a private working folder, and a way to run code that may end the
// engine.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "storage/storage.h"

namespace kavro::test {

// Status of an engine exit raised by f, or -1 when f returned.
int ExitStatus(const std::function<void()>& f);

// Path of a fixture file in tests/data.
std::string DataPath(const std::string& name);

// Writes text to a file (folders created as needed).
void WriteFile(const std::filesystem::path& p, const std::string& text);
std::string ReadFile(const std::filesystem::path& p);

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The console text since the test began (or since Clear()).
  const std::string& Console() const { return console_.text(); }
  std::vector<std::string> ConsoleLines() const { return console_.lines(); }
  void ClearConsole() { console_.clear(); }
  // The test's own working folder (the current directory during the test).
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  ConsoleCapture console_;
  std::filesystem::path dir_;
  std::filesystem::path old_cwd_;
};

}  // namespace kavro::test
