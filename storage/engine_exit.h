// The one way the engine ends a run early: thrown only by the routines that
// end the program (abnormal termination, the fatal catalogue rule, the user
// stop, terminating numbered messages) and caught only at the program start.
#pragma once

namespace kavro {

struct EngineExit {
  int status;
};

}  // namespace kavro
