/*
 * Sets DATAFILE to the block's file name before calling OPENFILE, because the opening works from
 * DATAFILE.
 */
#include "controls/blockfiles.h"

#include <string>

#include "casefiles/linereader.h"
#include "storage/linestate.h"

namespace kavro {

int32_t BLOCK_OPEN(std::string_view name, int32_t mode) {
  const Text72 text(mode == 0 ? std::string("../").append(name) : std::string(name));
  DATAFILE = GET_KEY(text);
  OPENFILE();
  return MAPUNIT;
}

}  // namespace kavro
