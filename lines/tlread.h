// Reading the records of a line section (used inside lines/ only): the line
// reader and the line sizing scan read the same records the same way, so that
// the tables the scan sizes are the tables the reader fills.
#pragma once

#include <complex>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "storage/fixedtext.h"
#include "storage/fmtio.h"

namespace kavro::tlread {

// Model types of the terminal table.
constexpr int32_t BERGERON = 0;
constexpr int32_t FREDEP = 1;
constexpr int32_t FREPHASE = 2;
constexpr int32_t MFDTD = 3;

// One line block: whether it came through a constants-file header, and the
// console line written before a read failure (empty: none).
struct Block {
  bool header = false;
  std::string name_line;
};

// True while the key is one of the two line-section keys.
bool SECTION_KEY(const Text72& key);

// Moves to the next data record of the line data, passing over comments and
// repeated line-section key lines: true at a data record of the section,
// false when another key has become the current key (a page end among them,
// whatever follows it).
bool NEXT_DATA();

// The failures of a read: OUTMSG 4 at the end of the file, OUTMSG 37
// otherwise; the block's name line first. Never returns.
[[noreturn]] void READ_FAILED(const Block& b, int status);
// A record that the line data need but a key line stands in its place.
[[noreturn]] void KEY_IN_BLOCK(const Block& b);

// The next data record of the block, read whole as 200 characters.
Text200 TEXT_RECORD(const Block& b);
// The next data record of the block read free-format (continuing over
// further records as the items need).
void LIST_RECORD(const Block& b, std::initializer_list<ReadItem> items);
// The record just read once more, free-format.
void LIST_AGAIN(const Block& b, std::initializer_list<ReadItem> items);

// The option records after a line's keyword or line record: NOINT clears
// `interp`, INFLENGTH sets `inflength`; the first other record is left to be
// read (a key line that ends the section stays the current key).
void OPTIONS(bool& interp, bool& inflength);

// The model of a keyword record.
int32_t MODEL_TYPE(const Text200& record);

// "MERIX Line Constants" in columns 1 to 20.
bool IS_HEADER(const Text200& record);
// Record 6 of a header: the name of the constants file (columns 19 to 200).
// A header whose sixth record does not name one is refused.
Text200 OUTPUT_DATA(const Block& b, const Text200& record);

// One fitted function: the head record, then its values.
struct FittedHead {
  int32_t nz = 0;    // zeros (inline blocks)
  int32_t np = 0;    // poles
  double gain = 0;   // inline: the gain K; constants file: the constant term k0
};
// Reads the head record of a fitted block (counts below 0 taken as 0).
FittedHead FITTED_HEAD(const Block& b, bool constants_file);
// Reads the values of a fitted block whose head is `h`, each list in groups
// of six to a record (complex values of a constants file as a record of
// real parts, then one of imaginary parts), keeping the first size() values
// of each list where `keep` has room and passing over the rest. Inline: the
// zeros, then the poles; constants file: the poles, then the residues.
struct FittedValues {
  std::span<double> zeros = {};
  std::span<double> poles = {};
  std::span<std::complex<double>> cpoles = {};
  std::span<std::complex<double>> cresidues = {};
};
void FITTED_VALUES(const Block& b, bool constants_file, const FittedHead& h,
                   const FittedValues& keep);

// Values of a record of their own each, read free-format straight from the
// unit (the phase-domain and MFDTD blocks: no comment lines passed over,
// further values of the record ignored). A label is read as a text and not
// used.
int32_t INT_VALUE(const Block& b);
double REAL_VALUE(const Block& b);
std::complex<double> COMPLEX_VALUE(const Block& b);
void LABEL(const Block& b);
// A real part and an imaginary part, two records.
std::complex<double> COMPLEX_PAIR(const Block& b);

// The travel time tau (ms) of a modal mode in steps of DELT.
double STEPS_OF(double tau_ms);
// Whole ring length and fraction of a travel time of s steps.
void RING_OF(double s, bool interp, int32_t& whole, double& fraction);

}  // namespace kavro::tlread
