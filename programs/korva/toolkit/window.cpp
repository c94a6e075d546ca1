// Framed windows that save the screen under them, the notice box, the main
// window and the message routine every failure goes through.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "internal.h"

namespace tk {

WINDOW mainwin;
// wopen does not set this; the code that opens and closes mainwin must keep it current, because
// notify picks its output by it.
bool mainwin_open = false;

namespace {

// top-left, horizontal, top-right, vertical, bottom-left, bottom-right
constexpr std::uint8_t kFrames[4][6] = {
    {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xBE},
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
};

// The window whose bottom line holds a message until the next key, or null. It is not owned, so
// the window must stay alive while it is registered; wclose drops the registration.
WINDOW* g_pending = nullptr;

// Two bytes per cell, character and attribute, so a full 80 x 25 window needs 4000. wopen and
// wclose both compute it, so width and height must not change while the window is open. Negative
// sizes count as zero.
std::uint32_t savesize(const WINDOW& w) {
  return static_cast<std::uint32_t>(std::max(0, w.width) * 2 * std::max(0, w.height));
}

// One cell in 1-based screen coordinates.
void putat(int row, int col, int ch, int attr) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  screen().cells[row - 1][col - 1] =
      Cell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(attr)};
}

// Row 1 and row height are the frame, so height - 1 is the last interior row. Past it the text
// scrolls and the row stays there. The scroll bounds are 0-based and inclusive: w.top is already
// the first row below the frame.
void newline(WINDOW& w) {
  w.curcol = 2;
  if (++w.currow > w.height - 1) {
    scrollup(w.top, w.left, w.bottom - 2, w.right - 2, 1, w.textattr);
    w.currow = w.height - 1;
  }
}

}  // namespace

namespace detail {

// Both the window position and the screen edge are 1-based, hence the 2 taken off for the 0-based
// vputs: top 11 with r = 2 gives row 11.
void putsat(const WINDOW& w, int r, int c, const char* s, int attr) {
  vputs(s, attr, w.top + r - 2, w.left + c - 2, w.width - 1 - c);
}

// Redraws the bottom border alone, without the footer. An unknown style falls back to style 0, as
// in wframe.
void bareframebottom(const WINDOW& w) {
  const std::uint8_t* f = kFrames[(w.style >= 0 && w.style <= 3) ? w.style : 0];
  putat(w.bottom, w.left, f[4], w.frameattr);
  for (int col = w.left + 1; col < w.right; ++col) putat(w.bottom, col, f[1], w.frameattr);
  putat(w.bottom, w.right, f[5], w.frameattr);
}

WINDOW* pendingmessage() { return g_pending; }
void setpendingmessage(WINDOW* w) { g_pending = w; }

}  // namespace detail

int getkey() {
  std::uint8_t k[2];
  readkey(k);
  // A wmessage text stays until this key; now the frame comes back.
  if (WINDOW* w = g_pending) {
    // Cleared before the redraw, so the frame is restored once and later keys leave it alone.
    g_pending = nullptr;
    wframe(*w);
  }
  // A zero first byte marks a key without an ASCII code, such as F1: scan code 59 is returned as
  // -59.
  return k[0] ? k[0] : -static_cast<int>(k[1]);
}

// The parts are added, not masked, so fg and bg must be 0 to 7 and the flags 0 or 1. For example,
// mkattr(7, 0, 0, 1) is 112 + 8 = 0x78.
int mkattr(int bg, int fg, int blink, int bright) {
  return fg + bg * 16 + bright * 8 + blink * 128;
}

void wopen(WINDOW& w) {
  // The size is set before the allocation, so a window that gets no buffer can still be cleared
  // and framed.
  w.height = w.bottom - w.top + 1;
  w.width = w.right - w.left + 1;
  auto* buf = static_cast<std::uint8_t*>(strnsave(savesize(w)));
  if (!buf) {
    w.failed = 1;
    w.buffer = nullptr;
    return;
  }
  w.buffer = buf;
  // The start is made 0-based, while bottom and right stay as they are because vsave's end bounds
  // are exclusive.
  vsave(w.top - 1, w.left - 1, w.bottom, w.right, buf);
  w.border = 1;
  w.currow = w.curcol = 2;
  w.restore = 1;
  w.failed = 0;
  setcurtype(2, 7);
}

void wclear(WINDOW& w) {
  // A line count of 0 blanks the whole region, as in the BIOS scroll call. The bounds leave out
  // the frame.
  scrollup(w.top, w.left, w.bottom - 2, w.right - 2, 0, w.textattr);
  w.currow = w.curcol = 2;
}

void wframe(WINDOW& w) {
  const std::uint8_t* f = kFrames[(w.style >= 0 && w.style <= 3) ? w.style : 0];
  int inner = w.width - 2;
  gotorc(w.top - 1, w.left - 1, 0);
  putcha(f[0], 1, w.frameattr, 0);
  gotorc(w.top - 1, w.left, 0);
  putcha(f[1], inner, w.frameattr, 0);
  gotorc(w.top - 1, w.right - 1, 0);
  putcha(f[2], 1, w.frameattr, 0);
  gotorc(w.bottom - 1, w.left - 1, 0);
  putcha(f[4], 1, w.frameattr, 0);
  gotorc(w.bottom - 1, w.left, 0);
  putcha(f[1], inner, w.frameattr, 0);
  gotorc(w.bottom - 1, w.right - 1, 0);
  putcha(f[5], 1, w.frameattr, 0);
  for (int r = w.top + 1; r <= w.bottom - 1; ++r) {
    putat(r, w.left, f[3], w.frameattr);
    putat(r, w.right, f[3], w.frameattr);
  }

  int tlen = static_cast<int>(std::strlen(w.title));
  // Centred between the corners: 6 characters in a width of 30 start (28 - 6) / 2 = 11 cells after
  // the first inner column. The title goes on after the border because it overwrites it.
  int off = (w.width - 2 - tlen) / 2;
  if (off < 0) off = 0;
  for (int i = 0; i < tlen && w.left + 1 + off + i <= w.right; ++i)
    putat(w.top, w.left + 1 + off + i, static_cast<std::uint8_t>(w.title[i]),
          w.titleattr);

  int flen = static_cast<int>(std::strlen(w.footer));
  if (flen >= 2) {
    // Right-aligned on the bottom line; a footer too long for it stops at
    // the left corner rather than running off the window.
    for (int i = flen - 1, col = w.right - 1; i >= 0 && col >= w.left; --i, --col)
      putat(w.bottom, col, static_cast<std::uint8_t>(w.footer[i]), w.footattr);
  }
}

void wpark(WINDOW& w) { gotorc(w.bottom - 1, w.left - 1, 0); }

void wputsat(WINDOW& w, int r, int c, const char* s) {
  detail::putsat(w, r, c, s, w.textattr);
}

void wputs(WINDOW& w, const char* s) {
  int row, col;
  getrc(&row, &col, 0);
  auto put = [&w](char ch) {
    // The wrap waits for the next character, so text that exactly fills a row does not scroll, and
    // a newline right after it moves down one row, not two.
    if (w.curcol > w.width - 1) newline(w);
    putat(w.top + w.currow - 1, w.left + w.curcol - 1,
          static_cast<std::uint8_t>(ch), w.textattr);
    ++w.curcol;
  };
  for (; *s; ++s) {
    switch (*s) {
      case '\f': wclear(w); break;
      case '\t':
        for (int i = 0; i < 8; ++i) put(' ');
        break;
      case '\n': newline(w); break;
      default: put(*s); break;
    }
  }
  gotorc(row, col, 0);
}

void wclose(WINDOW& w) {
  // Done before the early return, so that even a failed window is forgotten and getkey cannot
  // redraw the frame of a closed one.
  if (g_pending == &w) g_pending = nullptr;
  if (w.failed || !w.buffer) return;   // never opened, or closed already
  if (w.restore == 1) {
    vrest(w.top - 1, w.left - 1, w.bottom, w.right, w.buffer);
    setcurtype(2, 7);
  }
  strnfree(w.buffer, savesize(w));
  // The null pointer makes a second wclose return early instead of releasing the buffer twice.
  w.buffer = nullptr;
}

void wnotice(WINDOW& w, const char* msg) {
  int len = static_cast<int>(std::strlen(msg));
  w.left = (80 - len - 4) / 2;
  w.right = w.left + len + 4;
  w.top = 11;
  w.bottom = 14;
  w.style = 0;
  w.textattr = w.titleattr = w.footattr = w.hiattr = 0x03;
  w.frameattr = 0x87;
  w.title[0] = w.footer[0] = '\0';
  wopen(w);
  w.restore = 1;
  wclear(w);
  wframe(w);
  wputsat(w, 2, 2, msg);
  wpark(w);
  vflush();   // the caller goes off to work without reading a key
}

void notify(const char* s) {
  // Without an open main window the text goes to standard output, flushed at once so that it
  // appears without waiting for more output.
  if (mainwin_open) {
    wputs(mainwin, s);
  } else {
    std::fputs(s, stdout);
    std::fflush(stdout);
  }
}

}  // namespace tk
