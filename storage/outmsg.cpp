// The numbered message writer: selects a number's layout, writes it with the
// values it names, and closes it with the shared blocks (dimension table,
// offending line, terminating or continuing).
#include <cstdint>
#include <string>

#include "storage/runstate.h"
#include "storage/outmsg_table.h"
#include "storage/storage.h"

namespace kavro {

namespace {

constexpr std::string_view ROUTINE = "OUTMSG      ";

// The widest text field any message shows (the offending line, A72).
constexpr std::size_t TEXT_WIDTH = 72;

constexpr std::string_view HEADER = "(/,' **** ERROR IN READING OF DATA FILE!  ****')";
constexpr std::string_view OFFENDING_LINE =
    "(/,' **** THE OFFENDING LINE IN THE DATA FILE IS: ****',/,A72,/,/)";
constexpr std::string_view TERMINATING = "(/,' **** EXECUTION TERMINATING  ****',/)";
constexpr std::string_view CONTINUING = "(/,' **** EXECUTION CONTINUING ****',/)";

// The number whose layout a number writes: a number without a layout of its
// own takes that of the first number of its group.
int32_t layout_number(int32_t n) {
  if (n < 1 || (n >= 41 && n <= 100)) return 1;
  if (n >= 111 && n <= 200) return 101;
  if (n == 250) return 201;
  if (n >= 277 && n <= 280) return 301;
  if (n >= 281 && n <= 300) return 251;
  if (n >= 322 && n <= 400) return 301;
  if (n == 402 || n == 450) return 401;
  if (n > 470) return 451;
  return n;
}

// The dimension table; with `whole` false its first write is left out.
void write_dimension_table(bool whole) {
  if (whole) WRITE_FMT(OUTUNIT, "(/,' **** DIMENSIONING EXCEEDED! ****',/,/)", {});
  WRITE_FMT(OUTUNIT,
            "(/,' **** KAVRO IS CURRENTLY DIMENSIONED AS FOLLOWS: ****',/,/,"
            "' VARIABLE   CURRENT         DIMENSIONED                     ',/,"
            "'   NAME      VALUE           QUANTITY                       ',/,"
            "'                                                              ',/,"
            "'    ND1     ',I4,'    # of Nodes Per Subsystem                ',/,"
            "'    ND2     ',I4,'    # of Subsystems                         ')",
            {ND1, ND2});
  WRITE_FMT(OUTUNIT,
            "('    ND3     ',I4,'    # of Windings Per Transformer           ',/,"
            "'    ND4     ',I4,'    # of Transformers                       ')",
            {ND3, ND4});
  WRITE_FMT(OUTUNIT,
            "('    ND5     ',I4,'    # of Phases or Modes Per T-line         ',/,"
            "'    ND6     ',I4,'    # of T-lines and Cables                 ',/,"
            "'    ND8     ',I4,'    # of Pole/Zeroes for tline Curve Fit    ')",
            {ND5, ND6, ND8});
  WRITE_FMT(OUTUNIT,
            "(/,'    ND10  ',I6,'    # of Stor Locations (STOR)              ',/,"
            "'    ND13    ',I4,'    # of PGB Output Channels                ')",
            {ND10, ND13});
  WRITE_FMT(OUTUNIT,
            "('    ND27  ',I6,'    # of Logical Stor Locations (STORL)     ',/,"
            "'    ND28  ',I6,'    # of Integer Stor Locations (STORI)     ',/,"
            "'    ND29  ',I6,'    # of Real    Stor Locations (STORF)     ',/,"
            "'    ND30  ',I6,'    # of Complex Stor Locations (STORC)     ',/,/,"
            "' IF ANY OF THESE DIMENSIONS HAVE BEEN EXCEEDED, THEN',/,"
            "' YOU MAY HAVE SOME CUSTOM MODELS WITH IMPROPER MERIX SCRIPT',/,"
            "' DIRECTIVES.')",
            {ND27, ND28, ND29, ND30});
}

}  // namespace

void OUTMSG(int32_t number, int32_t i1, int32_t i2, int32_t i3, double x1, double x2,
            std::string_view t) {
  const MsgLayout* msg = FIND_MSGLAYOUT(layout_number(number));
  if (msg == nullptr) msg = FIND_MSGLAYOUT(1);

  // The caller's text, blank-padded to the widest field that shows it.
  std::string text(t);
  if (text.size() < TEXT_WIDTH) text.resize(TEXT_WIDTH, ' ');

  if (number <= 100) WRITE_FMT(OUTUNIT, HEADER, {});

  if (msg->format != nullptr) {
    FmtArgs args;
    for (const char* v = msg->values; *v != '\0'; ++v) {
      switch (*v) {
        case '1': args.add(FmtValue(i1)); break;
        case '2': args.add(FmtValue(i2)); break;
        case '3': args.add(FmtValue(i3)); break;
        case 'x': args.add(FmtValue(x1)); break;
        case 'y': args.add(FmtValue(x2)); break;
        case 'n': args.add(FmtValue(NINT(x1))); break;
        case 't': args.add(FmtValue(std::string_view(text))); break;
        default: break;
      }
    }
    WRITE_FMT(OUTUNIT, msg->format, args);
  }

  if (msg->closing & (MSG_DIMS | MSG_DIMS_TAIL)) write_dimension_table(msg->closing & MSG_DIMS);
  if (msg->closing & MSG_LINE) WRITE_FMT(OUTUNIT, OFFENDING_LINE, {std::string_view(text)});
  if (msg->closing & MSG_TERM) {
    WRITE_FMT(OUTUNIT, TERMINATING, {});
    ABNORMAL_END(ROUTINE, 0);
  }
  if (msg->closing & MSG_CONT) WRITE_FMT(OUTUNIT, CONTINUING, {});
}

}  // namespace kavro
