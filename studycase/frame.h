// The frame that every module of the case code follows: the share of the
// running pointers that a module takes at each of its entries, and the data
// file that its dynamics and output parts open and position on the first
// step of a run from the case files.
//
// The pointers run through the modules in the order in which they are
// entered, and the time step starts them afresh before the dynamics part and
// again (all but the signal, storage and run-time-constant pointers) before
// the output part. So both parts of a step, and both initialisations, find
// the same module number, nodes, subsystem, branches, channels and
// transformers, and the output part finds its signal bases in the page-entry
// row (TXFR) that the dynamics part wrote.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavro::station {

// What a module takes of each counter.
struct ModuleSize {
  int32_t nodes = 0;         // NODE entries (its page map: subsystem, ground, page nodes)
  int32_t subsystems = 0;    // SUBS entries
  int32_t branches = 0;      // branches of its subsystem
  int32_t transformers = 0;  // transformers set up through the case code
  int32_t channels = 0;      // output channels PGB
  int32_t real_signals = 0;  // STOF slots (dynamics part only)
  int32_t int_signals = 0;   // STOI slots (dynamics part only)
};

constexpr ModuleSize STATION_SIZE{.nodes = 2};
constexpr ModuleSize MAIN_SIZE{.nodes = 17,
                               .subsystems = 1,
                               .branches = 30,
                               .transformers = 3,
                               .channels = 5,
                               .real_signals = 29,
                               .int_signals = 6};

// The values of one module entry; each is a base, the module's own items
// following it (its k-th branch is IBRCH + k, its k-th node NODE(INODE + k),
// its k-th real signal STOF(ISTOF + k) ...). Computed afresh at each entry.
struct Share {
  int32_t IMOD = 0;   // module-instance number, the first component identifier
  int32_t ISS = 0;    // subsystem of the module's network
  int32_t IBRCH = 0;  // branches used in ISS before the module's
  int32_t INODE = 0;  // NODE entries used before the module's
  int32_t ISTOF = 0;  // real and integer signal bases
  int32_t ISTOI = 0;
  int32_t IPGB = 0;   // output channels used before the module's
  int32_t ITRF = 0;   // transformers created before the module's
};

// A new page-entry row, recording the signal pointers as they stand.
void TAKE_TXFR_ROW();

// The shares of the four entries. The dynamics part records its page-entry
// row and takes its signals; the output part takes its signal bases from its
// own row; the initialisations take no row, no signal and no channel.
Share TAKE_DYN_SHARE(const ModuleSize& m);
Share TAKE_OUT_SHARE(const ModuleSize& m);
Share TAKE_DYNI_SHARE(const ModuleSize& m);
Share TAKE_OUTI_SHARE(const ModuleSize& m);

// On the first step of a run from the case files (FIRSTSTEP): opens the
// module's data file one unit above the file open before it and positions
// it just behind the section key, where the data-file models of the part
// read their records. Ends the run when the file cannot be opened or has no
// such section.
void OPEN_MODULE_DATA(std::string_view file, std::string_view section);
// On the first step: closes the file that OPEN_MODULE_DATA opened, making the
// file below it current again.
void CLOSE_MODULE_DATA();

constexpr std::string_view DYN_SECTION = "DATADSD:";
constexpr std::string_view OUT_SECTION = "DATADSO:";

}  // namespace kavro::station
