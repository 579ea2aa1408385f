// The file-driven source: up to 11 signals played back from a text file,
// each column interpolated between the two rows that bracket the present
// time. The rows are equally spaced at FS samples a second or carry their
// time in the first column; at the end of the file the block holds the last
// row, starts the file again or extrapolates the last two rows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kavro {

// name: the file (behind "../" when mode is 0); N columns (1 to 11, at
// most the size of OUT); TM 1 rows 1/FS apart, 0 the first column is the
// time; END 0 hold, 1 start again, 2 extrapolate. The file's first line is
// a header; each row is read list-directed. STORI 3, STORF 35.
//
// On the first step of a run from the case files the block reads the
// header and two rows and closes its file again, so that the case's data
// file is on top of the unit stack when it returns; it reopens the file on
// the next step and keeps it open until the last step of the run. A file
// with a single row gives that row for the whole run.
void FILEREAD(std::string_view name, int32_t mode, int32_t N, int32_t TM, int32_t END, double FS,
              std::span<double> OUT);

}  // namespace kavro
