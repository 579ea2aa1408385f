// The map file's subsystem sections: SUBS:, the local subsystem list of the
// pages, and SUBSYSDIM:, the node count of each subsystem.
#include <array>
#include <string_view>
#include <vector>

#include "casefiles/casefiles.h"
#include "storage/runstate.h"
#include "storage/storage.h"

namespace kavro {

namespace {

// What tells one counted list section from the other.
struct ListSection {
  std::string_view key;           // the section key
  std::string_view routine;       // name for the abnormal end
  std::string_view read_error;    // text of a read error
  std::string_view count_error;   // text of a count beyond the table
  std::string_view value_error;   // text of each value out of range
  std::string_view errors;        // closing line after bad values
};

// One record of the section: a count c, then c numbers stored into
// table(1 .. c) once the count and every value have passed their checks.
// Ends the run on a bad record.
void read_list_section(const ListSection& sec, FArray<int32_t, 1>& table, int32_t most,
                       int32_t value_hi_fixed, bool value_hi_is_count, bool then_next_key = true) {
  const auto fail = [&sec](const FmtArgs& line) {
    WRITE_LIST(OUTUNIT, line);
    ABNORMAL_END(sec.routine, 2);
  };
  if (!NEXT_RECORD(sec.key)) fail({"Unexpected end of subsystem mapping"});
  std::array<int32_t, 1> count{0};
  std::vector<int32_t> values;
  const int status = READ_COUNTED(MAPUNIT, count, values, most);
  if (status == IO_END) fail({"Unexpected End_Of_File"});
  if (status != IO_OK) fail({sec.read_error});
  const int32_t c = count[0];
  if (c < 0 || c > most) fail({sec.count_error, c});
  const int32_t hi = value_hi_is_count ? c : value_hi_fixed;
  if (CHECK_RANGE(values, 0, hi, sec.value_error) > 0) fail({sec.errors});
  STORE_COUNTED(table, 0, values);
  // A further record leaves the key, and the dispatch comes back for it.
  if (then_next_key) NEXT_RECORD(sec.key);
}

}  // namespace

void SETSUBS() {
  static constexpr ListSection kSubs{"SUBS:",
                                     "SETSUBS",
                                     "Error reading Subsystem information in map file",
                                     "Invalid # of local subsystems: ",
                                     "Invalid local subsystem number: ",
                                     "Errors occurred in SUBS section of map file"};
  read_list_section(kSubs, SUBS, ND7, 0, true);
}

namespace {
void read_ssdim(bool then_next_key) {
  static constexpr ListSection kSsdim{"SUBSYSDIM:",
                                      "READSSDIM",
                                      "Error reading SUBSYSDIM information in map file",
                                      "Invalid number of subsystems specified: ",
                                      "Subsystem dimension size is out of range: ",
                                      "Errors occurred in SUBSYSDIM section of map file"};
  read_list_section(kSsdim, SUBSYSDIM, ND2, ND1, false, then_next_key);
}
}  // namespace

void READSSDIM() { read_ssdim(true); }

void READSSDIM_SNAP() { read_ssdim(false); }

}  // namespace kavro
