// The chart window: plot of the fraction migrated over log time in half-block
// characters (two points per cell in height), the scenario's own time marked,
// and the times to 1 %, 10 % and 50 % below.
#include "chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "views/listing/listing.h"
#include "evaluation/timeaxis.h"
#include "toolkit.h"

namespace korva {

namespace {

// The viewer's window and colours.
constexpr int kTop = 2, kBottom = 23, kLeft = 1, kRight = 80;
constexpr std::uint8_t kText = 0x0E;       // yellow on black
constexpr std::uint8_t kHighlight = 0x78;  // the viewer's highlighted line

// Layout, 1-based screen rows and columns.
constexpr int kAxisTitleRow = 3;           // "Fraction migrated"
constexpr int kPlotTop = 4;                // the plot's highest row
constexpr int kPlotRows = 13;              // 26 points in height
constexpr int kAxisRow = kPlotTop + kPlotRows;  // the time axis
constexpr int kTickRow = kAxisRow + 1;     // its labels
constexpr int kTimeTitleRow = kTickRow + 1;
constexpr int kLimitRow = kTimeTitleRow + 1;    // the times to 1 %, ...
constexpr int kLabelCol = 3;               // fraction labels, 8 characters
constexpr int kFractionAxisCol = 12;
constexpr int kPlotLeft = kFractionAxisCol + 1;
constexpr int kPlotWidth = kChartPoints;   // columns 13-77
constexpr int kLevels = 2 * kPlotRows;
constexpr int kInnerLeft = kLeft + 1, kInnerRight = kRight - 1;

// Code page 437.
constexpr std::uint8_t kUpperHalf = 0xDF, kLowerHalf = 0xDC, kFullBlock = 0xDB;
constexpr std::uint8_t kVertical = 0xB3, kHorizontal = 0xC4, kCorner = 0xC0;
constexpr std::uint8_t kLeftTick = 0xB4, kDownTick = 0xC2, kUpTick = 0xC1, kCross = 0xC5;

void put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  const char s[2] = {static_cast<char>(ch), '\0'};
  tk::vputs(s, attr, row - 1, col - 1, 1);
}

void text(int row, int col, const std::string& s, std::uint8_t attr = kText) {
  tk::vputs(s.c_str(), attr, row - 1, col - 1, kInnerRight - col + 1);
}

std::uint8_t charat(int row, int col) { return tk::screen().cells[row - 1][col - 1].ch; }

// The fraction axis's top: the largest value shown (1 when nothing rises).
double topof(const ChartData& d) {
  double top = 0;
  for (double v : d.fm)
    if (std::isfinite(v)) top = std::max(top, v);
  if (std::isfinite(d.scenario_fm)) top = std::max(top, d.scenario_fm);
  return top > 0 ? top : 1.0;
}

// Level 0 is the lower half of the lowest row, kLevels - 1 the upper half
// of the highest.
int levelof(double v, double top) {
  const long l = std::lround(v / top * (kLevels - 1));
  return static_cast<int>(std::clamp<long>(l, 0, kLevels - 1));
}

int rowof(int level) { return kPlotTop + kPlotRows - 1 - level / 2; }

struct TimeAxis {
  double from, to;
  // The plot column (0-based from kPlotLeft) of a time in the span.
  int columnof(double hours) const {
    const double x = std::log(hours / from) / std::log(to / from) * (kPlotWidth - 1);
    return static_cast<int>(std::clamp<long>(std::lround(x), 0, kPlotWidth - 1));
  }
  bool holds(double hours) const { return hours >= from * (1 - 1e-12) && hours <= to * (1 + 1e-12); }
};

// The levels each column covers, joined to its neighbours so that a steep
// rise reads as an unbroken line: lo > hi for a column without a point.
struct Trace {
  std::array<int, kPlotWidth> lo{}, hi{};
  bool has(int col, int level) const { return lo[col] <= level && level <= hi[col]; }
};

Trace traceof(const ChartData& d, const TimeAxis& axis, double top) {
  Trace t;
  t.lo.fill(kLevels);
  t.hi.fill(-1);
  std::array<int, kPlotWidth> at;
  at.fill(-1);
  for (std::size_t i = 0; i < d.hours.size() && i < d.fm.size(); ++i) {
    if (!std::isfinite(d.fm[i]) || !axis.holds(d.hours[i])) continue;
    const int col = axis.columnof(d.hours[i]);
    at[col] = std::max(at[col], levelof(d.fm[i], top));
  }
  for (int c = 0; c < kPlotWidth; ++c)
    if (at[c] >= 0) t.lo[c] = t.hi[c] = at[c];
  for (int c = 1; c < kPlotWidth; ++c) {
    const int a = at[c - 1], b = at[c];
    if (a < 0 || b < 0) continue;
    if (b > a + 1) {  // rising: the lower half of the step on the left
      const int mid = (a + b) / 2;
      t.hi[c - 1] = std::max(t.hi[c - 1], mid);
      t.lo[c] = std::min(t.lo[c], mid + 1);
    } else if (a > b + 1) {
      const int mid = (a + b + 1) / 2;
      t.lo[c - 1] = std::min(t.lo[c - 1], mid);
      t.hi[c] = std::max(t.hi[c], mid - 1);
    }
  }
  return t;
}

void drawtrace(const Trace& t) {
  for (int c = 0; c < kPlotWidth; ++c)
    for (int r = 0; r < kPlotRows; ++r) {
      const bool lower = t.has(c, 2 * r), upper = t.has(c, 2 * r + 1);
      if (!lower && !upper) continue;
      const std::uint8_t ch = lower && upper ? kFullBlock : upper ? kUpperHalf : kLowerHalf;
      put(rowof(2 * r), kPlotLeft + c, ch, kText);
    }
}

void drawfractionaxis(double top) {
  text(kAxisTitleRow, kLabelCol, "Fraction migrated");
  for (int r = kPlotTop; r < kAxisRow; ++r) put(r, kFractionAxisCol, kVertical, kText);
  const double marks[] = {0, top / 2, top};
  for (double v : marks) {
    const int row = rowof(levelof(v, top));
    text(row, kLabelCol, fmttrim(v));
    put(row, kFractionAxisCol, kLeftTick, kText);
  }
}

void drawtimeaxis(const TimeAxis& axis) {
  put(kAxisRow, kFractionAxisCol, kCorner, kText);
  for (int c = 0; c < kPlotWidth; ++c) put(kAxisRow, kPlotLeft + c, kHorizontal, kText);

  struct Placed {
    int col, first, last;
    std::string label;
  };
  std::vector<Placed> placed;
  auto tryplace = [&](double hours, const std::string& label) {
    if (!axis.holds(hours)) return;
    const int col = kPlotLeft + axis.columnof(hours);
    const int len = static_cast<int>(label.size());
    int first = std::clamp(col - (len - 1) / 2, kInnerLeft, kInnerRight - len + 1);
    const int last = first + len - 1;
    for (const Placed& p : placed)  // two blanks at least between labels
      if (p.col == col || (first <= p.last + 2 && last >= p.first - 2)) return;
    placed.push_back({col, first, last, label});
  };
  // The 2s and 5s only where the round times leave the axis nearly bare.
  for (const TimeMark& t : timemarks(axis.from, axis.to))
    if (t.rank < 3 || placed.size() < 3) tryplace(t.hours, t.label);
  // A span too short for any round time: its ends, as durations.
  if (placed.size() < 2) {
    tryplace(axis.from, fmtduration(axis.from));
    tryplace(axis.to, fmtduration(axis.to));
  }
  for (const Placed& p : placed) {
    put(kAxisRow, p.col, kDownTick, kText);
    text(kTickRow, p.first, p.label);
  }
  const std::string title = "Time (logarithmic scale)";
  text(kTimeTitleRow, kPlotLeft + (kPlotWidth - static_cast<int>(title.size())) / 2, title);
}

// The scenario's own time: a line from the axis up to the curve and the
// fraction as the listing prints it, in the viewer's highlight, beside the
// point where the curve leaves room: up and to the left of a rising curve,
// or down and to the right.
void drawmarker(const ChartData& d, const TimeAxis& axis, double top) {
  if (!axis.holds(d.scenario_hours) || !std::isfinite(d.scenario_fm)) return;
  const int col = kPlotLeft + axis.columnof(d.scenario_hours);
  const int row = rowof(levelof(d.scenario_fm, top));
  for (int r = row + 1; r < kAxisRow; ++r)
    if (charat(r, col) == ' ') put(r, col, kVertical, kText);
  put(kAxisRow, col, charat(kAxisRow, col) == kDownTick ? kCross : kUpTick, kText);

  const std::string label = d.scenario_text + " at " + fmtduration(d.scenario_hours);
  const int len = static_cast<int>(label.size());
  auto clear = [&](int r, int first) {
    if (r < kAxisTitleRow || r >= kAxisRow || first < kPlotLeft || first + len - 1 > kInnerRight)
      return false;
    for (int c = first; c < first + len; ++c)
      if (charat(r, c) != ' ') return false;
    return true;
  };
  const std::pair<int, int> places[] = {
      {row - 1, col - len}, {row + 1, col + 1}, {row - 2, col - len},
      {row + 2, col + 1},   {row - 1, col + 1}, {row + 1, col - len}};
  for (auto [r, first] : places)
    if (clear(r, first)) return text(r, first, label, kHighlight);
  // No clear place: on the title row, right-aligned, where it covers nothing.
  text(kAxisTitleRow, kInnerRight - len + 1, label, kHighlight);
}

std::string percent(double fraction) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g %%", fraction * 100);
  return buf;
}

void drawlimits(const ChartData& d) {
  int row = kLimitRow;
  for (const ChartLimit& l : d.limits) {
    if (row >= kBottom) break;
    char head[48];
    std::snprintf(head, sizeof head, "Time to reach %5s: ", percent(l.fraction).c_str());
    std::string line = head;
    if (l.failed) {
      line += "could not be computed";
    } else if (std::isfinite(l.hours)) {
      line += fmtduration(l.hours);
    } else {
      line += "not reached";
      if (std::isfinite(d.final_fm)) line += " (FM levels off at " + fmttrim(d.final_fm) + ")";
    }
    text(row++, kLabelCol, line);
  }
}

}  // namespace

void showchart(const ChartData& d) {
  tk::WINDOW w;
  w.top = kTop;
  w.bottom = kBottom;
  w.left = kLeft;
  w.right = kRight;
  w.style = 0;
  w.textattr = w.frameattr = w.titleattr = w.footattr = kText;
  w.hiattr = kHighlight;
  std::snprintf(w.title, sizeof w.title, " Fraction Migrated Over Time ");
  std::snprintf(w.footer, sizeof w.footer, " Enter or Esc Returns To The Listing ");
  tk::wopen(w);
  if (w.failed) {  // no room to save the viewer: say so, as the viewer would
    tk::beep();
    tk::notify("\nMemory Allocation Error");
    return;
  }
  tk::wclear(w);
  tk::wframe(w);

  if (d.hours.size() >= 2 && d.hours.front() > 0 && d.hours.back() > d.hours.front()) {
    const TimeAxis axis{d.hours.front(), d.hours.back()};
    const double top = topof(d);
    drawfractionaxis(top);
    drawtimeaxis(axis);
    drawtrace(traceof(d, axis, top));
    drawmarker(d, axis, top);
  }
  drawlimits(d);
  tk::wpark(w);

  for (;;) {
    const int key = tk::getkey();
    if (key == tk::key::Enter || key == tk::key::Escape) break;
    tk::beep();
  }
  tk::wclose(w);
}

}  // namespace korva
