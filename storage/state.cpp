/*
 * Collects the modules' reset functions and runs them in registration order on ENGINE_RESET.
 */
#include "storage/state.h"

#include <vector>

namespace kavro {

namespace {
std::vector<ResetFn>& reset_list() {
  // Built on first use, so hooks in other source files can register during static initialisation
  // in whatever order they run.
  static std::vector<ResetFn> list;
  return list;
}
}  // namespace

int REGISTER_RESET(ResetFn fn) {
  reset_list().push_back(fn);
  return 0;
}

void ENGINE_RESET() {
  for (ResetFn fn : reset_list()) fn();
}

}  // namespace kavro
