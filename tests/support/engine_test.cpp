/*
 * Gives each test a reset engine and an empty working folder of its own, and turns an engine exit
 * into a value that the test can check.
 */
#include "engine_test.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace kavro::test {

// A result of -1 means that f returned; status 0 is an engine exit too. Other exceptions pass
// through.
int ExitStatus(const std::function<void()>& f) {
  try {
    f();
  } catch (const EngineExit& e) {
    return e.status;
  }
  return -1;
}

std::string DataPath(const std::string& name) { return std::string(KAVRO_TEST_DATA) + "/" + name; }

void WriteFile(const std::filesystem::path& p, const std::string& text) {
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f << text;
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream os;
  os << f.rdbuf();
  return os.str();
}

void EngineTest::SetUp() {
  ENGINE_RESET();
  old_cwd_ = std::filesystem::current_path();
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterised tests have slashes in their names, which would otherwise make nested folders.
  for (char& c : name)
    if (c == '/') c = '_';
  dir_ = std::filesystem::temp_directory_path() /
         ("kavro_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + name);
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  std::filesystem::current_path(dir_);
}

void EngineTest::TearDown() {
  ENGINE_RESET();
  // The folder is left before it is deleted; the error code keeps a failed deletion from throwing.
  std::filesystem::current_path(old_cwd_);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

}  // namespace kavro::test
