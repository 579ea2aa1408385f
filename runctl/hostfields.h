// Reading the fields of a message from the host, in order, bounded by the
// bytes the message holds. Once a field is missing the message counts as
// incomplete and nothing more is read from it, so that no value ever comes
// from beyond the message.
#pragma once

#include <cstdint>

#include "storage/hostlink.h"
#include "storage/fixedtext.h"

namespace kavro {

class HostFields {
 public:
  // Each reads the next field into v (0 or blank when it is missing) and
  // returns whether the message held it.
  bool Int(int32_t& v);
  bool Real(double& v);
  template <int N>
  bool Text(FixedText<N>& t) {
    if (ok_ && !HOST_GETSTR(0, t)) ok_ = false;
    if (!ok_) t.blank();
    return ok_;
  }
  // True when nothing has been missing and the rest of the message holds at
  // least n more bytes; false (the message incomplete) otherwise. Used before
  // reading a number of items that the message itself announces.
  bool Holds(int64_t n);
  // Nothing has been missing.
  bool Complete() const { return ok_; }

 private:
  bool ok_ = true;
};

// Bytes of an integer and of a real in a message.
constexpr int64_t HOST_INT_BYTES = 4;
constexpr int64_t HOST_REAL_BYTES = 8;

// Reports on the console that the host's message `code` ended before its
// fields; the message has no effect.
void HOST_INCOMPLETE(int32_t code);

}  // namespace kavro
