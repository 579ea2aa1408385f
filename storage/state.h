// Program-start state of the engine. Each module keeps its scalars and arrays
// in one state object and registers a function that puts it back to its
// program-start values; ENGINE_RESET runs them all, so that tests can run many
// cases in one process.
#pragma once

namespace kavro {

using ResetFn = void (*)();

// Registers a reset function; returns a dummy value so it can run at static
// initialisation.
int REGISTER_RESET(ResetFn fn);

// Returns every registered module to its program-start state.
void ENGINE_RESET();

}  // namespace kavro

// Registers `fn` to run on ENGINE_RESET. Put it in the .cpp that defines the
// state object.
#define KAVRO_RESET_HOOK(fn) \
  static const int kavro_reset_hook_##fn = ::kavro::REGISTER_RESET(&fn)
