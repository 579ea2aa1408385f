// What the two per-step line routines share (used inside lines/ only).
#pragma once

namespace kavro::tlstep {

// Checks once per run, on its first step, that every index the per-step
// line routines take from the line tables (nodes, subsystems, rows, modes,
// ring slots, poles) lies within the arrays, so that the steps can walk the
// tables without checking each access. A table that does not fit (a
// snapshot that disagrees with its dimensions) ends the run, naming the
// table.
void VALIDATE();

}  // namespace kavro::tlstep
