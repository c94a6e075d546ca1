// The ncurses backend driven into a file as a tmux-256color terminal: what
// it sends for a first frame, for nothing changed, for one changed cell and
// for a one-line scroll of a 4992-line listing in the viewer.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <fstream>

#include "support.h"
#include "terminal.h"
#include "viewer.h"

using namespace tk;

namespace {

// Keys from a script, screens to the terminal; the bytes of every present.
struct Tee : Backend {
  Terminal& term;
  std::FILE* out;
  MemoryBackend keys;
  std::vector<long> sent;
  Tee(Terminal& t, std::FILE* o) : term(t), out(o) {}
  int video_mode() override { return term.video_mode(); }
  void present(const Screen& s) override {
    const long before = std::ftell(out);
    term.present(s);
    std::fflush(out);
    sent.push_back(std::ftell(out) - before);
  }
  void read_key(std::uint8_t k[2]) override { keys.read_key(k); }
  void bell() override { term.bell(); }
};

struct TerminalFile : Toolkit {
  std::FILE* out = std::tmpfile();
  std::FILE* in = std::fopen("/dev/null", "r");
  void TearDown() override {
    std::fclose(out);
    std::fclose(in);
    Toolkit::TearDown();
  }
  std::string sentsince(long from) {
    std::fflush(out);
    const long end = std::ftell(out);
    std::string s(static_cast<std::size_t>(end - from), '\0');
    std::fseek(out, from, SEEK_SET);
    std::size_t got = std::fread(s.data(), 1, s.size(), out);
    s.resize(got);
    std::fseek(out, 0, SEEK_END);
    return s;
  }
  TerminalOptions options() {
    TerminalOptions o;
    o.out = out; o.in = in; o.term = "tmux-256color";
    o.rows = 25; o.cols = 80;
    o.install = false; o.signals = false;
    return o;
  }
};

}  // namespace

TEST_F(TerminalFile, DrawsBoxCharactersInColourAndThenOnlyChanges) {
  Terminal term(options());
  ASSERT_TRUE(term.ok()) << term.error();
  EXPECT_STREQ(term.colourmode(), "16 colours");
  EXPECT_EQ(term.video_mode(), 3);
  openmain();
  vputs("Hello", 0x4F, 5, 10, 80);
  term.present(screen());
  std::string first = sentsince(0);
  EXPECT_NE(first.find("\x1b[?1049h"), std::string::npos) << "alternate screen";
  EXPECT_NE(first.find("╔"), std::string::npos);
  EXPECT_NE(first.find("═"), std::string::npos);
  EXPECT_NE(first.find("Hello"), std::string::npos);
  EXPECT_NE(first.find("44m"), std::string::npos) << "blue background";
  EXPECT_NE(first.find("41m"), std::string::npos) << "red background";

  long at = std::ftell(out);
  term.present(screen());
  EXPECT_LE(sentsince(at).size(), 8u) << "nothing changed, (almost) nothing sent";

  at = std::ftell(out);
  vputs("J", 0x4F, 5, 10, 1);
  term.present(screen());
  std::string one = sentsince(at);
  EXPECT_NE(one.find('J'), std::string::npos);
  EXPECT_LT(one.size(), 64u) << one;
  closemain();
}

// A terminal that cannot place the cursor or send F1 would show forms that
// can never be finished: it is refused before anything is sent to it.
TEST_F(TerminalFile, TerminalsWithoutCursorAddressingOrF1AreRefusedUntouched) {
  struct {
    const char* term;
    const char* error;   // empty: accepted
  } cases[] = {
      {"dumb", "TERM=dumb has no cursor addressing and no F1 key"},
      {"ansi", "TERM=ansi has no F1 key"},
      {"no-such-terminal", "no terminal description for TERM=no-such-terminal"},
      {"vt100", ""},
      {"linux", ""},
      {"xterm", ""},
  };
  for (auto& c : cases) {
    std::FILE* o = std::tmpfile();
    TerminalOptions opt = options();
    opt.out = o;
    opt.term = c.term;
    {
      Terminal term(opt);
      EXPECT_EQ(term.ok(), !*c.error) << c.term;
      EXPECT_EQ(term.error().rfind(c.error, 0), 0u) << c.term << ": " << term.error();
      if (*c.error) {
        term.present(screen());
        term.bell();
        EXPECT_EQ(std::ftell(o), 0L) << c.term << ": nothing may reach the terminal";
      }
    }
    std::fclose(o);
  }
}

// On a real terminal (a pseudo-terminal here) the backend asks where the
// cursor stands before it takes the screen, keeps the keys typed meanwhile,
// and at the end puts the cursor back in that column: leaving the alternate
// screen restores the row, but ncurses then sends a carriage return.
TEST_F(TerminalFile, CursorColumnIsAskedAtStartAndPutBackAtTheEnd) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios raw;
  ASSERT_EQ(tcgetattr(slave, &raw), 0);
  cfmakeraw(&raw);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
  std::FILE* tty = fdopen(slave, "r+");
  ASSERT_NE(tty, nullptr);
  // Two keys typed, then the terminal's answer: row 5, column 12.
  const std::string incoming = "ab\x1b[5;12R";
  ASSERT_EQ(write(master, incoming.data(), incoming.size()),
            static_cast<ssize_t>(incoming.size()));
  {
    TerminalOptions opt = options();
    opt.in = opt.out = tty;
    Terminal term(opt);
    ASSERT_TRUE(term.ok()) << term.error();
    std::uint8_t k[2];
    term.read_key(k);
    EXPECT_EQ(k[0], 'a');
    term.read_key(k);
    EXPECT_EQ(k[0], 'b') << "keys typed before the answer are kept, in order";
  }
  std::string sent;
  fcntl(master, F_SETFL, O_NONBLOCK);
  char buf[4096];
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;)
    sent.append(buf, static_cast<std::size_t>(n));
  std::fclose(tty);
  close(master);

  EXPECT_EQ(sent.find("\x1b[6n"), 0u) << "asked before anything else is sent";
  const std::size_t leave = sent.rfind("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  const std::size_t back = sent.rfind("\x1b[12G");
  ASSERT_NE(back, std::string::npos) << "column 12 not put back";
  EXPECT_GT(back, leave);
  EXPECT_GT(back, sent.rfind('\r')) << "after the carriage return that ncurses ends with";
}

// The too-small-terminal message is broken between words, never inside one
// unless the word is wider than the whole line.
TEST(WrapWords, BreaksAtBlanksOnly) {
  const std::string msg =
      "KORVA needs a terminal of at least 80 x 25; this one is 30 x 20. Please make it larger.";
  struct {
    std::string text;
    int width;
    std::vector<std::string> rows;
  } cases[] = {
      {msg, 28, {"KORVA needs a terminal of at", "least 80 x 25; this one is",
                 "30 x 20. Please make it", "larger."}},
      {"abc defghij kl", 4, {"abc", "defg", "hij", "kl"}},
      {"  lead  and   trail  ", 10, {"lead and", "trail"}},
      {"exactly ten", 11, {"exactly ten"}},
      {"exactly ten", 10, {"exactly", "ten"}},
      {"", 5, {}},
      {"ab", 0, {"a", "b"}},
  };
  for (auto& c : cases)
    EXPECT_EQ(wrapwords(c.text, c.width), c.rows) << "[" << c.text << "] in " << c.width;

  // Every width from the longest word up: rows fit, and put back together
  // with one blank between them they are the message again.
  for (int width = 8; width <= 90; ++width) {
    std::string joined;
    for (const std::string& row : wrapwords(msg, width)) {
      EXPECT_LE(static_cast<int>(row.size()), width) << row;
      EXPECT_NE(row.front(), ' ');
      EXPECT_NE(row.back(), ' ');
      joined += (joined.empty() ? "" : " ") + row;
    }
    EXPECT_EQ(joined, msg) << "width " << width;
  }
}

TEST_F(TerminalFile, FewerColoursDegradeToBoldAndReverse) {
  struct {
    const char* term;
    const char* mode;
    int vmode;
    const char* bright;   // how 4Fh (bright white on red) is sent
  } cases[] = {
      {"xterm", "8 colours", 3, "\x1b[0;1m\x1b[37m\x1b[41mBright"},   // bold white on red
      {"vt100", "monochrome", 7, "\x1b[0;1;7m"},                       // bold reverse
  };
  for (auto& c : cases) {
    std::FILE* o = std::tmpfile();
    TerminalOptions opt = options();
    opt.out = o;
    opt.term = c.term;
    {
      Terminal term(opt);
      ASSERT_TRUE(term.ok()) << c.term;
      EXPECT_STREQ(term.colourmode(), c.mode);
      EXPECT_EQ(term.video_mode(), c.vmode);
      screen() = Screen{};
      vputs("Bright", 0x4F, 3, 3, 80);
      vputs("Blink", 0x87, 4, 3, 80);
      term.present(screen());
      std::fflush(o);
      std::string sent(static_cast<std::size_t>(std::ftell(o)), '\0');
      std::rewind(o);
      sent.resize(std::fread(sent.data(), 1, sent.size(), o));
      EXPECT_NE(sent.find(c.bright), std::string::npos) << c.term;
      EXPECT_NE(sent.find("\x1b[0;5m"), std::string::npos) << c.term << ": blink";
    }
    std::fclose(o);
  }
}

TEST_F(TerminalFile, OnlyTheCharacterTypeFollowsTheUsersLocale) {
  ::setenv("LC_ALL", "C.UTF-8", 1);
  {
    Terminal term(options());
    ASSERT_TRUE(term.ok());
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C")
        << "forms and decks must keep the decimal point";
    EXPECT_STRNE(std::setlocale(LC_CTYPE, nullptr), "C");
  }
  ::unsetenv("LC_ALL");
  std::setlocale(LC_CTYPE, "C");
}

TEST_F(TerminalFile, CursorShapesAndBell) {
  Terminal term(options());
  ASSERT_TRUE(term.ok());
  setcurtype(2, 7);          // insert mode: block
  gotorc(7, 12, 0);
  term.present(screen());
  long at = std::ftell(out);
  setcurtype(6, 7);          // overtype: underline
  term.present(screen());
  std::string over = sentsince(at);
  EXPECT_NE(over.find("\x1b[4 q"), std::string::npos);
  at = std::ftell(out);
  setcurtype(2, 7);
  gotorc(9, 20, 0);
  term.present(screen());
  std::string ins = sentsince(at);
  EXPECT_NE(ins.find("\x1b[2 q"), std::string::npos);
  EXPECT_NE(ins.find("\x1b[10;21H"), std::string::npos) << "the hardware cursor follows";
  at = std::ftell(out);
  setcurtype(0x20, 0);       // hidden
  term.present(screen());
  EXPECT_NE(sentsince(at).find("\x1b[?25l"), std::string::npos);
  at = std::ftell(out);
  term.bell();
  EXPECT_NE(sentsince(at).find('\a'), std::string::npos);
}

TEST_F(TerminalFile, AOneLineScrollSendsTheNewLineNotAScreen) {
  const std::string path = testing::TempDir() + "terminal_test.lis";
  {
    std::ofstream f(path);
    for (int i = 1; i <= 4992; ++i)
      f << "      LINE " << i << "   FRACTION MIGRATED " << i * 7 % 1000 << "\n";
  }
  Terminal term(options());
  ASSERT_TRUE(term.ok());
  Tee tee(term, out);
  setbackend(&tee);
  openmain();
  for (int i = 0; i < 60; ++i) tee.keys.keys.push_back(key::Down);
  tee.keys.keys.push_back(key::Up);
  tee.keys.keys.push_back(key::Escape);
  korva::viewfile(path.c_str());
  setbackend(&mem);
  closemain();
  std::remove(path.c_str());

  ASSERT_GE(tee.sent.size(), 60u);
  // Presents 21..60 follow a Down that scrolled the list by one line.
  std::vector<long> scrolls(tee.sent.begin() + 21, tee.sent.begin() + 60);
  std::sort(scrolls.begin(), scrolls.end());
  const long median = scrolls[scrolls.size() / 2];
  const long firstframe = tee.sent[1];
  std::printf("first frame %ld bytes, one-line scroll median %ld bytes\n", firstframe, median);
  EXPECT_GT(firstframe, 1500);
  // The scroll, the line that came in, and the two lines the highlight
  // bar left and reached (their colours changed across the whole width).
  EXPECT_LT(median, 400) << "a scroll and a few lines, not a redraw";
  EXPECT_LT(median * 5, firstframe);
}

// Terminal bytes become the PC's (ASCII, scan code) pairs. A NUL (Ctrl-@,
// Ctrl-Space) is the PC's Ctrl-2, ASCII 0 with scan code 3: an extended
// key, so a form refuses it instead of storing a NUL that would silently
// cut the field's text short.
TEST_F(TerminalFile, KeysFromTheTerminalAreThePcCodes) {
  struct { const char* bytes; std::size_t len; std::uint8_t ascii, scan; } cases[] = {
      {"\0", 1, 0, 3},      {"a", 1, 'a', 0},     {"\x7f", 1, 8, 14}, {"\b", 1, 8, 14},
      {"\r", 1, 13, 28},    {"\n", 1, 13, 28},    {"\t", 1, 9, 15},
      {"\xc3\xa9", 2, 0x82, 0},   // é in code page 437
  };
  for (auto& c : cases) {
    std::FILE* in2 = std::tmpfile();
    std::fwrite(c.bytes, 1, c.len, in2);
    std::rewind(in2);
    TerminalOptions opt = options();
    opt.in = in2;
    {
      Terminal term(opt);
      ASSERT_TRUE(term.ok());
      std::uint8_t k[2] = {0xFF, 0xFF};
      term.read_key(k);
      EXPECT_EQ(k[0], c.ascii) << "byte " << int(static_cast<unsigned char>(c.bytes[0]));
      EXPECT_EQ(k[1], c.scan) << "byte " << int(static_cast<unsigned char>(c.bytes[0]));
    }
    std::fclose(in2);
  }

  // Typed into a field: "1", Ctrl-@, "2", Enter keeps "12".
  std::FILE* in2 = std::tmpfile();
  std::fwrite("1\0" "2\r", 1, 4, in2);
  std::rewind(in2);
  TerminalOptions opt = options();
  opt.in = in2;
  opt.install = true;
  {
    Terminal term(opt);
    ASSERT_TRUE(term.ok());
    char buf[81] = "";
    EXPECT_EQ(editfield(5, 10, 21, buf, "", 0), key::Enter);
    EXPECT_STREQ(buf, "12");
  }
  setbackend(&mem);
  std::fclose(in2);
}
