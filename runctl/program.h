// The program start: the command line, the choice between the stand-alone
// and the connected mode, and the exit status.
//
//   kavro [-v4] [-v3] [-v2] [-startup:alone] [host port [locale=name ...]]
//
// Options are matched without regard to case and only in this order; "-v4"
// only as the first argument. A host and a non-zero port (which need "-v4")
// make a connected run; "-startup:alone" without them a stand-alone run;
// anything else runs nothing. Exit status: 0, or 1 when the connection to the
// host fails, or 2000 and above when a fatal message ends the engine under
// the host.
#pragma once

#include <cstdint>

#include "storage/fixedtext.h"

namespace kavro {

// Longest host name that the program accepts; a longer one is refused.
constexpr int HOSTNAME_MAX = 127;
// Longest locale name that "locale=" may give; a longer one is refused.
constexpr int LOCALE_MAX = 99;

struct ProgramState {
  const char* ProgramName = "kavro";  // the first argument of the command line
  bool ProtocolV4 = false;            // "-v4" given and not cancelled
  bool StandaloneMode = false;        // "-startup:alone" given
  bool ConnectMode = false;           // a host name and a non-zero port given
  char HostName[HOSTNAME_MAX + 1] = {};  // NUL-terminated
  int32_t HostPort = 0;               // the low 16 bits of the port given
  bool HostNameTooLong = false;       // the host name given did not fit
};

extern ProgramState PROGRAM;

// The program's main: reads the command line, runs the chosen mode and
// returns the exit status.
int PROGRAM_MAIN(int argc, char** argv);

// The parts of the program start.
void READ_COMMAND_LINE(int argc, char** argv);
int RunStandalone(int argc, char** argv);
int RunConnected(int argc, char** argv);
void SetLocaleArg(int argc, char** argv);
// The port conversion of the command line: leading white space, an optional
// sign and the digits up to the first other character; 0 when the text does
// not begin so. Saturates at the 32-bit range.
int32_t PORT_NUMBER(const char* text);

}  // namespace kavro
