// READ2INT: two integers read free-format from a text.
#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

void READ2INT(const Text255& text, int32_t& i, int32_t& j) {
  if (READ_LIST_TEXT(text.view(), {i, j}) == IO_OK) return;
  // A text that does not hold two integers: the values cannot be used.
  WRITE_LIST(OUTUNIT, {"READ2INT: Cannot read two integers from: ", text.trimmed()});
  ABNORMAL_END("READ2INT", 0);
}

}  // namespace kavro
