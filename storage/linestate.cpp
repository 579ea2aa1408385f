/*
 * Defines the line reader's shared state; the reset assigns in place, so references such as
 * MAPUNIT stay valid.
 */
#include "storage/linestate.h"

#include "storage/state.h"

namespace kavro {

LineReaderState LINEREADER;

namespace {
void reset_linereader() { LINEREADER = LineReaderState{}; }
}  // namespace

KAVRO_RESET_HOOK(reset_linereader);

}  // namespace kavro
