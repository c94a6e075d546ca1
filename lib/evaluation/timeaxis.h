// Time as people read it on a logarithmic axis, shared by korva's chart and
// korva-batch's plots: round times labelled in hours, days or years, and a
// duration to three significant digits.
#pragma once

#include <string>
#include <vector>

namespace korva {

inline constexpr double kHoursPerDay = 24;
inline constexpr double kHoursPerYear = 365.25 * 24;

struct TimeMark {
  double hours;
  std::string label;  // "0.01 h", "1 h", "1 d", "10 d", "1 y", "1E+04 y"
  int rank;           // 1 the round decades, 2 the other decades, 3 the 2s and 5s
};

// The round times from from_hours to to_hours, rank 1 first, each rank in
// increasing time: hours below a day, days below a year, years from there.
// An axis places them in this order while they leave room, the 2s and 5s
// only where the others leave it nearly bare.
std::vector<TimeMark> timemarks(double from_hours, double to_hours);

// Three significant digits in fixed point, in the unit that keeps the
// number short: milliseconds below a second, seconds below a minute,
// minutes below an hour, hours below two days, days below two years, years
// from there ("16.4 s", "13.1 min", "24.0 h", "7.00 d", "3.50 y",
// "12300 y"; "-" for no time).
std::string fmtduration(double hours);

}  // namespace korva
