// The order of korva's screens from start-up to exit: the worst-case loop,
// the Consider path with its choice of module, and the Main Menu.
#pragma once

namespace korva {

int worstcase();    // 1 = Consider Partitioning / Mass Transfer, 2 = Quit
void fluidpath();   // phase Air or Water
void solidpath();   // phase Solid

// The whole program on the current toolkit backend: start-up, the screens,
// shutdown with the screen and cursor put back. Always returns 0. Starts
// from a zero-filled Scenario and first-item menus, as a fresh program does.
int korvamain();

}  // namespace korva
