// What the run control asks of the host link in the connected mode: the
// host's start-up settings, its run-time commands, the values and reports
// sent to it, and the closing exchange of the program.
#pragma once

#include <cstdint>

namespace kavro {

// Reads the host's start-up settings (STARTSRC, STARTFILE, output files,
// snapshots, runs, monitor tables) before the first run.
void HOSTSETUP();
// Takes the host's messages; waits for them while credit is 0 or below.
// status: 0 none, 1 stop (also when the link is closed or has failed),
// 2 go on (the host's message 22, whose integer the caller reads next).
void HOST_CMDS(int32_t& credit, int32_t& status);
// Empties the list of pending push buttons (before every run).
void CLEAR_BTNSTACK();
// Gives back the values of the push buttons pressed for the previous step.
void RESTORE_BTNS();
// The subscribed values (message 1).
void SEND_VALUES();
// The step and time, and the percentage at each mark (messages 4 and 3).
void SENDPROGRESS();
// The end-of-run status with the transmitter values (message 0).
void SEND_STATUS();
// The monitored values (messages 15 and 16).
void SEND_MONITOR();
// Updates the monitored values after a connected step.
void HOSTMONITOR();
// The program's last message, -999, and the wait for the host's -999.
void HOST_FAREWELL();

}  // namespace kavro
