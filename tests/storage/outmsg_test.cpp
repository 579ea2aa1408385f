// The numbered message writer: its texts, shared blocks, default numbers and
// which numbers end the run.
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/console_text.h"
#include "support/engine_test.h"

namespace kavro::test {
namespace {

// Console text of records: each record followed by a newline.
std::string Lines(const std::vector<std::string>& records) {
  std::string s;
  for (const auto& r : records) s += r + "\n";
  return s;
}

// H opens the data-file errors; C and T close a message that lets the run go on or ends it. The
// expected texts below are put together from these blocks, so a change of wording in one of them
// is made in one place.
const std::string H = Lines({"", " **** ERROR IN READING OF DATA FILE!  ****"});
const std::string C = Lines({"", " **** EXECUTION CONTINUING ****", ""});
const std::string T = Lines({"", " **** EXECUTION TERMINATING  ****", ""});
// The offending line is shown in 72 columns, padded with blanks. An empty text therefore still
// gives a line of 72 blanks, not an empty line.
std::string L(const std::string& t) {
  return Lines({"", " **** THE OFFENDING LINE IN THE DATA FILE IS: ****", Pad(t, 72), "", ""});
}

// The values of one call, built as Args().I(1, 2).X(0.5).Text("...").
struct Args {
  // Values that a case does not set are passed to OUTMSG as zero or as an empty text.
  int32_t i1 = 0, i2 = 0, i3 = 0;
  double x1 = 0.0, x2 = 0.0;
  std::string t;
  // Sets all three integers, so those left out go back to 0, even after an earlier call.
  Args& I(int32_t a, int32_t b = 0, int32_t c = 0) {
    i1 = a;
    i2 = b;
    i3 = c;
    return *this;
  }
  Args& X(double a, double b = 0.0) {
    x1 = a;
    x2 = b;
    return *this;
  }
  Args& Text(std::string s) {
    t = std::move(s);
    return *this;
  }
};

class OutmsgTest : public EngineTest {
 protected:
  // Runs one message on a clean console; returns the exit status (-1 when
  // OUTMSG returned) and leaves its console text in `out`.
  int Run(int32_t n, const Args& a) {
    // Without this, `out` would also hold what earlier messages wrote.
    ClearConsole();
    const int status = ExitStatus([&] { OUTMSG(n, a.i1, a.i2, a.i3, a.x1, a.x2, a.t); });
    // Read after ExitStatus has come back, so the text is there even when the message ended the
    // run.
    out = Console();
    return status;
  }
  // What the abnormal end under OUTMSG's name writes after block T.
  std::string AbnormalTail() {
    // Has ABNORMAL_END itself write the text instead of repeating its wording here. The console is
    // cleared before, so that only this text is taken, and after, so that it does not stay behind
    // for the next check.
    ClearConsole();
    ExitStatus([] { ABNORMAL_END("OUTMSG      ", 0); });
    std::string s = Console();
    ClearConsole();
    return s;
  }
  std::string out;
};

// The dimension table for the working dimensions SetDims() sets.
const std::string DIMS_FIRST = Lines({"", " **** DIMENSIONING EXCEEDED! ****", "", ""});
// The values shown are those of SetDims(), and the two must change together. ND10 fills its six
// columns exactly; ND13 and ND29 are one digit too wide for theirs and show asterisks. The row
// under the headings is 62 blanks, not an empty line.
const std::string DIMS_REST = Lines({
    "",
    " **** KAVRO IS CURRENTLY DIMENSIONED AS FOLLOWS: ****",
    "",
    " VARIABLE   CURRENT         DIMENSIONED                     ",
    "   NAME      VALUE           QUANTITY                       ",
    std::string(62, ' '),
    "    ND1      120    # of Nodes Per Subsystem                ",
    "    ND2        3    # of Subsystems                         ",
    "    ND3        3    # of Windings Per Transformer           ",
    "    ND4       12    # of Transformers                       ",
    "    ND5        6    # of Phases or Modes Per T-line         ",
    "    ND6        4    # of T-lines and Cables                 ",
    "    ND8       20    # of Pole/Zeroes for tline Curve Fit    ",
    "",
    "    ND10  123456    # of Stor Locations (STOR)              ",
    "    ND13    ****    # of PGB Output Channels                ",
    "    ND27    1001    # of Logical Stor Locations (STORL)     ",
    "    ND28   20002    # of Integer Stor Locations (STORI)     ",
    "    ND29  ******    # of Real    Stor Locations (STORF)     ",
    "    ND30       1    # of Complex Stor Locations (STORC)     ",
    "",
    " IF ANY OF THESE DIMENSIONS HAVE BEEN EXCEEDED, THEN",
    " YOU MAY HAVE SOME CUSTOM MODELS WITH IMPROPER MERIX SCRIPT",
    " DIRECTIVES.",
});

// ND7 and ND9 get values that appear nowhere in DIMS_REST, so a table that showed them would fail
// the comparison.
void SetDims() {
  ND1 = 120;
  ND2 = 3;
  ND3 = 3;
  ND4 = 12;
  ND5 = 6;
  ND6 = 4;
  ND7 = 777;  // not shown
  ND8 = 20;
  ND9 = 999;  // not shown
  ND10 = 123456;
  ND13 = 10000;  // too wide for I4
  ND27 = 1001;
  ND28 = 20002;
  ND29 = 1234567;  // too wide for I6
  ND30 = 1;
}

struct TextCase {
  const char* name;
  int32_t number;
  Args args;
  std::string expected;  // everything before the abnormal end
  // When true, the status must be 0 and the abnormal end must follow `expected`; when false, the
  // status must be -1 and nothing may follow.
  bool ends;
};

// Complete texts of messages: their own lines and the blocks that close them.
TEST_F(OutmsgTest, MessagesWriteTheirTextsAndClosings) {
  // Eight characters longer than the 72 columns of the offending line, so the cut shows.
  const std::string longline(80, 'Z');
  // Texts go into fixed widths. In message 20 "out.txt" is padded with 8 blanks to 15 characters.
  // Message 207 takes three characters, so "maximal" gives "maxIMUM" and the short "mi" gives "mi
  // IMUM". Message 403 pads "TX" to six. Messages 249 and 408 print a real as an integer with
  // halves away from zero: 2.5 gives 3 and -2.5 gives -3.
  const std::vector<TextCase> cases = {
      {"data error with offending line", 1, Args().Text("C bad line"),
       H + Lines({"", " **** MAXIMUM OF 200 SEQUENTIAL COMMENT LINES ARE ALLOWED :( ****"}) +
           L("C bad line") + T,
       true},
      {"hints with apostrophes", 3, Args().Text("X"),
       H +
           Lines({"", " **** INVALID DATA LINE ****",
                  "     ( DID YOU REMEMBER THE TERMINATING '/' AT THE END OF ALL DATA LINES? )",
                  "     ( DID YOU PLACE A 'C' OR 'c' AT THE BEGINNING OF COMMENT CARDS? )",
                  "     ( DID YOU PLACE AN 'O' WHERE A '0' SHOULD HAVE BEEN? )"}) +
           L("X") + T,
       true},
      {"short text padded to A15", 20, Args().Text("out.txt"),
       H + Lines({"", " **** PROBLEM WRITING TO OUTPUT FILE : out.txt         ! ****"}) + T,
       true},
      {"three integers", 22, Args().I(17, 2, 12),
       H +
           Lines({"", " **** YOU HAVE REFERENCED NODE   17 ON THIS DATA CARD.  ****",
                  "      THE FIRST CARD FOR SUBSYSTEM   2 SAYS YOU HAVE ONLY   12 NODES!"}) +
           L("") + T,
       true},
      {"35 is only its offending line, cut to 72", 35, Args().Text(longline),
       H + L(longline.substr(0, 72)) + T, true},
      {"40 continues", 40, Args(), H + C, false},
      {"110 is only the continuing block", 110, Args(), C, false},
      {"101 has no closing", 101, Args(), Lines({"", " **** NON-VALID RESPONSE ****"}), false},
      {"104 shows i1 twice", 104, Args().I(50),
       Lines({"",
              " **** YOU HAVE ASKED FOR MORE THAN THE DIMENSIONED NUMBER OF OUTPUT CHANNELS (  "
              "50)! ****",
              "      ONLY THE MAXIMUM WILL BE PROVIDED!",
              " **** PLEASE ENSURE THAT NO PGB NUMBER GREATER THAN   50 IS REFERENCED! ****"}) +
           C,
       false},
      {"207 joins three characters of t to IMUM", 207, Args().I(3).X(12345.678).Text("maximal"),
       Lines({"      THE maxIMUM PGB # SO FAR =  12345.678    .",
              "      THIS WAS GENERATED DURING RUN #    3", "", ""}),
       false},
      {"207 with a short text", 207, Args().I(12).X(0.5).Text("mi"),
       Lines({"      THE mi IMUM PGB # SO FAR = 0.50000000    .",
              "      THIS WAS GENERATED DURING RUN #   12", "", ""}),
       false},
      {"219 progress", 219, Args().I(50), Lines({" => This run is  50% complete."}), false},
      {"219 at the end", 219, Args().I(100), Lines({" => This run is 100% complete."}), false},
      {"232 date with leading zeros", 232, Args().I(2024, 3, 7),
       Lines({"", " KAVRO AC & DC Simulation run on 2024-03-07"}), false},
      {"233 time", 233, Args().I(9, 5),
       Lines({" The Current Time is  09:05:00", "", ""}), false},
      {"249 subsystem is x1 rounded half away from zero", 249,
       Args().I(4, 5, 6).X(2.5),
       Lines({"", " **** WARNING ****",
              " CHECK MAC100 SYNC MACHINE DATA FOR SUBSYSTEM   3 CONNECTED TO BUSSES:    4   5   "
              "6"}),
       false},
      {"263 fixed-point reals", 263, Args().X(230.0, 0.0125),
       Lines({" FWAV22 MEASURING 230.00KV BUS DETECTS0.013 PU UNBALANCE"}), false},
      {"301 prompt", 301, Args(),
       Lines({"", " IS CASE STARTING FROM DATA INPUT OR SNAPSHOT? ",
              " ENTER 0 FOR DATA,  1 FOR SNAPSHOT:"}),
       false},
      {"251 note continues", 251, Args(),
       Lines({" PARAMETER XA EXCEEDS RANGE 0.05<XA<0.35"}) + C, false},
      {"401 ends", 401, Args(), Lines({"", " **** SORRY, MAXIMUM OF FOUR ATTEMPTS ALLOWED ****", ""}) + T,
       true},
      {"403 shows six characters of t twice, padded", 403, Args().Text("TX"),
       Lines({"", "", " *************************************************",
              " ** DISCREPANCY FOUND BETWEEN ARRAY DIMENSIONING",
              " PARAMETERS IN KAVRO MAINLINE AND SUBROUTINE TX    !", "",
              " PROBABLE CAUSE : MAINLINE AND TX     WERE COMPILED",
              " WITH DIFFERENT VERSIONS OF ZOL.E!",
              " *************************************************"}) +
           T,
       true},
      {"408 negative half rounds away from zero", 408,
       Args().I(1, 2, 3).X(-2.5),
       Lines({"", " **** CHECK INPUT DATA FOR ESYS65 ! ***",
              " IMPEDANCE Z1 IS < .001% OF BASE IMPEDANCE !",
              " * ERROR IN ESYS65 CONNECTED TO NODES   1 ,  2 AND   3 IN SUBSYSTEM  -3 *", ""}) +
           T,
       true},
      {"451 arrester", 451, Args().I(7, 11, 12),
       Lines({" CHECK FOR AN ERROR IN VZNO   SURGE ARRESTER IN SUBSYSTEM   7",
              " POSITIONED BETWEEN NODES : 11 AND  12"}) +
           T,
       true},
  };
  // Taken once before the loop, because AbnormalTail() clears the console and its text serves
  // every case that ends the run.
  const std::string tail = AbnormalTail();
  // The tail is not a literal, so check that it names OUTMSG; an empty or wrong tail would weaken
  // the comparisons below.
  ASSERT_NE(tail.find("ERROR: Abnormal termination of KAVRO by OUTMSG      "), std::string::npos);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = Run(c.number, c.args);
    EXPECT_EQ(status, c.ends ? 0 : -1);
    // The whole console text is compared, so an extra line, a missing blank or a tail after a
    // message that should continue fails the case.
    EXPECT_EQ(out, c.expected + (c.ends ? tail : ""));
  }
}

// The dimension table shows the working dimensions in I4 and I6 (asterisks
// when a value does not fit), in full or without its first write.
TEST_F(OutmsgTest, DimensionTableClosings) {
  // Set once for all the calls below, although the run is ended several times in between. The
  // expected tables thus also rely on these values outlasting an abnormal end.
  SetDims();
  const std::string tail = AbnormalTail();
  const std::string longline = "C 1 2 3 R=1.0 L=2.0 /";

  // The 120 and 3 of the message line come from the arguments, the table from the ND values. The
  // order is banner, own line, both parts of the table, offending line, termination.
  EXPECT_EQ(Run(7, Args().I(120, 3).Text(longline)), 0);
  EXPECT_EQ(out, H +
                     Lines({"", " **** YOU HAVE OVER  120 NODES IN SUBSYSTEM   3! ****"}) +
                     DIMS_FIRST + DIMS_REST + L(longline) + T + tail);

  // 404: its own line, the table without its first write, no offending line.
  EXPECT_EQ(Run(404, Args().I(12000, 10000).Text(longline)), 0);
  EXPECT_EQ(out, Lines({"", " **** YOU HAVE USED 12000 LOCATIONS IN YOUR STOR ARRAY, BUT ONLY "
                            "10000 ARE DIMENSIONED! ****"}) +
                     DIMS_REST + T + tail);

  // 464 to 470 have no lines of their own and no data-file banner.
  for (int32_t n : {464, 467, 470}) {
    SCOPED_TRACE(n);
    // The first, a middle and the last number of the range are tried.
    EXPECT_EQ(Run(n, Args().Text(longline)), 0);
    EXPECT_EQ(out, DIMS_FIRST + DIMS_REST + L(longline) + T + tail);
  }
}

// G14.8 in a message: fixed form for 0.1 <= |x| < 1e8, exponent form outside.
TEST_F(OutmsgTest, G14FieldSwitchesForm) {
  struct Case {
    double x;
    const char* field;
  };
  // The field is 14 characters wide with eight significant digits. In fixed form the last four
  // columns stay blank where the exponent would stand, and the decimals shrink as the integer part
  // grows: 99999999 uses all eight digits and keeps only the point. 1.0e8 would need nine, so it
  // switches to the exponent form.
  const Case cases[] = {
      {0.05, "0.50000000E-01"},       {0.0999, "0.99900000E-01"},
      {0.1, "0.10000000    "},        {1.5, " 1.5000000    "},
      {12345.678, " 12345.678    "},  {99999999.0, " 99999999.    "},
      {1.0e8, "0.10000000E+09"},      {3.25e12, "0.32500000E+13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    // Message 205 ends with the field, so its trailing blanks must reach the console.
    EXPECT_EQ(Run(205, Args().I(1).X(c.x)), -1);
    EXPECT_EQ(out, Lines({std::string("      VAR(   1) IS = ") + c.field}));
    // Message 206 goes on after the field, which shows that the four blanks are kept in the middle
    // of a line too.
    EXPECT_EQ(Run(206, Args().I(12).X(c.x)), -1);
    EXPECT_EQ(out, Lines({std::string("      PGB(  12) WAS = ") + c.field + " FOR THIS RUN "}));
  }
}

// Numbers without a layout of their own write exactly what the first number
// of their group writes, closing and termination included.
TEST_F(OutmsgTest, NumbersWithoutLayoutTakeTheirGroupsFirst) {
  struct Case {
    int32_t number;
    int32_t takes;
  };
  // Numbers up to 100 take 1, however far below zero they are, and numbers above 470 take 451. In
  // between, a gap takes the first number of its group: 150 takes 101 and 402 takes 401. The
  // exception is 277 and 280, which take 301 and not 251, while 281 and 300 take 251 again.
  const Case cases[] = {
      {0, 1},       {-1, 1},      {std::numeric_limits<int32_t>::min(), 1},
      {41, 1},      {77, 1},      {100, 1},
      {111, 101},   {150, 101},   {200, 101},
      {250, 201},   {277, 301},   {280, 301},
      {281, 251},   {300, 251},   {322, 301},
      {400, 301},   {402, 401},   {450, 401},
      {471, 451},   {1000, 451},  {std::numeric_limits<int32_t>::max(), 451},
  };
  // The integers and reals all differ, so a message that shows a wrong or swapped argument gives a
  // different text.
  const Args a = Args().I(21, 22, 23).X(1.25, 2.5).Text("THE LINE");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const int own_status = Run(c.number, a);
    // Copied because the next Run() overwrites `out`.
    const std::string own = out;
    const int head_status = Run(c.takes, a);
    EXPECT_EQ(own_status, head_status);
    EXPECT_EQ(own, out);
    // Two messages that write nothing would also be equal.
    EXPECT_FALSE(own.empty());
  }
  // The texts that the defaults borrow.
  const auto starts_with = [](const std::string& s, const std::string& prefix) {
    // For messages that end the run: the abnormal end follows their text, so only the beginning is
    // compared. Those that continue are compared in full.
    return s.compare(0, prefix.size(), prefix) == 0;
  };
  // The comparisons above only show that two numbers agree; from here on the borrowed texts
  // themselves are checked, one number for each group but 401.
  Run(0, a);
  EXPECT_TRUE(starts_with(
      out, H + Lines({"", " **** MAXIMUM OF 200 SEQUENTIAL COMMENT LINES ARE ALLOWED :( ****"}) +
               L("THE LINE") + T))
      << out;
  Run(150, a);
  EXPECT_EQ(out, Lines({"", " **** NON-VALID RESPONSE ****"}));
  Run(250, a);
  EXPECT_EQ(out, Lines({"", " ****   21 MULTIPLE RUNS ARE COMPLETED ****",
                        " **** NOW TO GENERATE OUTPUT FOR THE OPTIMUM RUN ****", ""}));
  Run(290, a);
  EXPECT_EQ(out, Lines({" PARAMETER XA EXCEEDS RANGE 0.05<XA<0.35"}) + C);
  // 278 lies between 277 and 280 and takes the prompt of 301 as they do.
  Run(278, a);
  EXPECT_EQ(out, Lines({"", " IS CASE STARTING FROM DATA INPUT OR SNAPSHOT? ",
                        " ENTER 0 FOR DATA,  1 FOR SNAPSHOT:"}));
  Run(999, a);
  EXPECT_TRUE(starts_with(out, Lines({" CHECK FOR AN ERROR IN VZNO   SURGE ARRESTER IN SUBSYSTEM  21",
                                      " POSITIONED BETWEEN NODES : 22 AND  23"}) +
                                   T))
      << out;
}

// Every number writes something; exactly the data-file errors (up to 100,
// except 40) and the data checks (401 on) end the run; the numbers up to 100
// begin with the data-file banner.
TEST_F(OutmsgTest, EveryNumberWritesAndEndsExactlyWhenItShould) {
  // Starts below zero and goes past 470, so both open ends of the number range are included.
  for (int32_t n = -2; n <= 480; ++n) {
    SCOPED_TRACE(n);
    // 40 is the one number up to 100 that continues.
    const bool ends = n <= 39 || (n >= 41 && n <= 100) || n >= 401;
    const int status = Run(n, Args().I(1, 2, 3).X(1.0, 2.0).Text("X"));
    EXPECT_EQ(status, ends ? 0 : -1);
    EXPECT_FALSE(out.empty());
    // The termination block must be there exactly when the run ends, so the text and the exit
    // status cannot disagree.
    EXPECT_EQ(out.find(" **** EXECUTION TERMINATING  ****") != std::string::npos, ends);
    // A search backwards from position 0 can match only at the start of the text. 40 is included:
    // it continues, but still opens with the banner.
    EXPECT_EQ(out.rfind(H, 0) == 0, n <= 100);
  }
}

// The banner: four empty lines, a rule, the version line, three notes of 56
// characters and a closing rule.
TEST_F(OutmsgTest, BannerShowsVersion) {
  EXPECT_EQ(Run(231, Args().X(3.1)), -1);
  const auto lines = ConsoleLines();
  // An assertion that stops the test, since the indexing below needs all ten lines.
  ASSERT_EQ(lines.size(), 10u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(lines[k], "");
  EXPECT_EQ(lines[4], std::string(56, '-'));
  // The version is passed as a real and shown with two decimals, so 3.1 reads 3.10.
  EXPECT_EQ(lines[5], "    KAVRO  Version 3.10");
  // Only the width of the notes is fixed here, so their wording can change as long as they stay as
  // wide as the rules.
  for (int k = 6; k < 9; ++k) EXPECT_EQ(lines[k].size(), 56u);
  EXPECT_EQ(lines[9], std::string(56, '-'));
}

}  // namespace
}  // namespace kavro::test
