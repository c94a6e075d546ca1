// Toolkit-private helpers shared by the window and list/form sources.
#pragma once

#include "toolkit.h"

namespace tk::detail {

// Writes s from window position (r, c) in attr, at most width - 1 - c
// characters, as wputsat does with textattr.
void putsat(const WINDOW& w, int r, int c, const char* s, int attr);

// The bottom frame line alone, corners and line without the footer, in
// frameattr; the cursor does not move.
void bareframebottom(const WINDOW& w);

// The window whose bottom line holds a wmessage text until the next key.
WINDOW* pendingmessage();
void setpendingmessage(WINDOW* w);

}  // namespace tk::detail
