/*
 * Runs the engine on scripted keyboard answers and picks out the output records that follow a
 * given step.
 */
#include "restart_dialog.h"

#include <cmath>
#include <sstream>
#include <string_view>

#include "runctl/engine.h"
#include "storage/fmtio.h"
#include "storage/units.h"
#include "support/engine_test.h"

namespace kavro::test {

int RUN_ENGINE(const std::string& answers) {
  KEYBOARD_SCRIPT(answers);
  return ExitStatus([] { ENGINE_MAIN(false, false); });
}

std::vector<std::string> OUTPUT_RECORDS_AFTER(const std::string& file, int32_t after, double delt) {
  std::vector<std::string> out;
  std::istringstream in(ReadFile(file));
  std::string record;
  std::getline(in, record);  // the title
  while (std::getline(in, record)) {
    double t = 0.0;
    PARSE_REAL(std::string_view(record).substr(0, 24), t);
    // Rounding gives the step despite inexact times: with delt 5.0E-5, 0.01 is step 200 and is
    // dropped for after = 200.
    if (std::lround(t / delt) > after) out.push_back(record);
  }
  return out;
}

}  // namespace kavro::test
