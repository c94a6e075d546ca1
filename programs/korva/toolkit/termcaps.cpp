// The terminfo look-up behind the terminal backend's start-up checks. Kept
// apart because <term.h> defines a macro for every capability name.
#include "termcaps.h"

#include <curses.h>
#include <term.h>

#include <string>

namespace tk {

namespace {

std::string capstring(const char* name) {
  const char* s = tigetstr(name);
  return (s && s != reinterpret_cast<char*>(-1)) ? std::string(s) : std::string();
}

}  // namespace

TermCaps termcaps(const char* term, int fd) {
  TermCaps caps;
  int err = 0;
  // A hardcopy terminal (err 1) is known but can address nothing.
  if (setupterm(term, fd, &err) != OK) {
    caps.found = err == 1;
    return caps;
  }
  caps.found = true;
  caps.cursor = !capstring("cup").empty();
  caps.f1 = !capstring("kf1").empty();
  caps.altscreen = !capstring("smcup").empty() && !capstring("rmcup").empty();
  caps.askcursor = capstring("u7");
  del_curterm(cur_term);
  return caps;
}

}  // namespace tk
