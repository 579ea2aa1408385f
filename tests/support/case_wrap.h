// A study case's own code run with hooks around its entries: while an object
// of this type lives, the registered case is one whose entries run `before`,
// the wrapped case's entry of the same kind and then `after`. Tests and
// benchmarks use it to watch a real case step by step through the engine.
// Free of the test framework.
#pragma once

#include <functional>

#include "runctl/studycase.h"
#include "support/recording_case.h"

namespace kavro::test {

class WrappedCase {
 public:
  explicit WrappedCase(const StudyCaseEntries& inner);
  ~WrappedCase();
  WrappedCase(const WrappedCase&) = delete;
  WrappedCase& operator=(const WrappedCase&) = delete;

  std::function<void(Entry)> before;
  std::function<void(Entry)> after;

  void Call(Entry e);

 private:
  StudyCaseEntries inner_;
  StudyCaseEntries previous_;
};

}  // namespace kavro::test
