// The terminal backend: shows the toolkit's cell buffer on a real terminal
// through ncurses (wide-character build) and reads its keys.
//
// main() makes one Terminal and keeps it for the whole run:
//     tk::Terminal term;               // installs itself with tk::setbackend
//     if (!term.ok()) { ...term.error()... }
// A terminal type without cursor addressing or an F1 key is refused, as an
// unknown one is, before anything is sent to it. Leaving scope (or exit(),
// SIGTERM, SIGHUP, SIGINT, SIGQUIT) puts the terminal back as it was: normal
// screen, cursor shape and position, echo and line mode.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit.h"

namespace tk {

struct TerminalOptions {
  // Defaults: the controlling terminal on stdin/stdout and $TERM. Tests and
  // benchmarks pass a file for the output and a fixed terminal type.
  std::FILE* out = nullptr;
  std::FILE* in = nullptr;
  const char* term = nullptr;
  int rows = 0, cols = 0;          // force a size (output not a terminal)
  bool install = true;             // call setbackend(this)
  bool signals = true;             // restore the terminal on fatal signals
};

// text in lines of at most width characters, broken at blanks; a word
// longer than a whole line is cut at the width. Blanks at a break go.
std::vector<std::string> wrapwords(std::string_view text, int width);

class Terminal : public Backend {
 public:
  explicit Terminal(const TerminalOptions& opt = {});
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool ok() const;
  const std::string& error() const;
  // "16 colours", "8 colours" or "monochrome": how attributes are shown.
  const char* colourmode() const;

  int video_mode() override;
  void present(const Screen& s) override;
  void read_key(std::uint8_t k[2]) override;
  void bell() override;

  struct State;

 private:
  std::unique_ptr<State> st_;
};

}  // namespace tk
