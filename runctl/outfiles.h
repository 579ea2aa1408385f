// Output-channel files (ten channels a file) and their description file.
#pragma once

#include <cstdint>

namespace kavro {

// mode 0: list the output files of run NRUN (end-of-simulation report);
// 1: open the files of the run and write the description file;
// 2: close them; 3: write one record of the channels.
void OUTPUTFILE(int32_t mode);

}  // namespace kavro
