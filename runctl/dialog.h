// The console dialogue of stand-alone runs, progress lines and the console
// plot.
#pragma once

namespace kavro {

// Gives the run settings (start file, finish time, output files, snapshots,
// runs) the values they have before the host or the console sets them; the
// console dialogue and the host's start-up both begin with it.
void RUN_DEFAULTS();
// Asks the run settings on the console; ends the engine after too many wrong
// answers.
void DIALOG();
// Counts and reports one wrong answer of the dialogue.
void BADANSWER();
// Progress line of an output step (stand-alone only).
void PROGRESSMSG(bool connect_mode);
// Console plot of the channels on an output step of the last run.
void SCREENPLOT();

}  // namespace kavro
