// Readers of the small sections of the map file and the page files: initial
// node voltages, radio links, signal storage, the host's control values and
// their map, and the two output-channel lists. Each is entered with CURLINE
// holding its key and returns with CURLINE holding the key line that ended
// its section (RDMPGB and RDPGBLIST: their own key while a record remains).
#pragma once

#include <cstdint>

namespace kavro {

// VOLTAGES: page node k and its initial voltage, into VNODE.
void RDVOLTS(int32_t base);
// RADIOLINKS: counted lists of transmitter indices, appended to TXRX.
void SET_RADIO();
// STOL:, STOI:, STOF:, STOC: index and value, in any order of the four keys.
void RDSTOX();
// CX: index and control value; CXMAP: counted lists appended to CXMAP.
void RDCXMAPPING();
// MPGBS: one record of the multiple-run channel list (NMPGBS, MPGBS).
void RDMPGB();
// PGBList: the names of the NPGB output channels, one whole line each.
void RDPGBLIST();

}  // namespace kavro
