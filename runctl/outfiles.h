// Output-channel files (ten channels a file) and their description file.
#pragma once

#include <cstdint>

namespace kavro {

// mode 0: list the output files of run NRUN (end-of-simulation report);
// 1: open the files of the run and write the description file;
// 2: close them; 3: write one record of the channels.
void OUTPUTFILE(int32_t mode);

// A run may keep up to 999 output files open at once. Called at program
// start: raises the soft limit of open files of the process towards that
// need, never beyond the hard limit. Returns the soft limit in force
// afterwards (-1 when it cannot be read).
int64_t RAISE_FILE_LIMIT();

}  // namespace kavro
