// The text-screen toolkit of korva: an 80 x 25 cell buffer that stands in for
// PC text video memory, the BIOS-style screen and keyboard operations on it,
// framed windows, the saved-value helpers, and the interactive list and form.
//
// Coordinates: the BIOS-level and video-memory operations are 0-based
// (row 0..24, column 0..79); window frames are 1-based screen coordinates and
// text inside a window uses window-relative positions (row 1 / column 1 is the
// frame). Attributes are PC text attributes; characters are code page 437.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tk {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// Key codes returned by getkey: ASCII, or minus the BIOS scan code.
namespace key {
inline constexpr int Backspace = 8, Enter = 13, Escape = 27, Space = 32;
inline constexpr int F1 = -59, F2 = -60, F3 = -61, F4 = -62, F5 = -63,
                     F6 = -64, F7 = -65, F8 = -66, F9 = -67, F10 = -68;
inline constexpr int Home = -71, Up = -72, PgUp = -73, Left = -75, Right = -77,
                     End = -79, Down = -80, PgDn = -81, Ins = -82, Del = -83;
}  // namespace key

// ---------------------------------------------------------------- screen --

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
};

// The one program-wide screen: what "video memory" holds, plus the cursor.
struct Screen {
  Cell cells[kRows][kCols];
  int cur_row = 0, cur_col = 0;      // hardware cursor, 0-based
  int cur_start = 6, cur_end = 7;    // cursor shape in scan lines
  bool cursor_visible = true;
};

// The platform seam. A backend shows the screen and delivers keys; the
// toolkit never talks to a terminal directly.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual int video_mode() = 0;                       // 7 = monochrome
  virtual void present(const Screen& s) = 0;          // make the screen visible
  virtual void read_key(std::uint8_t k[2]) = 0;       // k[0] ASCII, k[1] scan code
  virtual void bell() = 0;
};

Screen& screen();
void setbackend(Backend* b);   // not owned; must outlive its use
Backend* backend();
void vflush();                 // present the screen now (readkey does it too)

// BIOS level, 0-based, page 0.
int getvmode();
void setcurtype(int start, int end);
void gotorc(int row, int col, int page);
void getrc(int* row, int* col, int page);
void putcha(int ch, int count, int attr, int page);
void scrollup(int top, int left, int bottom, int right, int lines, int attr);
void scrolldn(int top, int left, int bottom, int right, int lines, int attr);
void readkey(std::uint8_t k[2]);
int getkey();
void beep();                   // the console bell (character 7)

// Video memory: rectangle rows top..bottom-1, columns left..right-1.
void vinit();
void vsave(int top, int left, int bottom, int right, std::uint8_t* buf);
void vrest(int top, int left, int bottom, int right, const std::uint8_t* buf);
void vputs(const char* s, int attr, int row, int col, int max);

// --------------------------------------------------------- saved values --

// Allocator the helpers use; tests can make it fail.
void heapfailnth(long n);      // the n-th request from now fails (1 = next); 0 = never
void heapfailall(bool on);     // every request fails while on
long heapinuse();              // bytes obtained and not yet released

char* strsave(const char* s);
int strfree(char* p);
void* strnsave(std::uint32_t n);
int strnfree(void* p, std::uint32_t n);
char** strpsave(std::uint32_t n);
int strpfree(char** p, std::uint32_t n);

// --------------------------------------------------------------- windows --

struct WINDOW {
  std::uint8_t* buffer = nullptr;
  char title[78] = {};
  char footer[78] = {};
  int border = 1;
  int top = 0, bottom = 0, left = 0, right = 0;
  int height = 0, width = 0;
  int style = 0;
  int failed = 0;
  int currow = 2, curcol = 2;
  std::uint8_t textattr = 0x07, frameattr = 0x07, titleattr = 0x07,
               footattr = 0x07;
  std::uint8_t restore = 1;
  std::uint8_t hiattr = 0x70;
};

extern WINDOW mainwin;
extern bool mainwin_open;      // set by the flow when mainwin's wopen succeeded

int mkattr(int bg, int fg, int blink, int bright);
void wopen(WINDOW& w);
void wclear(WINDOW& w);
void wframe(WINDOW& w);
void wpark(WINDOW& w);
void wputsat(WINDOW& w, int r, int c, const char* s);
void wputs(WINDOW& w, const char* s);
void wclose(WINDOW& w);
void wnotice(WINDOW& w, const char* msg);
void notify(const char* s);

// ------------------------------------------------------- lists and forms --

struct FIELD {
  char* sval = nullptr;
  double* dval = nullptr;
  std::int16_t* ival = nullptr;
  char type = 'S';             // 'S' text, 'D' real, 'I' integer
  std::uint8_t width = 0;
};

// A key the caller of a list handles itself (the viewer's F5): called with
// every key but Enter and Escape before the list acts on it; true when the
// caller took the key, and the list then goes on as it stood.
using KeyHook = std::function<bool(int key)>;

void popmenu(WINDOW& w, char** items, int count, const char* title,
             const char* footer, int top, int bottom, int left, int right,
             int style, int textattr, int frameattr, int titleattr,
             int footattr, int hiattr, int restore, std::int16_t* sel,
             int marks, std::uint8_t* flags, const KeyHook& onkey = {});
int formedit(int pos, const char* title, const char* footer, int n,
             const char** labels, FIELD* fields);
int editfield(int row, int col, int endcol, char* buf, const char* allowed,
              int mode);
void wmessage(WINDOW& w, const char* msg);

// ------------------------------------------------------------- test aid --

// In-memory backend: keys come from a script, the screen can be read back.
class MemoryBackend : public Backend {
 public:
  int mode = 3;
  std::vector<int> keys;       // getkey codes, consumed from the front
  std::size_t next = 0;
  int bells = 0;
  int presents = 0;
  // When the script runs out: read_key delivers Escape and counts it here,
  // so a test that under-scripts ends instead of hanging.
  int overrun = 0;
  // Past this many overruns read_key throws std::runtime_error, so a test
  // stuck in a form (which Escape cannot leave) fails instead of hanging.
  static constexpr int kOverrunLimit = 1000;

  int video_mode() override { return mode; }
  void present(const Screen&) override { ++presents; }
  void read_key(std::uint8_t k[2]) override;
  void bell() override { ++bells; }
};

// The screen as text (code page 437 drawn as UTF-8), rows joined by '\n'.
std::string screentext();
std::string screenrow(int row);            // one 0-based row as UTF-8
std::uint8_t attrat(int row, int col);     // 0-based
// A 0-based rectangle of rows x cols cells as UTF-8, rows joined by '\n'.
std::string screenrect(int row, int col, int rows, int cols);
std::string toutf8(char32_t c);

// Code page 437 to Unicode.
char32_t cp437(std::uint8_t ch);

}  // namespace tk
