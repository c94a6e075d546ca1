// The chart of the listing viewer: the fraction migrated against time on a
// logarithmic time axis, drawn with the screen's own characters over the
// viewer's window. It shows plain data; where the data come from (the core,
// or a test) is the caller's business.
#pragma once

#include <string>
#include <vector>

#include "evaluation/timeaxis.h"  // fmtduration

namespace korva {

// The curve is drawn one time per column of the plot: the caller evaluates
// the scenario at this many log-spaced times.
inline constexpr int kChartPoints = 65;

struct ChartLimit {
  double fraction = 0;  // 0.01 for 1 %
  double hours = 0;     // when FM reaches it; NaN: not reached
  bool failed = false;  // the model failed on the way: no answer
};

struct ChartData {
  std::vector<double> hours;  // ascending, evenly spaced on a log scale
  std::vector<double> fm;     // FM at each time; NaN where there is none
  double scenario_hours = 0;  // the scenario's own time ...
  double scenario_fm = 0;     // ... its fraction migrated ...
  std::string scenario_text;  // ... as the listing prints it ("1.13E-01")
  double final_fm = 0;        // the value FM tends to (NaN: unknown)
  std::vector<ChartLimit> limits;  // shown below the plot, in this order
};

// Draws the chart over the viewer's window (rows 2-23, columns 1-80), waits
// for Enter or Escape (any other key gives the bell) and puts the screen
// back as it was.
void showchart(const ChartData& d);

}  // namespace korva
