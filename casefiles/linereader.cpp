// State of the line reader and the two small line helpers.
#include "casefiles/linereader.h"

#include "storage/state.h"

namespace kavro {

LineReaderState LINEREADER;

namespace {
void reset_linereader() { LINEREADER = LineReaderState{}; }
}  // namespace

KAVRO_RESET_HOOK(reset_linereader);

Text72 BLANKLINE() { return Text72{}; }

Text72 LASTLINE() { return RUNSV03; }

}  // namespace kavro
