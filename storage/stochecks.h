// Checks of the storage pointers, called by the time-step code only.
#pragma once

namespace kavro {

// On the first step of a run: the storage the step used against the
// dimensions of STOR, STORL, STORI, STORF and STORC; an excess ends the run.
void CHKSTOR();
// Record the pointers at their first call and end the run with "ERROR:
// Storage Pointers have become Corrupt!" when a later call finds other
// values: NEXC with NSTORL..NSTORC and the case code's pointers; NRTCL..NRTCC;
// NSTXFRL..NSTXFRC.
void CHKNEXC();
void CHKNRTC();
void CHKTXFRS();

}  // namespace kavro
