// The host protocol above the transport: the host's start-up settings, its
// run-time commands and the engine's replies, the values and reports sent to
// the host, the monitored values, the notifications of the case code and the
// closing exchange of the program.
//
// Every message from the host is outside input: a field is read only when
// the message still holds it, and a message that ends before its fields (or
// before the items its counts announce) is reported on the console as
// incomplete and has no effect. A closed or failed link (HOST_DEAD) ends
// every wait at once and counts as the host's stop.
#pragma once

#include <cstdint>
#include <string_view>

namespace kavro {

// Reads the host's start-up settings (start file, finish time, output files,
// snapshots, runs, monitor tables) up to its message 19, then checks the
// file to start from; a snapshot start that can be used is answered with
// message 17 and the snapshot's time. A link that dies before message 19
// leaves no run to make (NRUNS = 0).
void HOSTSETUP();
// Start-up message 17: allocates the monitor tables with the five counts of
// the message and zero-fills them.
void MONSETUP();
// Start-up message 18: one monitored bus.
void MONBUS();
// Start-up message 20: one monitored point.
void MONPOINT();

// Takes the host's messages; waits for them while credit is 0 or below,
// otherwise takes only those that have arrived. status: 0 none, 1 stop (the
// host's message 0, or a dead link), 2 go on (the host's message 22, whose
// integer the caller reads next).
void HOST_CMDS(int32_t& credit, int32_t& status);
// Empties the list of pending push buttons (before every run).
void CLEAR_BTNSTACK();
// Gives back, from the last pressed to the first, the values that the push
// buttons pressed for the previous step replaced, and empties the list.
void RESTORE_BTNS();

// The subscribed values (message 1).
void SEND_VALUES();
// The step and time (message 4).
void SEND_STEP();
// The step and time, and the percentage at each mark (messages 4 and 3).
void SENDPROGRESS();
// The end-of-run status with the transmitter values (message 0).
void SEND_STATUS();
// The monitored values (messages 15 and 16).
void SEND_MONITOR();
// Updates the monitored values after a connected step.
void HOSTMONITOR();
// The program's last message, -999, and the wait for the host's -999; skipped
// when the link is dead, ended when it dies.
void HOST_FAREWELL();

// ---- identifiers of values (subscriptions and read-back) ----
// Bits 24..30 the type; bits 0..23 the index (types 0 to 8), or bits 0..15
// the node or branch and bits 16..23 the subsystem (types 9 to 11).
constexpr int32_t ID_TIME = 0;     // TIME (from the snapshot with SNAPRELTIME), real
constexpr int32_t ID_STOL = 1;     // STOL(index), integer 1 or 0
constexpr int32_t ID_STOI = 2;     // STOI(index), integer
constexpr int32_t ID_STOF = 3;     // STOF(index), real
constexpr int32_t ID_NONE = 4;     // no value, no field
constexpr int32_t ID_STOF5 = 5;    // STOF(index), real
constexpr int32_t ID_PGB = 6;      // PGB(index), real
constexpr int32_t ID_VAR = 7;      // VAR(index), real
constexpr int32_t ID_CON = 8;      // CON(index), real
constexpr int32_t ID_VNODE = 9;    // VNODE(node, subsystem), real
constexpr int32_t ID_CBR = 10;     // CBR(branch, subsystem), real
constexpr int32_t ID_CBR_NEG = 11;  // minus CBR(branch, subsystem), real
// Appends the value of element `element` (0 for the identifier itself) of
// the run of values that starts at identifier id: the index, and for types 9
// to 11 also the subsystem, moved on by `element`. An index outside its array
// gives 0; a type above 11 gives the real 0.
void PUT_ID_VALUE(int32_t id, int32_t element);

// ---- notifications from the case code and user models (only under the
// host); the name is sent with its full length, trailing blanks included ----
void NOTIFYDBL(int32_t id, double value, std::string_view name);
void NOTIFYDBL_ID(int32_t id1, int32_t id2, double value, std::string_view name);
void NOTIFYINT(int32_t id, int32_t value, std::string_view name);
void NOTIFYINT_ID(int32_t id1, int32_t id2, int32_t value, std::string_view name);
// The value goes as a text formatted like "%.4g".
void NOTIFYTXT(int32_t id, double value, std::string_view name);
void NOTIFYTXT_ID(int32_t id1, int32_t id2, double value, std::string_view name);

}  // namespace kavro
