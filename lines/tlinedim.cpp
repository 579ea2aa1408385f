// Line sizing of the case scan. The line data reader does not exist yet, so
// the scan counts no lines: it passes over the line sections and leaves the
// line dimensions as the DIMENSIONS: section gave them.
#include "casefiles/casefiles.h"
#include "lines/lines.h"

namespace kavro {

namespace {
bool line_section(const Text72& key) { return key == "TLINES:" || key == "GLOBAL_TLINES:"; }
}  // namespace

void TLINEDIM() {
  // Consecutive line sections are one stretch of line data.
  while (line_section(CURLINE)) NEXTKEY();
}

}  // namespace kavro
