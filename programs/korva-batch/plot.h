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
  std::string name;           // the legend: the run title, or where the row stands
  std::vector<double> hours;  // ascending, greater than 0
  std::vector<double> fm;     // the fraction migrated at each; NaN: no point
  double own_hours = kNone;   // the scenario's own time, marked on the line
  double own_fm = kNone;
};

// The whole file. Lines past kPlotLines are left out; no line at all gives
// the axes and a note.
std::string svgplot(std::span<const PlotLine> lines);

}  // namespace korva::batch
