// The storage-pointer checks of the time-step loop: the first-step usage
// check CHKSTOR and the three pointer checks, which record the pointer values
// at their first call in the program and end the run when a later call finds
// other values.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavro {

// Writes the measured usage of the step into the DIMENSIONS values (SUBSYS,
// NODES, TRAFOS, WINDINGS, STOR, STORL..STORC, STXFRL..STXFRC, RTCL..RTCC)
// and ends the run when STOR, STORL, STORI, STORF or STORC was used beyond
// its working dimension. Called at the end of the first step of every run.
void CHKSTOR();
// NEXC, NSTORC, NSTORF, NSTORI, NSTORL and the case-code pointers NSTOL,
// NSTOI, NSTOF, NSTOC, NVAR, NNODE, NSUBS, NTXFR.
void CHKNEXC();
// NSTXFRL, NSTXFRI, NSTXFRF, NSTXFRC.
void CHKTXFRS();
// NRTCL, NRTCI, NRTCF, NRTCC.
void CHKNRTC();

// The two lines of one exceeded storage: "KAVRO: <array> array dimension
// exceeded" and "Required Dimension:" with the count.
void STOR_EXCEEDED(std::string_view array, int64_t required);
// The closing advice of a storage overflow, then the end of the run under
// the name CHKSTOR.
[[noreturn]] void STOR_OVERFLOW_END();

}  // namespace kavro
