// The cell buffer that stands in for PC text video memory, the BIOS-style
// cursor, scrolling and keyboard operations on it, and the code page 437
// table used to show it.
#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "toolkit.h"

namespace tk {

namespace {

Screen g_screen;
Backend* g_backend = nullptr;

// Code page 437 as Unicode, 16 per row. The control range shows the PC's
// glyphs because video memory displays them, not their control meaning;
// 00h is shown as a blank.
constexpr std::array<char32_t, 256> kCp437 = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

void appendutf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// Clips a 0-based inclusive rectangle to the screen; false when empty.
bool cliprect(int& top, int& left, int& bottom, int& right) {
  top = clamp(top, 0, kRows - 1);
  bottom = clamp(bottom, 0, kRows - 1);
  left = clamp(left, 0, kCols - 1);
  right = clamp(right, 0, kCols - 1);
  return top <= bottom && left <= right;
}

void blankrow(int row, int left, int right, int attr) {
  for (int c = left; c <= right; ++c)
    g_screen.cells[row][c] = Cell{' ', static_cast<std::uint8_t>(attr)};
}

}  // namespace

char32_t cp437(std::uint8_t ch) { return kCp437[ch]; }

Screen& screen() { return g_screen; }
void setbackend(Backend* b) { g_backend = b; }
Backend* backend() { return g_backend; }

void vflush() {
  if (g_backend) g_backend->present(g_screen);
}

int getvmode() { return g_backend ? g_backend->video_mode() : 3; }

void setcurtype(int start, int end) {
  g_screen.cur_start = start;
  g_screen.cur_end = end;
  // BIOS convention: bit 5 of the start line hides the cursor.
  g_screen.cursor_visible = (start & 0x20) == 0;
}

void gotorc(int row, int col, int /*page*/) {
  g_screen.cur_row = clamp(row, 0, kRows - 1);
  g_screen.cur_col = clamp(col, 0, kCols - 1);
}

void getrc(int* row, int* col, int /*page*/) {
  *row = g_screen.cur_row;
  *col = g_screen.cur_col;
}

void putcha(int ch, int count, int attr, int /*page*/) {
  // Like the BIOS, the run continues on the next row; it stops at the end
  // of the screen instead of writing outside video memory.
  int pos = g_screen.cur_row * kCols + g_screen.cur_col;
  for (int i = 0; i < count && pos < kRows * kCols; ++i, ++pos)
    g_screen.cells[pos / kCols][pos % kCols] =
        Cell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(attr)};
}

void scrollup(int top, int left, int bottom, int right, int lines, int attr) {
  if (!cliprect(top, left, bottom, right)) return;
  if (lines == 1 && bottom > top) {
    for (int r = top; r < bottom; ++r)
      std::copy(&g_screen.cells[r + 1][left], &g_screen.cells[r + 1][right + 1],
                &g_screen.cells[r][left]);
    blankrow(bottom, left, right, attr);
    return;
  }
  for (int r = top; r <= bottom; ++r) blankrow(r, left, right, attr);
}

void scrolldn(int top, int left, int bottom, int right, int lines, int attr) {
  if (!cliprect(top, left, bottom, right)) return;
  if (lines == 1 && bottom > top) {
    for (int r = bottom; r > top; --r)
      std::copy(&g_screen.cells[r - 1][left], &g_screen.cells[r - 1][right + 1],
                &g_screen.cells[r][left]);
    blankrow(top, left, right, attr);
    return;
  }
  for (int r = top; r <= bottom; ++r) blankrow(r, left, right, attr);
}

void readkey(std::uint8_t k[2]) {
  vflush();
  if (g_backend) {
    g_backend->read_key(k);
  } else {
    k[0] = key::Escape;
    k[1] = 1;
  }
}

void beep() {
  if (g_backend) g_backend->bell();
}

// ------------------------------------------------------------ video memory

void vinit() {
  // Both "segments" are the one cell buffer; the mode is still asked so a
  // monochrome backend is known from the start.
  (void)getvmode();
}

void vsave(int top, int left, int bottom, int right, std::uint8_t* buf) {
  for (int r = top; r < bottom; ++r)
    for (int c = left; c < right; ++c) {
      if (r >= 0 && r < kRows && c >= 0 && c < kCols) {
        buf[0] = g_screen.cells[r][c].ch;
        buf[1] = g_screen.cells[r][c].attr;
      }
      buf += 2;
    }
}

void vrest(int top, int left, int bottom, int right, const std::uint8_t* buf) {
  for (int r = top; r < bottom; ++r)
    for (int c = left; c < right; ++c) {
      if (r >= 0 && r < kRows && c >= 0 && c < kCols)
        g_screen.cells[r][c] = Cell{buf[0], buf[1]};
      buf += 2;
    }
}

void vputs(const char* s, int attr, int row, int col, int max) {
  if (row < 0 || col < 0) return;
  int pos = row * kCols + col;
  for (int i = 0; i < max && s[i] && pos < kRows * kCols; ++i, ++pos)
    g_screen.cells[pos / kCols][pos % kCols] =
        Cell{static_cast<std::uint8_t>(s[i]), static_cast<std::uint8_t>(attr)};
}

// --------------------------------------------------------------- test aid

void MemoryBackend::read_key(std::uint8_t k[2]) {
  int code = key::Escape;
  if (next < keys.size()) {
    code = keys[next++];
  } else if (++overrun > kOverrunLimit) {
    // A form cannot be left with Escape: an under-scripted test would
    // otherwise wait here for ever instead of failing.
    throw std::runtime_error("the key script ran out (" +
                             std::to_string(keys.size()) + " keys)");
  }
  if (code < 0) {
    k[0] = 0;
    k[1] = static_cast<std::uint8_t>(-code);
  } else {
    k[0] = static_cast<std::uint8_t>(code);
    k[1] = 0;
  }
}

std::string screenrow(int row) {
  std::string out;
  for (int c = 0; c < kCols; ++c) appendutf8(out, cp437(g_screen.cells[row][c].ch));
  return out;
}

std::string screentext() {
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    if (r) out += '\n';
    out += screenrow(r);
  }
  return out;
}

std::string screenrect(int row, int col, int rows, int cols) {
  std::string out;
  for (int r = row; r < row + rows && r < kRows; ++r) {
    if (r != row) out += '\n';
    for (int c = col; c < col + cols && c < kCols; ++c)
      appendutf8(out, cp437(g_screen.cells[r][c].ch));
  }
  return out;
}

std::string toutf8(char32_t c) {
  std::string out;
  appendutf8(out, c);
  return out;
}

std::uint8_t attrat(int row, int col) { return g_screen.cells[row][col].attr; }

}  // namespace tk
