// Curves of the fraction migrated over time as a self-contained SVG: one
// line per scenario, a logarithmic time axis labelled in hours, days or
// years, a linear fraction axis from 0, axis titles with units and a legend.
// The lines' points are the computed values themselves: each polyline is in
// the coordinates (log10 hours, fraction migrated), placed by a transform.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "results/result.h"

namespace korva::batch {

// At most this many lines in one plot.
inline constexpr std::size_t kPlotLines = 12;

struct PlotLine {
  std::string name;           // the legend: the run title, a name or id, or where the row stands
  std::vector<double> hours;  // ascending, greater than 0
  std::vector<double> fm;     // the value at each (fraction, or mg/dm2); NaN: no point
  double own_hours = kNone;   // the scenario's own time, marked on the line
  double own_fm = kNone;
  // A band shaded about the line (--samples: fm is the median, these the
  // 5th and 95th percentiles), at the line's times; empty: none.
  std::vector<double> low, high;
};

struct PlotOptions {
  std::string title;          // empty: "Fraction migrated over time" (or mass)
  bool mass = false;          // the values are mg/dm2, not fractions
  double limit = kNone;       // a horizontal line at this value
  // The time axis; NaN: round times around every point and mark.
  double from_hours = kNone, to_hours = kNone;
};

// Legend text is cut beyond this many characters (the whole in a tooltip).
inline constexpr std::size_t kLegendChars = 40;

// The whole file. Lines past kPlotLines are left out; no line at all gives
// the axes and a note. Names are written as UTF-8 (a byte that is no part
// of it as U+FFFD).
std::string svgplot(std::span<const PlotLine> lines, const PlotOptions& options = {});

}  // namespace korva::batch
