// The ncurses backend of the toolkit: hands ncurses only the cells that
// changed since the last present (its line hashing then sends a one-line
// list scroll as a terminal scroll, idlok being on), maps code page 437 to
// Unicode and PC attributes to the colours the terminal has, and maps
// terminal keys to the PC key codes.
#define NCURSES_NOMACROS 1
#include "terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <curses.h>

#include "termcaps.h"

namespace tk {

namespace {

// PC colour index (black, blue, green, cyan, red, magenta, brown, white)
// to the curses colour number.
constexpr std::array<short, 8> kPcToCurses = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,
                                              COLOR_CYAN,  COLOR_RED,     COLOR_MAGENTA,
                                              COLOR_YELLOW, COLOR_WHITE};

struct KeyMap {
  int curses;
  std::uint8_t ascii, scan;
};

// Terminal keys to PC (ASCII, scan code) pairs.
const KeyMap kKeys[] = {
    {KEY_F(1), 0, 59},     {KEY_F(2), 0, 60},   {KEY_F(3), 0, 61},    {KEY_F(4), 0, 62},
    {KEY_F(5), 0, 63},     {KEY_F(6), 0, 64},   {KEY_F(7), 0, 65},    {KEY_F(8), 0, 66},
    {KEY_F(9), 0, 67},     {KEY_F(10), 0, 68},  {KEY_HOME, 0, 71},    {KEY_UP, 0, 72},
    {KEY_PPAGE, 0, 73},    {KEY_LEFT, 0, 75},   {KEY_RIGHT, 0, 77},   {KEY_END, 0, 79},
    {KEY_DOWN, 0, 80},     {KEY_NPAGE, 0, 81},  {KEY_IC, 0, 82},      {KEY_DC, 0, 83},
    {KEY_BACKSPACE, 8, 14}, {KEY_ENTER, 13, 28}, {KEY_A1, 0, 71},     {KEY_C1, 0, 79},
    {KEY_A3, 0, 73},       {KEY_C3, 0, 81},     {KEY_FIND, 0, 71},    {KEY_SELECT, 0, 79},
};

enum class Colours { Sixteen, Eight, Mono };

Terminal::State* g_active = nullptr;

void restoreactive();

extern "C" void onfatalsignal(int sig) {
  // ncurses does the same in its own handlers; the terminal must not be
  // left in raw mode on the alternate screen.
  restoreactive();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

extern "C" void onexit() { restoreactive(); }

bool utf8locale() {
  const char* cs = nl_langinfo(CODESET);
  return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

}  // namespace

struct Terminal::State {
  SCREEN* scr = nullptr;
  std::FILE* out = nullptr;
  std::FILE* in = nullptr;
  bool ok = false, ended = false, utf8 = true;
  std::string error;
  Colours colours = Colours::Mono;
  std::array<bool, 256> pairready{};
  Screen shown;                 // what the terminal shows now
  bool valid = false;           // shown is meaningful
  bool toosmall = false;
  int curshape = -1;            // 0 hidden, 1 underline, 2 block
  int errors = 0;               // consecutive read failures
  std::array<void (*)(int), 4> oldhandlers{};
  bool signals = false;
  // The 0-based column the cursor stood in when korva started, -1 when
  // unknown. Leaving the alternate screen puts the cursor back on its row,
  // but ncurses then sends a carriage return; the column is put back after.
  int startcol = -1;

  void end() {
    if (ended || !scr) return;
    ended = true;
    curs_set(1);
    endwin();
    // After endwin, so ncurses has flushed what it holds.
    if (const char* se = tigetstr("Se"); se && se != (char*)-1) std::fputs(se, out);
    if (startcol > 0) {
      const char* hpa = tigetstr("hpa");
      const char* cuf = tigetstr("cuf");
      if (hpa && hpa != (char*)-1) {
        std::fputs(tiparm(hpa, startcol), out);
      } else if (cuf && cuf != (char*)-1) {
        std::fputs("\r", out);
        std::fputs(tiparm(cuf, startcol), out);
      }
    }
    std::fflush(out);
  }
};

namespace {

constexpr int kSignals[4] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void restoreactive() {
  if (g_active) g_active->end();
}

// Asks the terminal where its cursor stands, before ncurses starts; the
// answer to u7 is ESC [ row ; column R. Bytes that are not part of it (keys
// typed meanwhile) are added to typed. The 0-based column, or -1 when no
// answer came in time.
int askcolumn(std::FILE* in, std::FILE* out, const std::string& ask, std::string& typed) {
  const int fd = fileno(in);
  termios saved;
  if (tcgetattr(fd, &saved) != 0) return -1;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &raw) != 0) return -1;
  std::fputs(ask.c_str(), out);
  std::fflush(out);

  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(500);
  std::string reply;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    char c;
    if (r <= 0 || ::read(fd, &c, 1) != 1) break;
    reply += c;
    if (reply.size() > 2 && c == 'R') break;
    // Anything but ESC [ digits ; digits is a key typed meanwhile.
    const bool digit = std::isdigit(static_cast<unsigned char>(c)) || c == ';';
    const bool answer = reply.size() == 1   ? c == '\x1b'
                        : reply.size() == 2 ? c == '['
                                            : digit && reply.size() < 16;
    if (!answer) {
      typed += reply;
      reply.clear();
    }
  }
  int row = 0, column = 0, col = -1;
  char last = 0;
  if (std::sscanf(reply.c_str(), "\x1b[%d;%d%c", &row, &column, &last) == 3 &&
      last == 'R' && column >= 1)
    col = column - 1;
  else
    typed += reply;
  tcsetattr(fd, TCSANOW, &saved);
  return col;
}

}  // namespace

std::vector<std::string> wrapwords(std::string_view text, int width) {
  const std::size_t w = static_cast<std::size_t>(std::max(1, width));
  std::vector<std::string> rows;
  std::string row;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    at = end;
    if (!row.empty() && row.size() + 1 + word.size() <= w) {
      row += ' ';
      row += word;
      continue;
    }
    if (!row.empty()) rows.push_back(std::move(row));
    row.clear();
    for (; word.size() > w; word.remove_prefix(w)) rows.emplace_back(word.substr(0, w));
    row = word;
  }
  if (!row.empty()) rows.push_back(std::move(row));
  return rows;
}

Terminal::Terminal(const TerminalOptions& opt) : st_(std::make_unique<State>()) {
  State& s = *st_;
  // Only the character type: numbers in forms and decks keep the C
  // locale's decimal point whatever the user's language.
  std::setlocale(LC_CTYPE, "");
  if (!utf8locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
  s.utf8 = utf8locale();

  if (opt.signals) {
    for (int i = 0; i < 4; ++i) s.oldhandlers[i] = std::signal(kSignals[i], onfatalsignal);
    s.signals = true;
  }
  s.out = opt.out ? opt.out : stdout;
  s.in = opt.in ? opt.in : stdin;
  const char* name = opt.term ? opt.term : std::getenv("TERM");
  const std::string term = std::string("TERM=") + (name ? name : "(unset)");
  // Checked before newterm, which already switches the screen: a terminal
  // that cannot show the forms or end them is refused with nothing sent.
  const TermCaps caps = termcaps(opt.term, fileno(s.out));
  if (!caps.found) {
    s.error = "no terminal description for " + term;
    return;
  }
  if (!caps.cursor || !caps.f1) {
    s.error = term + " has " +
              (!caps.cursor && !caps.f1 ? "no cursor addressing and no F1 key"
               : !caps.cursor           ? "no cursor addressing"
                                        : "no F1 key");
    return;
  }
  // Where the screen comes back at exit, so does the cursor, column and
  // all. Without an alternate screen korva's last screen stays, and the
  // cursor is best left below it.
  std::string typed;
  if (caps.altscreen && !caps.askcursor.empty() && isatty(fileno(s.in)) &&
      isatty(fileno(s.out)))
    s.startcol = askcolumn(s.in, s.out, caps.askcursor, typed);
  s.scr = newterm(opt.term, s.out, s.in);
  if (!s.scr) {
    s.error = "no terminal description for " + term;
    return;
  }
  set_term(s.scr);
  // Keys typed while the terminal was being asked are read first.
  for (auto c = typed.rbegin(); c != typed.rend(); ++c) ungetch(static_cast<unsigned char>(*c));
  g_active = &s;
  static bool atexitset = false;
  if (!atexitset) {
    std::atexit(onexit);
    atexitset = true;
  }
  if (opt.rows > 0 && opt.cols > 0) resize_term(opt.rows, opt.cols);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  idlok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  // Escape is answered after 50 ms, not the usual second; still long
  // enough for an arrow key's sequence to arrive in one piece.
  set_escdelay(50);

  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 128) s.colours = Colours::Sixteen;
    else if (COLOR_PAIRS >= 64) s.colours = Colours::Eight;
  }
  s.ok = true;
  if (opt.install) setbackend(this);
}

Terminal::~Terminal() {
  if (backend() == this) setbackend(nullptr);
  State& s = *st_;
  s.end();
  if (s.scr) delscreen(s.scr);
  if (g_active == &s) g_active = nullptr;
  if (s.signals)
    for (int i = 0; i < 4; ++i) std::signal(kSignals[i], s.oldhandlers[i]);
}

bool Terminal::ok() const { return st_->ok; }
const std::string& Terminal::error() const { return st_->error; }

const char* Terminal::colourmode() const {
  switch (st_->colours) {
    case Colours::Sixteen: return "16 colours";
    case Colours::Eight: return "8 colours";
    default: return "monochrome";
  }
}

int Terminal::video_mode() { return st_->colours == Colours::Mono ? 7 : 3; }

void Terminal::bell() {
  if (st_->ok) ::beep();
}

namespace {

// Curses attributes and colour pair for a PC attribute byte.
void cursesattr(Terminal::State& s, std::uint8_t a, attr_t& attrs, short& pair) {
  const int fg = a & 0x0F, bg = (a >> 4) & 0x07;
  const bool blink = a & 0x80;
  attrs = blink ? A_BLINK : A_NORMAL;
  pair = 0;
  switch (s.colours) {
    case Colours::Sixteen:
    case Colours::Eight: {
      const bool sixteen = s.colours == Colours::Sixteen;
      // Pair 0 is the terminal's white on black, the PC's 07h.
      const int fgi = sixteen ? fg : (fg & 7);
      pair = static_cast<short>(sixteen ? bg * 16 + (fgi ^ 7) : bg * 8 + (fgi ^ 7));
      if (!sixteen && (fg & 8)) attrs |= A_BOLD;
      if (pair != 0 && !s.pairready[pair]) {
        short cfg = kPcToCurses[fg & 7];
        if (sixteen && (fg & 8)) cfg = static_cast<short>(cfg + 8);
        init_pair(pair, cfg, kPcToCurses[bg]);
        s.pairready[pair] = true;
      }
      break;
    }
    case Colours::Mono:
      // Backgrounds brighter than blue read as reverse video (highlights,
      // grey bars); the bright bit as bold.
      if (bg != 0 && bg != 1) attrs |= A_REVERSE;
      if (fg & 8) attrs |= A_BOLD;
      if (bg == 0 && fg == 0) attrs |= A_INVIS;
      break;
  }
}

// Where the locale is not UTF-8 the line-drawing characters fall back to
// the terminal's own, and the rest of the upper half to '?'.
cchar_t cellchar(Terminal::State& s, const Cell& c) {
  attr_t attrs;
  short pair;
  cursesattr(s, c.attr, attrs, pair);
  cchar_t cc;
  wchar_t wc[2] = {static_cast<wchar_t>(cp437(c.ch)), 0};
  if (!s.utf8 && c.ch >= 0x80) {
    switch (c.ch) {
      case 0xB3: case 0xBA: wc[0] = '|'; break;
      case 0xC4: case 0xCD: wc[0] = '-'; break;
      case 0xDA: case 0xBF: case 0xC0: case 0xD9: case 0xC9: case 0xBB: case 0xC8:
      case 0xBC: case 0xD5: case 0xB8: case 0xD4: case 0xBE: wc[0] = '+'; break;
      default: wc[0] = '?'; break;
    }
  }
  if (!s.utf8 && c.ch < 0x20) wc[0] = c.ch == 0x10 ? '>' : c.ch == 0x11 ? '<' : ' ';
  setcchar(&cc, wc, attrs, pair, nullptr);
  return cc;
}

void drawtoosmall(Terminal::State& s) {
  werase(stdscr);
  char msg[160];
  std::snprintf(msg, sizeof msg,
                "KORVA needs a terminal of at least 80 x 25; this one is %d x %d. "
                "Please make it larger.",
                COLS, LINES);
  const std::vector<std::string> rows = wrapwords(msg, std::max(1, COLS - 2));
  int row = std::max(0, (LINES - static_cast<int>(rows.size())) / 2);
  for (std::size_t i = 0; i < rows.size() && row < LINES; ++i, ++row)
    mvwaddnstr(stdscr, row, 1, rows[i].c_str(), static_cast<int>(rows[i].size()));
  curs_set(0);
  s.curshape = -1;
  wrefresh(stdscr);
  s.valid = false;
}

void setcursorshape(Terminal::State& s, const Screen& scr) {
  int shape = 0;
  if (scr.cursor_visible && scr.cur_start <= scr.cur_end)
    shape = scr.cur_end - scr.cur_start >= 3 ? 2 : 1;
  if (shape == s.curshape) return;
  s.curshape = shape;
  if (shape == 0) {
    curs_set(0);
    return;
  }
  // DECSCUSR where the terminal has it: steady block or steady underline.
  const char* ss = tigetstr("Ss");
  if (ss && ss != (char*)-1) {
    curs_set(1);
    // Straight to our output: putp would write to stdout, which is not
    // the terminal when ncurses was given another stream.
    std::fflush(s.out);
    std::fputs(tiparm(ss, shape == 2 ? 2 : 4), s.out);
  } else {
    curs_set(shape);
  }
}

}  // namespace

void Terminal::present(const Screen& scr) {
  State& s = *st_;
  if (!s.ok || s.ended) return;
  if (LINES < kRows || COLS < kCols) {
    if (!s.toosmall) {
      s.toosmall = true;
      drawtoosmall(s);
    }
    return;
  }
  if (s.toosmall) {
    s.toosmall = false;
    werase(stdscr);
    clearok(curscr, TRUE);
    s.valid = false;
  }

  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const Cell& n = scr.cells[r][c];
      Cell& o = s.shown.cells[r][c];
      if (s.valid && n.ch == o.ch && n.attr == o.attr) continue;
      cchar_t cc = cellchar(s, n);
      mvwadd_wch(stdscr, r, c, &cc);   // ERR in the last cell is harmless
      o = n;
    }
  s.valid = true;
  wmove(stdscr, scr.cur_row, scr.cur_col);
  wnoutrefresh(stdscr);
  doupdate();
  setcursorshape(s, scr);
  std::fflush(s.out);
}

void Terminal::read_key(std::uint8_t k[2]) {
  State& s = *st_;
  k[0] = key::Escape;
  k[1] = 1;
  if (!s.ok || s.ended) return;
  for (;;) {
    wint_t ch = 0;
    const int r = wget_wch(stdscr, &ch);
    if (r == ERR) {
      // Input gone for good (the terminal closed): end as on a hang-up
      // instead of spinning on errors.
      if (errno != EINTR && ++s.errors > 100) {
        s.end();
        std::exit(0);
      }
      continue;
    }
    s.errors = 0;
    if (r == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        s.valid = false;
        clearok(curscr, TRUE);
        s.toosmall = false;
        present(screen());
        continue;
      }
      if (s.toosmall) continue;
      for (const KeyMap& m : kKeys)
        if (static_cast<wint_t>(m.curses) == ch) {
          k[0] = m.ascii;
          k[1] = m.scan;
          return;
        }
      continue;   // a key the PC keyboard has no code for
    }
    if (s.toosmall) continue;
    switch (ch) {
      case 10: case 13: k[0] = 13; k[1] = 28; return;
      case 8: case 127: k[0] = 8; k[1] = 14; return;
      case 27: k[0] = 27; k[1] = 1; return;
      case 9: k[0] = 9; k[1] = 15; return;
      // Ctrl-@ and Ctrl-Space send NUL; the PC reads that key (Ctrl-2) as
      // ASCII 0 with scan code 3, an extended key, not a character.
      case 0: k[0] = 0; k[1] = 3; return;
      default: break;
    }
    if (ch < 0x80) {
      k[0] = static_cast<std::uint8_t>(ch);
      k[1] = 0;
      return;
    }
    for (int c = 0x80; c < 256; ++c)
      if (cp437(static_cast<std::uint8_t>(c)) == static_cast<char32_t>(ch)) {
        k[0] = static_cast<std::uint8_t>(c);
        k[1] = 0;
        return;
      }
    // A character code page 437 cannot hold is dropped.
  }
}

}  // namespace tk
