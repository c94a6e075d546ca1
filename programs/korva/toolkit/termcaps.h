// What the terminal backend must know of a terminal type before ncurses
// takes the terminal over: read from its terminfo entry, nothing is sent.
#pragma once

#include <string>

namespace tk {

struct TermCaps {
  bool found = false;      // a terminfo description exists
  bool cursor = false;     // cursor addressing (cup)
  bool f1 = false;         // an F1 key (kf1): every form ends with a function key
  bool altscreen = false;  // smcup and rmcup: the screen comes back at exit
  std::string askcursor;   // u7: asks where the cursor stands (empty if none)
};

// term: a terminal type name, or null for $TERM. fd: the output the terminal
// will be driven on (only its window size is asked).
TermCaps termcaps(const char* term, int fd);

}  // namespace tk
