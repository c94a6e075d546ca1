// Deck reading: line splitting (LF or CR LF, a DOS end-of-file mark ends the
// text) and the fixed-column field rules.
#include "inputs/deck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korva {

namespace {

// Fields start at the first column and are cut to these widths, so text further along a line is
// ignored.
constexpr std::size_t kTitleWidth = 72;
constexpr std::size_t kIntWidth = 2;
constexpr std::size_t kRealWidth = 10;

// Blanks go wherever they stand, not only at the ends: "1 .5" becomes "1.5".
std::string unblanked(std::string_view field) {
  std::string s;
  for (char c : field)
    if (c != ' ' && c != '\t') s += c;
  return s;
}

bool isdigit(char c) { return c >= '0' && c <= '9'; }

// Sets line, counted from 1, before the check so that the error can name the missing line. The
// view points into d.lines and holds only while that string is unchanged.
std::string_view takeline(Deck& d, int& line) {
  line = d.next + 1;
  if (d.next >= static_cast<int>(d.lines.size())) {
    deckerror(d, line,
              "missing (the deck ends after line " +
                  std::to_string(d.lines.size()) + ")");
  }
  return d.lines[d.next++];
}

std::string quoted(std::string_view s) {
  std::string q(1, '"');
  q.append(s);
  q += '"';
  return q;
}

}  // namespace

// Never returns: readint and readreal dereference their value straight after calling it on
// failure.
void deckerror(const Deck& d, int line, const std::string& what) {
  throw DeckError(d.name, line, what);
}

// Each field consumes one line, so the layout's order must be the deck's. Lines after the last
// field stay unread.
Inputs readinputs(Module m, Deck& d) {
  Inputs in;
  for (Field f : readlayout(m)) {
    switch (fieldkind(f)) {
      case Kind::text: in.title = readtitle(d); break;
      case Kind::code: in.*codemember(f) = readint(d); break;
      case Kind::real: in.*realmember(f) = readreal(d); break;
    }
  }
  return in;
}

Deck deckfromtext(std::string name, std::string_view text) {
  Deck d;
  d.name = std::move(name);
  if (auto eof = text.find('\x1a'); eof != std::string_view::npos)
    text = text.substr(0, eof);
  // A closing newline adds no empty line: "a\n" gives one line, "a\n\n" two.
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view l = text.substr(0, nl);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    d.lines.emplace_back(l);
    // Needed for a last line without a newline: npos + 1 wraps to 0, so nothing would be removed
    // and the loop would not end.
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return d;
}

Deck opendeck(const std::string& name) {
  // Without blocking (a FIFO would wait for a writer forever), and only a
  // plain file (a link to /dev/zero would be read until memory runs out).
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw RunError(name + " cannot be opened: " + std::strerror(errno));
  // Closes the descriptor on every way out, the throws below included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st;
  // Asks about the open descriptor, not the name, so the file checked is the file read.
  if (::fstat(fd, &st) != 0)
    throw RunError(name + " cannot be read: " + std::strerror(errno));
  if (!S_ISREG(st.st_mode))
    throw RunError(name + " is not a regular file, so it cannot be a deck");
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw RunError(name + " cannot be read: " + std::strerror(errno));
    }
    text.append(buf, static_cast<std::size_t>(n));
    // Checked after every block, so text outgrows the limit by at most one buffer.
    if (text.size() > kMaxDeckBytes)
      throw RunError(name + " is larger than " +
                     std::to_string(kMaxDeckBytes / 1024) +
                     " KB, far more than any deck holds");
  }
  return deckfromtext(name, text);
}

std::optional<std::int32_t> parseint(std::string_view field) {
  // The cut comes before the blanks are dropped: " 12" gives 1, not 12.
  std::string s = unblanked(field.substr(0, std::min(field.size(), kIntWidth)));
  // A blank field is zero, not an error.
  if (s.empty()) return 0;
  std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (i == s.size()) return std::nullopt;
  for (std::size_t j = i; j < s.size(); ++j)
    if (!isdigit(s[j])) return std::nullopt;
  return static_cast<std::int32_t>(std::strtol(s.c_str(), nullptr, 10));
}

namespace {
// The real field rule; range is set for a well-formed field whose value is
// beyond the range of doubles (1.0E+999), reported apart from a non-number.
std::optional<double> realfield(std::string_view field, bool& range) {
  range = false;
  std::string s =
      unblanked(field.substr(0, std::min(field.size(), kRealWidth)));
  if (s.empty()) return 0.0;
  // [sign] digits [. digits] [exponent], exponent = (E|D)[sign]digits or sign digits.
  std::size_t i = 0;
  std::string mant;
  if (s[i] == '+' || s[i] == '-') mant += s[i++];
  bool point = false;
  int digits = 0;
  for (; i < s.size(); ++i) {
    if (isdigit(s[i])) {
      mant += s[i];
      ++digits;
    } else if (s[i] == '.' && !point) {
      mant += '.';
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return std::nullopt;
  long exp = 0;
  // The letter may be left out if the exponent has a sign: "1.5-3" is 0.0015.
  if (i < s.size()) {
    char c = s[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') ++i;
    else if (c != '+' && c != '-') return std::nullopt;
    // start keeps the sign, so that strtol reads it along with the digits.
    std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i == s.size()) return std::nullopt;  // an exponent needs digits
    for (; i < s.size(); ++i)
      if (!isdigit(s[i])) return std::nullopt;
    exp = std::strtol(s.c_str() + start, nullptr, 10);
  }
  // Without a point the last two digits are decimals, exponent or not: "1234" is 12.34 and "5E3"
  // is 50.
  if (!point) exp -= 2;
  // Rebuilt with "e", since strtod does not take D, and converted in one go, so the value is not
  // rounded again by scaling.
  std::string text = mant + "e" + std::to_string(exp);
  double v = std::strtod(text.c_str(), nullptr);
  // Only overflow is caught here; a value too small for a double passes as zero or nearly so.
  if (!std::isfinite(v)) {
    range = true;
    return std::nullopt;
  }
  return v;
}
}  // namespace

// Malformed and out of range both come back empty; readreal calls realfield itself to tell them
// apart.
std::optional<double> parsereal(std::string_view field) {
  bool range;
  return realfield(field, range);
}

std::string readtitle(Deck& d) {
  int line;
  return std::string(takeline(d, line).substr(0, kTitleWidth));
}

std::int32_t readint(Deck& d) {
  int line;
  std::string_view l = takeline(d, line);
  auto v = parseint(l);
  if (!v)
    deckerror(d, line,
              quoted(l.substr(0, std::min(l.size(), kIntWidth))) +
                  " is not a whole number");
  return *v;
}

// The message quotes the field as it stands in the deck, blanks included, cut to the columns that
// were read.
double readreal(Deck& d) {
  int line;
  std::string_view l = takeline(d, line);
  bool range;
  auto v = realfield(l, range);
  if (!v)
    deckerror(d, line,
              quoted(l.substr(0, std::min(l.size(), kRealWidth))) +
                  (range ? " is beyond the range of numbers"
                                : " is not a number"));
  return *v;
}

}  // namespace korva
