/*
 * Readies the study case in a test's folder and runs it there. Copies of the case's files are
 * edited in place, then run either by the engine main program with scripted keyboard answers or by
 * the program's start with the copied answers file. CopyCase therefore comes before EditCase and
 * before either run.
 */
#include "station_test.h"

#include "runctl/runctl.h"
#include "support/host_session.h"

namespace kavro::test {

namespace {

const char* const FILES[] = {"Station.map", "Station.dta", "Main.dta", "answers"};

std::string CaseSource(const std::string& name) { return std::string(KAVRO_CASE_DIR) + "/" + name; }

}  // namespace

void StationTest::SetUp() {
  EngineTest::SetUp();
  case_ = std::make_unique<WrappedCase>(KAVRO_CASE_ENTRIES());
}

void StationTest::ResetEngine() {
  // The old wrapper goes before the reset and a new one follows it, so hooks set through Case()
  // must be set again.
  case_.reset();
  ENGINE_RESET();
  case_ = std::make_unique<WrappedCase>(KAVRO_CASE_ENTRIES());
}

void StationTest::TearDown() {
  case_.reset();
  EngineTest::TearDown();
}

void StationTest::CopyCase(const std::string& finish, const std::string& parameters) {
  for (const char* f : FILES) WriteFile(f, ReadFile(CaseSource(f)));
  EditCase("Station.map", "FINISH_TIME = 11.0\n", "FINISH_TIME = " + finish + "\n" + parameters);
}

void StationTest::EditCase(const std::string& file, const std::string& from,
                           const std::string& to) {
  std::string text = ReadFile(file);
  const std::size_t at = text.find(from);
  // A failed assertion leaves only this function: the file stays unwritten and the caller carries
  // on.
  ASSERT_NE(at, std::string::npos) << from << " not in " << file;
  text.replace(at, from.size(), to);
  WriteFile(file, text);
}

int StationTest::RunEngine(bool output_file) {
  KEYBOARD_SCRIPT(output_file ? "0\n0\nStation.map\n1\n1\nstation\n0\n"
                              : "0\n0\nStation.map\n1\n0\n0\n");
  return ExitStatus([] { ENGINE_MAIN(false, false); });
}

int StationTest::RunProgram() {
  KEYBOARD_SCRIPT(ReadFile("answers"));
  ProgramArgs a({"-startup:alone"});
  return PROGRAM_MAIN(a.argc(), a.argv());
}

}  // namespace kavro::test
