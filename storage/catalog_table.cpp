// The engine's message catalogue: six groups of texts with typed
// placeholders, issued through CATMSG. Texts are kept exactly as the engine
// prints them, spelling included; an empty text is a number that is kept free.
#include "storage/catalog.h"

namespace kavro {

namespace {

// Entry 0 of the table: the catalogue's own name (no lookup uses it).
const char* const kCatalogName[] = {"kavro_messages", nullptr};

// Group 1 of the table. A text's number is its position in the array, since Get indexes
// table_[group][number]; the numbers in the margin are only labels. Of these texts only number 2
// (key 1002) goes to the host, as its one real argument without the wording. In [I%02d] the 0 is
// read as a flag and the 2 as the width, so 7 prints as 07, while [R%.2f] turns 4.5 into 4.50.
const char* const kGeneral[] = {
    "general",
    /* 1 */ "----------------------------------------------------\n",
    /* 2 */ "  KAVRO  Version [R%.2f]\n"
            "  Copyright (c) the KAVRO developers. All rights reserved.\n"
            "  Simulation of electromagnetic transients in power networks.\n"
            "  Check the results of every study before relying on them.\n",
    /* 3 */ "\n"
            " KAVRO AC & DC Simulation run on [I%02d]-[I%02d]-[I%04d]\n",
    /* 4 */ " The current time is  [I%02d]:[I%02d]:[I%02d]\n"
            "\n"
            "\n",
    nullptr};

// Group 2, where the number also decides control flow: 1 to 9 return to the caller, while 10 and
// above end the engine, even where the text is empty. Numbers 30 to 39 are framed by others, so
// issuing 32 stand-alone prints 1, 2, 32 and then 3. Under the host none of these texts is sent,
// but the number survives in the exit status, 2032 in this example. Moving a text to another
// position therefore changes its status and its framing, not just its label.
const char* const kDataErrs[] = {
    "data_errs",
    /* 1 */ "*** Error in reading of data file! ***\n",
    /* 2 */ "*** Invalid data line ***\n",
    /* 3 */ "    (Did you remember the terminating '/' at the end of all data lines?)\n"
            "    (Did you place a 'C' or 'c' at the beginning of comment cards?)\n"
            "    (Did you place an 'O' where a '0' should have been?)\n",
    /* 4 */ "*** The offending line in the data file is: ***\n"
            "--> [S72]\n",
    /* 5 */ "\n"
            "*** Problem in reading offending data line from input file! ***\n"
            "\n",
    /* 6 */ "",
    /* 7 */ "",
    /* 8 */ "",
    /* 9 */ "",
    /* 10 */ "*** You have more than [I] subsystems! ***\n",
    /* 11 */ "*** You have over [I] nodes in subsystem [I]! ***\n",
    /* 12 */ "*** You have over [I] +'ve branches in subsystem [I]! ***\n",
    /* 13 */ "*** You have over [I] -'ve branches in subsystem [I]! ***\n",
    /* 14 */ "*** You have over [I] thevinin sources in subsystem [I]! ***\n",
    /* 15 */ "*** You have over [I] phases in transformer in subsystem [I] ! ***\n",
    /* 16 */ "*** You have over [I] sets of mutually coupled branches! ***\n",
    /* 17 */ "*** You have over [I] distributed transmission lines! ***\n",
    /* 18 */ "*** There are more than [I] phases on line #[I]! ***\n",
    /* 19 */ "*** [I] time-steps are required for line #[I]! ***\n"
             "    Only [I] have been dimensioned!\n",
    /* 20 */ "",
    /* 21 */ "",
    /* 22 */ "",
    /* 23 */ "",
    /* 24 */ "",
    /* 25 */ "",
    /* 26 */ "",
    /* 27 */ "",
    /* 28 */ "",
    /* 29 */ "",
    /* 30 */ "",
    /* 31 */ "",
    /* 32 */ "    Check mutual data in subsystem #[I].\n",
    /* 33 */ "    Check distributed transmission line data.\n",
    /* 34 */ "",
    /* 35 */ "",
    /* 36 */ "",
    /* 37 */ "",
    /* 38 */ "",
    /* 39 */ "",
    /* 40 */ "*** Maximum of 200 sequential comment lines are allowed ****\n",
    /* 41 */ "",
    /* 42 */ "",
    /* 43 */ "*** The initial node volts in subsystem [I] are not entered as real numbers! ***\n",
    /* 44 */ "*** You have more than one parallel branch between positive nodes! ***\n",
    /* 45 */ "*** You have RLC parameters in series between +'ve nodes! ***\n",
    /* 46 */ "*** All R, L and C values are 0.0 for this branch! ***\n",
    /* 47 */ "*** You have RLC parameters in a thevinin source branch! ***\n",
    /* 48 */ "*** You have entered invalid screen plot limits! ***\n",
    /* 49 */ "*** The resistance in a thevinin source is not entered as a real number. ***\n"
             "    (Note: Thevinin source data should be in the form:  IFR R L C ES EC /)\n",
    /* 50 */ "*** An improper print-step has been entered! ***\n"
             "    (PRINT must be > DELT)\n"
             "    (Did you remember to enter a title?)\n",
    /* 51 */ "*** An improper finish time has been entered! ***\n"
             "    (FINTIM must be > DELT)\n",
    /* 52 */ "",
    /* 53 */ "*** An improper time-step has been entered! ***\n"
             "    (DELT must be > 0.0)\n",
    /* 54 */ "*** You have referenced node [I] on this data card. ***\n"
             "    The first card for subsystem [I] says you have only [I] nodes!\n",
    /* 55 */ "*** You have more than one parallel thevinin source at the same node! ***\n",
    /* 56 */ "*** Invalid number of transformer windings in subsystem #[I]! ***\n",
    /* 57 */ "*** Transformer winding node numbers exceed the number of nodes in subsystem #[I]! ***\n",
    /* 58 */ "*** Winding node numbers are negative or are both 0 in transformer in subsystem #[I]! ***\n",
    /* 59 */ "*** Invalid subsystem number on sending end of line #[I]! ***\n",
    /* 60 */ "*** Invalid subsystem number on receiving end of line #[I]! ***\n",
    /* 61 */ "*** The frequency points for line #[I] are not correct! ***\n",
    /* 62 */ "",
    /* 63 */ "*** You have referenced node #[I] in your transmission line data! ***\n"
             "    The first card for subsystem #[I] says you have only [I] nodes!\n",
    /* 64 */ "*** Invalid node numbers for line #[I]! ***\n",
    /* 65 */ "",
    /* 66 */ "",
    /* 67 */ "",
    /* 68 */ "",
    /* 69 */ "",
    /* 70 */ "*** End of file reached! ***\n",
    /* 71 */ "*** Cannot read the first line (Title)! ***\n",
    /* 72 */ "*** Problem writing to output file: '[S34]'! ***\n",
    nullptr};

// Group 3: these texts return to the caller and are dropped under the host, as no key from 3001 up
// to 3016 is forwarded. Text 4 has two [I] placeholders for the same limit, and each takes its own
// argument, so the caller passes the value twice; with one value the second place shows <Invalid
// arg for 'I'>. In [S34] the length cuts a name of 40 characters to its first 34, and trailing
// blanks are removed so that the closing quote follows the name directly.
const char* const kWarnings[] = {
    "warnings",
    /* 1 */ "*** Non-valid response ***\n",
    /* 2 */ "*** Please try again ***\n",
    /* 3 */ "*** Input file '[S34]' cannot be read! ***\n"
            "    (File may not exist, or read access denied.)\n",
    /* 4 */ "*** You have asked for more than the dimensioned number of output channels [I]! ***\n"
            "    Only the maximum will be provided.\n"
            "    Please ensure that no PGB number greater than [I] is referenced!\n",
    /* 5 */ "*** Unable to read snap-shot file '[S10]'! ***\n"
            "    (Does this file exist?)\n"
            "    Please re-enter snap-file name:\n",
    /* 6 */ "*** This is your last chance! ***\n",
    /* 7 */ "",
    /* 8 */ "",
    /* 9 */ "",
    /* 10 */ "*** The last line in the data file should be VARs! ***\n"
             "    They have been assumed to be 0.0!\n",
    /* 11 */ "*** Check travel time data on line #[I], mode [I]! ***\n"
             "    The travel time is less than one time-step for this mode!\n"
             "    It has been changed to one time-step.\n",
    /* 12 */ "",
    /* 13 */ "",
    /* 14 */ "",
    /* 15 */ "*** Problem with snap-shot file '[S10]'! ***\n"
             "    This snapshot was written with a different version of KAVRO!\n"
             "    Please re-enter snap-file name:\n",
    /* 16 */ "*** Finish time is before start time\n"
             "    Please re-enter the finish time.\n",
    nullptr};

const char* const kMultirun[] = {
    "multirun",
    /* 1 */ "\n"
            "*** Multiple run #[I] starting ****\n"
            "\n",
    /* 2 */ "\n"
            "*** Run #[I] completed out of [I] total ***\n"
            "\n",
    /* 3 */ "      VAR([I]) is = [R]\n",
    /* 4 */ "      PGB([I]) was = [R] for this run\n",
    /* 5 */ "      The [S3]imum PGB # so far = [R].\n"
            "      This was generated during run #[I]\n"
            "\n"
            "\n",
    /* 6 */ "\n"
            "*** [I] multiple runs are completed. ***\n"
            "    Now to generate output for the optimal run.\n"
            "\n",
    /* 7 */ "Multiple run output: m-[S34]\n",
    /* 8 */ "*** WARNING!  --- [I] output points will be generated during the last multiple run! ****\n"
            "                More than 2000 points is considered excessive!\n",
    /* 9 */ "*** WARNING!  --- [I] Snap files will be written to different files during the last multiple run! ***\n"
            "                More than 10 is considered excessive !\n",
    nullptr};

// Group 5, which holds the other forwarded keys: 40 to 43, 70 and 80 to 86, but not 87. For these
// the placeholders define the host message: their types and order fix what is sent, while wording
// and print formats stay behind. Text 40 with node 12 and subsystem 3 goes out as 5, 5, 40, 12, 3.
// The empty entries hold later texts at their numbers; a null among them would end the group
// there. On the console, [R%#+-10.3g] prints 1.5 as +1.50 padded on the right to ten characters,
// and the percent sign after [I%3d] is plain text.
const char* const kRuninfo[] = {
    "runinfo",
    /* 1 */ "***  Note: Time is measured in microseconds ***\n",
    /* 2 */ "",
    /* 3 */ "",
    /* 4 */ "",
    /* 5 */ "",
    /* 6 */ "",
    /* 7 */ "",
    /* 8 */ "",
    /* 9 */ "",
    /* 10 */ "*** WARNING!  --- [I] output points will be generated! ***\n"
             "                More than 2000 points is considered excessive!\n",
    /* 11 */ "*** WARNING!  --- [I] snap files will be written to different files! ***\n"
             "                More than 10 is considered excessive!\n",
    /* 12 */ "",
    /* 13 */ "",
    /* 14 */ "",
    /* 15 */ "",
    /* 16 */ "",
    /* 17 */ "",
    /* 18 */ "",
    /* 19 */ "",
    /* 20 */ "***  This run is [I%3d]% completed ***\n",
    /* 21 */ "*** Snapshot written in file: [S32] ***\n",
    /* 22 */ "*** Matrix triangularized [I]th time in subsystem: [I] (at node #[I]!) ***\n",
    /* 23 */ "",
    /* 24 */ "",
    /* 25 */ "",
    /* 26 */ "",
    /* 27 */ "",
    /* 28 */ "",
    /* 29 */ "",
    /* 30 */ "[S72]\n",
    /* 31 */ "\n"
             "           [R%#+-10.3g]                                       [R%#+-10.3g]\n",
    /* 32 */ "           [S53]\n",
    /* 33 */ "[R%11.6f][S53]\n",
    /* 34 */ "",
    /* 35 */ "",
    /* 36 */ "",
    /* 37 */ "",
    /* 38 */ "",
    /* 39 */ "",
    /* 40 */ "*** Chatter detected in voltage at node [I] in SS [I]! ***\n",
    /* 41 */ "*** Chatter detected in current from node [I] to ground in SS [I]! ***\n",
    /* 42 */ "*** Chatter detected in current from node [I] to node [I] in SS [I]! ***\n",
    /* 43 */ "*** Chatter detected in current from node [I] to node [I] in SS [I] ***\n"
             "      (-'ve branch #[I])\n",
    /* 44 */ "",
    /* 45 */ "",
    /* 46 */ "",
    /* 47 */ "",
    /* 48 */ "",
    /* 49 */ "",
    /* 50 */ "",
    /* 51 */ "",
    /* 52 */ "",
    /* 53 */ "",
    /* 54 */ "",
    /* 55 */ "",
    /* 56 */ "",
    /* 57 */ "",
    /* 58 */ "",
    /* 59 */ "",
    /* 60 */ "",
    /* 61 */ "",
    /* 62 */ "",
    /* 63 */ "",
    /* 64 */ "",
    /* 65 */ "",
    /* 66 */ "",
    /* 67 */ "",
    /* 68 */ "",
    /* 69 */ "",
    /* 70 */ "\n"
             "*** Subsystem [I] matrix was triangularized [I] times ***\n",
    /* 71 */ "",
    /* 72 */ "",
    /* 73 */ "",
    /* 74 */ "",
    /* 75 */ "",
    /* 76 */ "",
    /* 77 */ "",
    /* 78 */ "",
    /* 79 */ "",
    /* 80 */ "\n"
             "\n"
             "         Input file: [S34]\n",
    /* 81 */ "           Snapshot: [S34]\n",
    /* 82 */ "     Output file [I%2d]: [S34]\n",
    /* 83 */ "\n"
             "         Start Date: [I%02d]-[I%02d]-[I%04d]\n",
    /* 84 */ "         Start Time: [I%02d]:[I%02d]:[I%02d]\n",
    /* 85 */ "          Stop Time: [I%02d]:[I%02d]:[I%02d]\n",
    /* 86 */ "     Total CPU Time: [I%02d]:[I%02d]:[I%02d].[I%03d]\n"
             "\n",
    /* 87 */ "       Elapsed Time: [I%02d]:[I%02d]:[I%02d]\n"
             "\n",
    nullptr};

// Group 6, also printed stand-alone only. Arguments are matched by position, so text 6 takes an
// integer and then two reals: 5, 0.02 and 0.1 give "5 periods of 0.02 secs start at TIME = 0.1".
// Text 7 has no placeholder, so arguments passed with it are ignored.
const char* const kCsmf[] = {
    "csmf",
    /* 1 */ "*** Sin wave signal of FREQ = [R] & amplitude [R] ***\n",
    /* 2 */ "*** Square wave signal of FREQ = [R] & amplitude [R] ***\n",
    /* 3 */ "*** [I] harmonic function generator based on F = [R] ***\n",
    /* 4 */ "    and starting at F = [R] hertz.\n",
    /* 5 */ "*** Each harmonic has an amplitude of [R] ***\n",
    /* 6 */ "    [I] periods of [R] secs start at TIME = [R]\n",
    /* 7 */ "*** You have a mistake in the SGEN11 arguments! ***\n"
            "    SGEN11 is therefore inoperative for this case ***\n",
    nullptr};

// The position here is the group number and must agree with the CAT_ constants: kDataErrs at 2
// receives the fatal rule, and kRuninfo at 5 yields the forwarded keys, since a key is group *
// 1000 + number. For the same reason a group must stay below 1000 texts, or number 1040 of group 4
// would pass as key 5040. MessageCatalog counts entries from 1 up to the null, six groups here, so
// a new group goes just before the null and leaves the others in place.
const char* const* const kCatalogTable[] = {kCatalogName, kGeneral,  kDataErrs, kWarnings,
                                             kMultirun,    kRuninfo, kCsmf,     nullptr};

}  // namespace

// The arrays have internal linkage, so other files reach them through this pointer. They live as
// long as the program: MessageCatalog keeps the pointer without copying the texts, Get returns
// pointers straight into them, and nobody frees them. The table is built from constant addresses,
// so it is ready even for a call made during static initialization.
CatalogTable CATALOG_TABLE() { return kCatalogTable; }

}  // namespace kavro
