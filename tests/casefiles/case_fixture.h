// Shared ground of the case-reader tests: engine arrays allocated for a small
// case and data text opened as a section reader finds it, over the helpers
// of the dimension tests (Pad, Frame, NextRecord).
#pragma once

#include <map>
#include <string>

#include "../storage/dims_cases.h"
#include "casefiles/casefiles.h"
#include "network/network.h"
#include "runctl/runctl.h"
#include "storage/storage.h"
#include "transformers/transformers.h"

namespace kavro::test {

class CaseTest : public DimsTest {
 protected:
  // Allocates every engine array for the raw dimensions (number -> value;
  // the rest 0) and clears them as a run does, with NSS and NPGB from
  // SUBSYS and PGBS. The map file counts as read (STOSV01 set).
  void Allocate(const std::map<int, int32_t>& raw) {
    for (int32_t& v : DIMS.RAW) v = 0;
    DIMUMEC = 5;
    for (const auto& [n, v] : raw) DIMS.RAW[n] = v;
    int32_t fail = 0;
    ALLOC_ALL(fail);
    ASSERT_EQ(fail, 0);
    int32_t status = 0;
    ALLOC_SSLIST(ND2, status);
    ASSERT_EQ(status, 0);
    NSS = DIMSUBSYS;
    NPGB = DIMPGBS;
    if (NRUN == 0) NRUN = 1;
    CLEARARRAYS();
    STOSV01 = "case.map";
  }

  // Writes `text` as the file `name`, opens it on the next unit and lets the
  // line reader take its first key line, which stands in CURLINE when a
  // section reader is entered.
  void OpenAtKey(const std::string& text, const std::string& name = "case.map") {
    WriteFile(Dir() / name, text);
    DATAFILE = name;
    OPENFILE();
    RDCMNT();
  }
};

}  // namespace kavro::test
