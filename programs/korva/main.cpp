// korva: the full-screen front-end. It takes no arguments and reads no
// settings of its own; it runs on the terminal it was started from and
// puts that terminal back as it was when it ends.
#include <cstdio>

#include "flow.h"
#include "toolkit/terminal.h"

int main() {
  tk::Terminal terminal;
  if (!terminal.ok()) {
    std::fprintf(stderr, "korva: cannot use this terminal: %s\n",
                 terminal.error().c_str());
    return 1;
  }
  return korva::korvamain();
}
