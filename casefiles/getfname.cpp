// GET_FNAME: the file name between quotes on a data line.
#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {
bool is_quote(char c) { return c == '\'' || c == '"'; }
}  // namespace

// On failure only a message is written and name keeps what it held, so the run goes on.
void GET_FNAME(const Text72& line, Text72& name) {
  int open = 0;
  // Stops at column 71 so that a closing quote can still follow.
  for (int i = 1; i <= 71 && open == 0; ++i)
    if (is_quote(line.at(i))) open = i;
  if (open == 0) {
    WRITE_LIST(OUTUNIT, {"GET_FNAME 01: Cannot extract filename from ", line});
    return;
  }
  int close = 0;
  // Either quote character closes the name, whichever opened it.
  for (int j = open + 1; j <= 72 && close == 0; ++j)
    if (is_quote(line.at(j))) close = j;
  if (close == 0) {
    WRITE_LIST(OUTUNIT, {"GET_FNAME 02: Cannot extract filename from ", line});
    return;
  }
  // Quotes in columns 6 and 12 give columns 7 to 11.
  name = line.sub(open + 1, close - 1);
}

}  // namespace kavro
