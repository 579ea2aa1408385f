// Section search and the readers of model data: positioning a data file at a
// named section and the brace-bracketed tables of x-y pairs and matrix rows.
// OPENFILE1, which opens files on the unit stack for reading or writing, is
// declared with the line reader (casefiles/linereader.h).
#pragma once

#include <cstdint>
#include <span>

#include "storage/fixedtext.h"

namespace kavro {

// Rows reserved per column in the matrix of READMATX: element (i, j) is at
// position i + READMATX_ROWS * (j - 1).
constexpr int32_t READMATX_ROWS = 100;

// Positions the current file just after the key line held in CURLINE on
// entry, passing over the other sections; CURLINE then holds that key. Ends
// the run when the search reaches ENDPAGE: without finding it.
void GOTOSECTION();

// Reads a table of n x-y pairs between a "{" line and a "}" line into x(1..n)
// and y(1..n) (the first n elements of the spans); further rows are passed
// over. Returns with CURLINE "}".
void READXY(int32_t n, std::span<double> x, std::span<double> y);
// Reads n rows of m values between "{" and "}" into a, element (i, j) at
// position i + 100 (j - 1) (1-based). n may not exceed 100 and the table
// must fit in a.
void READMATX(int32_t n, int32_t m, std::span<double> a);

// The text between the first pair of quotes (apostrophes or quotation marks,
// either closing either) of the line, blank-padded; name is unchanged when
// the line holds no such pair (a message says so).
void GET_FNAME(const Text72& line, Text72& name);
// Passes over the lines of the unit whose first word begins with "!" and the
// blank lines, leaving the next line to be read. End of file and read errors
// are reported and the caller goes on.
void SKIPCMNT(int32_t unit);
// Reads two integers free-format from the text.
void READ2INT(const Text255& text, int32_t& i, int32_t& j);

}  // namespace kavro
