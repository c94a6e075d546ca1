// The interactive parts of the toolkit: the scrolling list popmenu (menus,
// text pages, the listing viewer), the data-entry form formedit and the
// one-line field editor under it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "internal.h"

namespace tk {

namespace {

void copytext(char (&dst)[78], const char* src) {
  std::snprintf(dst, sizeof dst, "%s", src ? src : "");
}

// Where a list stands: cur highlighted, items first..last-1 visible.
struct ListPos {
  int cur = 0, first = 0, last = 0;
};

struct List {
  WINDOW& w;
  char** items;
  int count;
  ListPos p;

  int rows() const { return w.height - 2; }

  void top() { p = ListPos{0, 0, std::min(count, rows())}; }

  void drawitem(int i) { wputsat(w, i - p.first + 2, 3, items[i]); }

  void drawvisible() {
    for (int i = p.first; i < p.last; ++i) drawitem(i);
  }

  bool stepdown(bool draw) {
    if (++p.cur < p.last) return true;
    if (count > p.last) {
      ++p.first;
      ++p.last;
      if (draw) {
        scrollup(w.top, w.left, w.bottom - 2, w.right - 2, 1, w.textattr);
        drawitem(p.cur);
      }
      return true;
    }
    --p.cur;
    return false;
  }

  bool stepup(bool draw) {
    if (--p.cur >= p.first) return true;
    if (p.first > 0) {
      --p.first;
      --p.last;
      if (draw) {
        scrolldn(w.top, w.left, w.bottom - 2, w.right - 2, 1, w.textattr);
        drawitem(p.cur);
      }
      return true;
    }
    ++p.cur;
    return false;
  }

  // The two-pass search that wraps to the top; the current item never
  // matches its own search.
  template <class Match>
  void search(Match match) {
    ListPos saved = p;
    bool found = false;
    while (!found && stepdown(false)) found = match(items[p.cur]);
    if (!found) {
      top();
      if (saved.cur != 0 && match(items[0])) {
        found = true;
      } else {
        while (stepdown(false) && p.cur != saved.cur) {
          if (match(items[p.cur])) {
            found = true;
            break;
          }
        }
      }
      if (!found) {
        p = saved;
        wmessage(w, " Not Found ");
      }
    }
    wclear(w);
    drawvisible();
  }
};

void addmark(char* item, bool on) {
  std::memmove(item + 2, item, std::strlen(item) + 1);
  item[0] = on ? '@' : ' ';
  item[1] = ' ';
}

void dropmark(char* item) {
  if (item[0] && item[1]) std::memmove(item, item + 2, std::strlen(item + 2) + 1);
}

void setmark(char* item, bool on) {
  if (!item[0] || !item[1]) return;
  item[0] = on ? '@' : ' ';
  item[1] = ' ';
}

bool isfkey(int key) { return key <= key::F1 && key >= key::F10; }

int upper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

}  // namespace

void wmessage(WINDOW& w, const char* msg) {
  beep();
  // The message has the bottom line to itself: the ends of a counter or a
  // footer left around it would read as one garbled text.
  detail::bareframebottom(w);
  wputsat(w, w.height, 3, msg);
  // The frame is drawn again at the next key (getkey), so the message is
  // read before it goes.
  detail::setpendingmessage(&w);
}

void popmenu(WINDOW& w, char** items, int count, const char* title,
             const char* footer, int top, int bottom, int left, int right,
             int style, int textattr, int frameattr, int titleattr,
             int footattr, int hiattr, int restore, std::int16_t* sel,
             int marks, std::uint8_t* flags, const KeyHook& onkey) {
  const bool numbered = count < 0;
  count = std::abs(count);
  if (count == 0) {   // nothing to choose from
    *sel = -1;
    return;
  }
  if (*sel == -1 || *sel > count) *sel = 0;
  if (!flags) marks = 0;   // nowhere to record marks
  char search[80] = "";

  if (marks > 0)
    for (int i = 0; i < count; ++i) addmark(items[i], flags[i] != 0);

  w.top = top;
  w.bottom = bottom;
  w.left = left;
  w.right = right;
  w.style = style;
  w.textattr = static_cast<std::uint8_t>(textattr);
  w.frameattr = static_cast<std::uint8_t>(frameattr);
  w.titleattr = static_cast<std::uint8_t>(titleattr);
  w.footattr = static_cast<std::uint8_t>(footattr);
  w.hiattr = static_cast<std::uint8_t>(hiattr);
  copytext(w.title, title);
  copytext(w.footer, footer);
  wopen(w);
  if (w.failed) {
    *sel = -1;
    if (marks > 0)
      for (int i = 0; i < count; ++i) dropmark(items[i]);
    return;
  }
  w.restore = static_cast<std::uint8_t>(restore);

  List l{w, items, count, {}};
  l.top();
  wframe(w);
  wclear(w);
  while (l.p.cur < *sel && l.stepdown(false)) {
  }
  l.drawvisible();

  std::string line;
  auto padded = [&]() -> const char* {
    line = items[l.p.cur];
    if (static_cast<int>(line.size()) < w.width - 4) line.resize(w.width - 4, ' ');
    return line.c_str();
  };

  int key = 0;
  for (;;) {
    if (numbered && detail::pendingmessage() != &w) {
      char counter[32];
      std::snprintf(counter, sizeof counter, "[%04d/%04d]", l.p.cur, count - 1);
      wputsat(w, w.height, 2, counter);
    }
    detail::putsat(w, l.p.cur - l.p.first + 2, 3, padded(), w.hiattr);
    gotorc(w.top + l.p.cur - l.p.first, w.left - 1, 0);
    key = getkey();
    detail::putsat(w, l.p.cur - l.p.first + 2, 3, padded(), w.textattr);
    if (key == key::Enter || key == key::Escape) break;
    if (onkey && onkey(key)) continue;

    switch (key) {
      case key::Down:
        if (!l.stepdown(true)) wmessage(w, " Past End of Buffer ");
        break;
      case key::Up:
        if (!l.stepup(true)) wmessage(w, " Past Top of Buffer ");
        break;
      case key::PgDn:
        if (!l.stepdown(true)) {
          wmessage(w, " Past End of Buffer ");
          break;
        }
        for (int i = 0; i < w.height - 3 && l.stepdown(true); ++i) {
        }
        break;
      case key::PgUp:
        if (!l.stepup(true)) {
          wmessage(w, " Past Top of Buffer ");
          break;
        }
        for (int i = 0; i < w.height - 3 && l.stepup(true); ++i) {
        }
        break;
      case key::Home:
        if (!l.stepup(true)) {
          wmessage(w, " Past Top of Buffer ");
          break;
        }
        l.top();
        wclear(w);
        l.drawvisible();
        break;
      case key::End:
        if (!l.stepdown(true)) {
          wmessage(w, " Past End of Buffer ");
          break;
        }
        l.p.cur = count - 1;
        l.p.last = count;
        l.p.first = std::max(0, count - l.rows());
        wclear(w);
        l.drawvisible();
        break;
      case key::Space:
        if (marks > 0) {
          bool on = items[l.p.cur][0] != '@';
          setmark(items[l.p.cur], on);
          flags[l.p.cur] = on ? 1 : 0;
        }
        break;
      case key::F1:
      case key::F2:
        if (marks > 0) {
          bool on = key == key::F1;
          for (int i = 0; i < count; ++i) {
            setmark(items[i], on);
            flags[i] = on ? 1 : 0;
          }
          l.drawvisible();
        }
        break;
      case key::F3: {
        const char* label = " ";
        FIELD f;
        f.sval = search;
        f.type = 'S';
        f.width = static_cast<std::uint8_t>(std::clamp(right - left - 3, 1, 79));
        formedit(0, "", " Press F1 To Continue ", 1, &label, &f);
      }
        [[fallthrough]];
      case key::F4: {
        std::size_t n = std::strlen(search);
        if (n == 0) break;
        l.search([&](const char* item) { return std::strncmp(item, search, n) == 0; });
        break;
      }
      default: {
        const std::size_t at = marks == 1 ? 2 : 0;
        l.search([&](const char* item) {
          if (key < 0) return false;
          if (at && (!item[0] || !item[1])) return false;
          return upper(static_cast<unsigned char>(item[at])) == upper(key & 0xFF);
        });
        break;
      }
    }
  }

  detail::putsat(w, l.p.cur - l.p.first + 2, 3, padded(), w.hiattr);
  wclose(w);
  *sel = static_cast<std::int16_t>(key == key::Enter ? l.p.cur : -1);
  if (marks > 0)
    for (int i = 0; i < count; ++i) dropmark(items[i]);
}

// ------------------------------------------------------------------ forms

namespace {

// 7 significant digits as %g gives them, but never more characters than
// the field holds: a value is shown with as many digits as fit, so no
// exponent is ever cut off.
std::string formatreal(double v, int width) {
  if (v == 0.0) return "";
  char buf[64];
  for (int digits = 7; digits >= 1; --digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (static_cast<int>(std::strlen(buf)) <= width) break;
  }
  return buf;
}

std::string formatfield(const FIELD& f) {
  switch (f.type) {
    case 'S': return f.sval ? f.sval : "";
    case 'I': return f.ival ? std::to_string(*f.ival) : "";
    case 'D': return f.dval ? formatreal(*f.dval, f.width) : "";
    default: return "";
  }
}

bool blank(char c) { return c == ' ' || c == '\t'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The text of a real field as a number, when it is one whole number with
// blanks at most around it: decimal digits with an optional sign, point and
// exponent. Anything else ("2e-90.99", typed in insert mode before 0.99;
// "1abc"; hexadecimal; nan) gives 0, which the form refuses.
double readreal(const char* text) {
  const char* p = text;
  while (blank(*p)) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  int digits = 0;
  for (; digit(*p); ++p) ++digits;
  if (*p == '.')
    for (++p; digit(*p); ++p) ++digits;
  if (digits == 0) return 0.0;
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!digit(*p)) return 0.0;
    while (digit(*p)) ++p;
  }
  const std::string number(start, p);
  while (blank(*p)) ++p;
  return *p ? 0.0 : std::strtod(number.c_str(), nullptr);
}

// A real is written in a deck's ten columns as d.ddddE+xx: one whose
// exponent needs three digits (1e-100, 1e100) would be read back as another
// number (1.00E-10), so it is refused as 0 is.
bool fitsdeck(double v) {
  char buf[32];
  return std::snprintf(buf, sizeof buf, "%.4E", v) <= 10;
}

// A real must also be finite: 1e999 or "inf" converts to infinity, which
// no deck line can carry.
bool passes(const FIELD& f) {
  if (f.type == 'D')
    return f.dval && *f.dval > 0.0 && std::isfinite(*f.dval) && fitsdeck(*f.dval);
  if (f.type == 'I') return f.ival && *f.ival > 0;
  return true;
}

}  // namespace

int formedit(int pos, const char* title, const char* footer, int n,
             const char** labels, FIELD* fields) {
  n = std::min(n, 23);
  if (n <= 0) return 0;
  int saverow, savecol;
  getrc(&saverow, &savecol, 0);

  int lablen[23];
  int maxw = 0;
  for (int i = 0; i < n; ++i) {
    lablen[i] = static_cast<int>(std::strlen(labels[i]));
    if (lablen[i] + fields[i].width > 75) lablen[i] = 75 - fields[i].width;
    maxw = std::max(maxw, lablen[i] + fields[i].width);
  }
  maxw += 4;
  const int extra = n == 1 ? 2 : 1;

  int left = std::max(1, (80 - maxw) / 2), right = left + maxw;
  int top = (25 - n) / 2, bottom = top + n + extra;
  const bool leftside = pos == 1 || pos == 3 || pos == 5;
  const bool rightside = pos == 2 || pos == 4 || pos == 6;
  const bool topside = pos == 1 || pos == 2 || pos == 7;
  const bool bottomside = pos == 3 || pos == 4 || pos == 8;
  if (leftside) {
    left = 1;
    right = 1 + maxw;
  } else if (rightside) {
    right = 80;
    left = 80 - maxw;
  }
  if (topside) {
    top = 1;
    bottom = 1 + n + extra;
  } else if (bottomside) {
    bottom = 25;
    top = 25 - n - extra;
  }

  WINDOW w;
  w.top = top;
  w.bottom = bottom;
  w.left = left;
  w.right = right;
  w.style = 0;
  w.textattr = 0x0E;
  w.frameattr = 0x0F;
  w.titleattr = w.footattr = 0x4F;
  w.hiattr = 0x03;
  copytext(w.title, title);
  copytext(w.footer, footer);
  wopen(w);
  if (w.failed) {
    gotorc(saverow, savecol, 0);
    notify("\n\nERROR READING ARGUMENTS");
    return 0;
  }
  w.restore = 1;
  // Closed on every way out, also when the key source gives up (a test's
  // key script that runs out throws out of getkey).
  struct Closer {
    WINDOW& w;
    bool open = true;
    ~Closer() {
      if (open) wclose(w);
    }
  } closer{w};
  wclear(w);
  wframe(w);
  for (int i = 0; i < n; ++i) wputsat(w, i + 2, 2, labels[i]);
  wpark(w);

  char buf[81];
  auto place = [&](int i, int mode) {
    const int col = left + lablen[i] + 1;
    return editfield(top + i, col, col + fields[i].width + 1, buf, "", mode);
  };
  auto load = [&](int i) {
    std::snprintf(buf, sizeof buf, "%s", formatfield(fields[i]).c_str());
  };
  for (int i = 0; i < n; ++i) {
    load(i);
    place(i, 1);
  }

  int i = 0, key = 0;
  for (;;) {
    load(i);
    // What the field showed when editing began: leaving it unchanged keeps
    // the stored value exactly instead of re-reading rounded digits.
    const std::string shown(buf, std::min<std::size_t>(std::strlen(buf), fields[i].width));
    key = place(i, 0);
    FIELD& f = fields[i];
    const bool unchanged = shown == buf;
    if (f.type == 'I' || f.type == 'D') {
      if (!unchanged) {
        if (f.type == 'I' && f.ival) *f.ival = static_cast<std::int16_t>(std::atoi(buf));
        if (f.type == 'D' && f.dval) {
          *f.dval = readreal(buf);
          // Refused as text that is no number is: the field shown empty.
          if (!fitsdeck(*f.dval)) *f.dval = 0.0;
        }
      }
      load(i);
      place(i, 1);
      if (!passes(f)) {
        beep();
        continue;
      }
    } else if (f.type == 'S') {
      if (f.sval) std::snprintf(f.sval, static_cast<std::size_t>(f.width) + 1, "%s", buf);
    }

    if (key == key::Up) {
      if (i == 0) beep();
      else --i;
    } else if (key == key::Down || key == key::Enter) {
      i = (i + 1) % n;
    } else if (key == key::PgUp) {
      i = 0;
    } else if (key == key::PgDn) {
      i = n - 1;
    }
    if (isfkey(key)) {
      if (std::all_of(fields, fields + n, passes)) break;
      beep();
    }
  }

  closer.open = false;
  wclose(w);
  gotorc(saverow, savecol, 0);
  return key;
}

// ------------------------------------------------------------ field editor

namespace {

constexpr std::uint8_t kTextAttr = 0x0F, kMarkAttr = 0x0C, kBlankAttr = 0x07;

void putcell(int row, int col, int ch, int attr) {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
  screen().cells[row][col] =
      Cell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(attr)};
}

bool endskey(int key) {
  return key == key::Enter || key == key::Up || key == key::Down ||
         key == key::PgUp || key == key::PgDn || isfkey(key);
}

}  // namespace

int editfield(int row, int col, int endcol, char* buf, const char* allowed,
              int mode) {
  const int width = std::max(0, endcol - col - 1);
  int saverow, savecol;
  getrc(&saverow, &savecol, 0);
  for (int c = col; c < endcol; ++c) putcell(row, c, ' ', kTextAttr);
  bool insert = true;
  setcurtype(2, 7);
  putcell(row, col, 0x10, kMarkAttr);
  putcell(row, endcol, 0x11, kMarkAttr);

  std::string text;
  std::size_t at = 0;
  auto ok = [&](int ch) { return !allowed || !*allowed || std::strchr(allowed, ch); };
  auto show = [&] {
    for (int i = 0; i < width; ++i)
      putcell(row, col + 1 + i,
              i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[i]) : ' ',
              kTextAttr);
  };

  for (const char* s = buf; *s && static_cast<int>(text.size()) < width; ++s) {
    if (!ok(static_cast<unsigned char>(*s))) {
      beep();
      break;
    }
    text.insert(at++, 1, *s);
  }
  show();

  auto finish = [&](int key) {
    if (mode == 0) std::memcpy(buf, text.c_str(), text.size() + 1);
    putcell(row, col, ' ', kBlankAttr);
    putcell(row, endcol, ' ', kBlankAttr);
    gotorc(saverow, savecol, 0);
    return key;
  };
  if (mode == 1) return finish(0);

  at = 0;
  for (;;) {
    gotorc(row, col + 1 + static_cast<int>(at), 0);
    const int key = getkey();
    if (endskey(key)) return finish(key);
    switch (key) {
      case key::Left:
        if (at == 0) beep();
        else --at;
        break;
      case key::Right:
        if (at >= text.size()) beep();
        else ++at;
        break;
      case key::Home: at = 0; break;
      case key::End: at = text.size(); break;
      case key::Backspace:
        if (at == 0) {
          beep();
        } else {
          text.erase(--at, 1);
        }
        break;
      case key::Del:
        if (at >= text.size()) beep();
        else text.erase(at, 1);
        break;
      case key::Ins:
        insert = !insert;
        if (insert) setcurtype(2, 7);
        else setcurtype(6, 7);
        break;
      case key::Escape:
        text.clear();
        at = 0;
        break;
      default: {
        const int ch = key & 0xFF;
        // Extended keys other than the ones above are not characters.
        if (key < 0 || !ok(ch)) {
          beep();
        } else if (insert) {
          if (static_cast<int>(text.size()) >= width) beep();
          else text.insert(at++, 1, static_cast<char>(ch));
        } else {
          if (at >= text.size()) beep();
          else text[at++] = static_cast<char>(ch);
        }
        break;
      }
    }
    show();
  }
}

}  // namespace tk
