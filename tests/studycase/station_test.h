// The product's study case run in this process: copies of its files in the
// test's folder, the program (or the engine main program) run stand-alone
// on them, and the case's entries wrapped so that a test can look at the
// engine before and after each of them.
#pragma once

#include <memory>
#include <string>

#include "support/case_wrap.h"
#include "support/engine_test.h"

namespace kavro::test {

// The case's subsystem, and its branches (the page file's order).
constexpr int32_t SS = 1;
constexpr int32_t BR_MACHINE = 4;   // 4-6
constexpr int32_t BR_FAULT = 10;    // 10-12, phase to ground
constexpr int32_t BR_METER = 22;    // 22-24, terminal currents
constexpr int32_t BR_BREAKER = 25;  // 25-27

// The machine's data, as the case code gives them.
constexpr double IB = 5.02, VB = 7.9674, W = 376.991118431;
constexpr double XD = 1.014, XD1 = 0.314, XD2 = 0.28, XQ2 = 0.375;
constexpr double TD1O = 6.55, TD2O = 0.039, TA = 0.278;
constexpr double ZB = VB / IB;
// The armature resistance that Ta gives.
constexpr double RA = 2.0 * XD2 * XQ2 / (TA * W * (XD2 + XQ2));

constexpr double DELTA_T = 50.0E-6;
constexpr int32_t RELEASE_STEP = 5000;  // 0.25 s
constexpr int32_t FAULT_STEP = 10112;   // 0.5056 s
constexpr double FAULT_TIME = 0.5056;

class StationTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A clean engine again within a test, the case's entries wrapped anew.
  void ResetEngine();

  // The case's files copied into the test's folder, with FINISH_TIME set to
  // `finish` and the `parameters` lines added to the PARAMETERS: section.
  void CopyCase(const std::string& finish = "11.0", const std::string& parameters = "");
  // Replaces the first `from` of a copied file by `to`.
  void EditCase(const std::string& file, const std::string& from, const std::string& to);

  // Runs the engine main program stand-alone on the copies (the dialogue
  // answered as the case's answers do, with or without the output file
  // "station"); the exit status of an abnormal end, or -1.
  int RunEngine(bool output_file = false);
  // The same through the program's start ("kavro -startup:alone") with the
  // case's own answers file; its exit status.
  int RunProgram();

  WrappedCase& Case() { return *case_; }

 private:
  std::unique_ptr<WrappedCase> case_;
};

}  // namespace kavro::test
