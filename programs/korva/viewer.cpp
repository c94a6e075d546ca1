// The listing viewer: reads a text file into an array of heap lines framed
// by begin and end markers and shows it in a numbered popmenu.
#include "viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <future>
#include <string_view>
#include <system_error>

#include "results/stops.h"
#include "toolkit.h"

namespace korva {

namespace {

constexpr std::uint32_t kSlots = 5000;
constexpr int kStopAt = 4994;    // a line is stored only below this count
constexpr int kChunk = 79;       // characters per read

// Reads like fgets(buf, 80, f) on a DOS text-mode stream: at most 79
// characters, up to and including a newline; CR LF counts as one newline,
// and 1Ah ends the file as the DOS text-mode reader ended it. False at the
// end of the file with nothing read.
bool readchunk(std::FILE* f, char (&buf)[kChunk + 1], bool& eof) {
  int n = 0;
  while (!eof && n < kChunk) {
    int c = std::getc(f);
    if (c == EOF || c == 0x1A) {
      eof = true;
      break;
    }
    if (c == '\r') {
      int d = std::getc(f);
      if (d == '\n') {
        c = '\n';
      } else if (d != EOF) {
        std::ungetc(d, f);
      }
    }
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[n] = '\0';
  return n > 0;
}

constexpr char kResultLabel[] = "      FRACTION MIGRATED";
constexpr char kIndent[] = "      ";

void releaseall(char** lines, int n) {
  for (int i = 0; i < n; ++i) tk::strfree(lines[i]);
  tk::strpfree(lines, kSlots);
}

// True for the listing line that holds the result ("FRACTION MIGRATED").
bool holdsfraction(const char* line) {
  return std::strncmp(line, kResultLabel, sizeof kResultLabel - 1) == 0;
}

// A listing line that opens the advice block.
bool holdsadvice(const char* line) {
  const std::string_view first = advicelines().front();
  return std::strncmp(line, kIndent, sizeof kIndent - 1) == 0 &&
         std::strncmp(line + sizeof kIndent - 1, first.data(), first.size()) == 0;
}

}  // namespace

void viewfile(const char* name, const ChartMaker& chart) {
  int row, col;
  tk::getrc(&row, &col, 0);

  char** lines = tk::strpsave(kSlots);
  if (!lines) {
    tk::beep();
    tk::notify("\nMemory Allocation Error");
    tk::gotorc(row, col, 0);
    return;
  }
  std::FILE* f = std::fopen(name, "rb");   // CR LF handled in readchunk
  if (!f) {
    tk::beep();
    tk::notify("\nError Opening File For Read");
    tk::strpfree(lines, kSlots);
    tk::gotorc(row, col, 0);
    return;
  }

  tk::WINDOW notice;
  tk::wnotice(notice, " Please Wait. Loading File ...");

  int n = 0;
  auto store = [&](const char* s) {
    char* copy = tk::strsave(s);
    if (copy) lines[n++] = copy;
    return copy != nullptr;
  };
  bool ok = store("[ BEGINNING OF FILE ]") && store("                     ");
  char buf[kChunk + 1];
  bool eof = false;
  while (ok && readchunk(f, buf, eof)) {
    if (n >= kStopAt) break;
    if (char* nl = std::strchr(buf, '\n')) *nl = '\0';
    for (char* p = buf; *p; ++p)
      if (*p == '\t') *p = ' ';
    ok = store(buf);
  }
  std::fclose(f);
  ok = ok && store("               ") && store("[ END OF FILE ]");
  tk::wclose(notice);
  if (!ok) {
    tk::beep();
    tk::notify("\nFile is too large, out of memory.");
    releaseall(lines, n);
    tk::gotorc(row, col, 0);
    return;
  }

  char title[80];
  std::snprintf(title, sizeof title, " File = %s ", name);
  tk::WINDOW w;
  std::int16_t sel = 0;
  const int yellow = 0x0E;
  // A listing with a fraction migrated, or with the advice in its place (the
  // curve rises past the advice's level later), has a chart.
  const bool charted =
      chart && std::any_of(lines, lines + n, [](const char* l) {
        return holdsfraction(l) || holdsadvice(l);
      });
  // The chart is made while the listing is read, so that F5 has little or
  // nothing left to wait for: a curve can take tens of milliseconds where a
  // series needs all its roots. The future is waited for on every way out.
  std::future<std::optional<ChartData>> making;
  if (charted) {
    try {
      making = std::async(std::launch::async, chart);
    } catch (const std::system_error&) {
      // No thread to spare: made when F5 is pressed.
    }
  }
  std::optional<std::optional<ChartData>> made;
  // Without a chart F5 stays an ordinary key of the list (a search that
  // finds nothing).
  auto onkey = [&](int key) {
    if (!charted || key != tk::key::F5) return false;
    if (!made) made = making.valid() ? making.get() : chart();
    if (*made) {
      showchart(**made);
    } else {
      tk::wmessage(w, " No Chart: The Deck Could Not Be Evaluated ");
    }
    return true;
  };
  tk::popmenu(w, lines, -n, title, charted ? " F5 Chart " : "", 2, 23, 1, 80, 0,
              yellow, yellow, yellow, yellow, tk::mkattr(7, 0, 0, 1), 1, &sel, 0,
              nullptr, onkey);

  if (making.valid()) making.wait();
  releaseall(lines, n);
  tk::gotorc(row, col, 0);
}

}  // namespace korva
