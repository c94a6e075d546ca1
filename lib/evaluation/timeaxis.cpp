// Round times and durations for a logarithmic time axis.
#include "evaluation/timeaxis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korva {

namespace {

std::string number(double v) {
  char buf[32];
  if (v < 1e-3 || v >= 1e4) {
    std::snprintf(buf, sizeof buf, "%.0E", v);
  } else {
    std::snprintf(buf, sizeof buf, "%g", v);
  }
  return buf;
}

// Three significant digits and the unit, in fixed point whatever the size
// (one form for every duration a chart lists: "0.490 ms", "12300 y").
std::string threedigits(double v, const char* unit) {
  char buf[64];
  if (v >= 999.5) {
    // Rounded to three digits, then written out whole.
    const double scale = std::pow(10.0, std::floor(std::log10(v)) - 2);
    std::snprintf(buf, sizeof buf, "%.0f %s", std::round(v / scale) * scale, unit);
    return buf;
  }
  int decimals = 0;
  for (double bound = 99.95; v < bound && decimals < 20; bound /= 10) ++decimals;
  std::snprintf(buf, sizeof buf, "%.*f %s", decimals, v, unit);
  return buf;
}

}  // namespace

std::vector<TimeMark> timemarks(double from_hours, double to_hours) {
  std::vector<TimeMark> all;
  const int steps[] = {1, 2, 5};
  for (int k = -15; k <= 1; ++k)
    for (int m : steps) {
      const double h = m * std::pow(10.0, k);
      if (h >= kHoursPerDay) continue;
      all.push_back({h, number(h) + " h", m != 1 ? 3 : k <= 0 ? 1 : 2});
    }
  const std::pair<int, int> days[] = {{1, 1}, {2, 3}, {5, 3}, {10, 2}, {20, 3},
                                      {50, 3}, {100, 2}, {200, 3}};
  for (auto [n, rank] : days) all.push_back({n * kHoursPerDay, std::to_string(n) + " d", rank});
  for (int k = 0; k <= 15; ++k)
    for (int m : steps) {
      const double y = m * std::pow(10.0, k);
      all.push_back({y * kHoursPerYear, number(y) + " y", m == 1 ? 1 : 3});
    }
  std::vector<TimeMark> out;
  // A mark on an end, up to rounding, is inside.
  for (const TimeMark& t : all)
    if (t.hours >= from_hours * (1 - 1e-12) && t.hours <= to_hours * (1 + 1e-12)) out.push_back(t);
  std::stable_sort(out.begin(), out.end(),
                   [](const TimeMark& a, const TimeMark& b) { return a.rank < b.rank; });
  return out;
}

std::string fmtduration(double hours) {
  if (!std::isfinite(hours) || hours < 0) return "-";
  const double seconds = hours * 3600;
  if (seconds < 0.9995) return threedigits(seconds * 1000, "ms");
  if (seconds < 59.95) return threedigits(seconds, "s");
  if (hours < 0.9995) return threedigits(seconds / 60, "min");
  if (hours < 48) return threedigits(hours, "h");
  if (hours < 2 * kHoursPerYear) return threedigits(hours / kHoursPerDay, "d");
  return threedigits(hours / kHoursPerYear, "y");
}

}  // namespace korva
