// Reading the data records of a section: whether the line reader stopped at
// a data line, counted free-format records, and the range check of a list
// read from a file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "storage/farray.h"

namespace kavro {

// Moves the line reader to the next record of the section `key`: true with
// a data line of the section pending, false with CURLINE holding the key
// line that ended the section. A key line that repeats `key` starts the same
// section again and is passed over, so that comment lines behind it are
// taken as such.
bool NEXT_RECORD(std::string_view key);

// Reads one free-format record of the unit: the head values, the last of
// which is a count, followed by that many integers into `values`. The record
// may run over several lines; what remains of its last line is dropped. No
// values are read when the count is 0 or less, or above `most` (the caller
// reports that count, so nothing is ever stored beyond its table). Returns
// IO_OK, IO_END (the unit ended before the record did) or IO_ERROR.
int READ_COUNTED(int unit, std::span<int32_t> head, std::vector<int32_t>& values, int32_t most);
// Stores the values of a counted record, in order, into table(after + 1)
// onwards.
void STORE_COUNTED(FArray<int32_t, 1>& table, int32_t after, const std::vector<int32_t>& values);

// The end of a data-record read: at end of file "Unexpected End_Of_File",
// on a read error "Error while reading data", and the run ends under
// `routine` with the data line shown; nothing when the read succeeded.
void CHECK_READ(int status, std::string_view routine);

// Writes one console line, `text` followed by the value, for every value
// outside lo..hi; returns how many there were.
int32_t CHECK_RANGE(const std::vector<int32_t>& values, int32_t lo, int32_t hi,
                    std::string_view text);

}  // namespace kavro
